/* Tables. */
#ifndef LTABLE_H
#define LTABLE_H

#include "lstate.h"

namespace lua32 {

Table *luaH_new(lua_State *L, int nfields);
/* Reads return &nilobject for an absent key, never NULL. A pointer into a
   table is good until the next luaH_set on it (which may rehash). */
const TValue *luaH_getany(Table *t, const TValue *key);
const TValue *luaH_getnum_probe(Table *t, double n);
const TValue *luaH_getstr_probe(Table *t, TString *s);
/* The general case of luaH_set, below. */
TValue *luaH_setany(lua_State *L, Table *t, const TValue *key);
int luaH_next(Table *t, int i);   /* index of next live slot at or after i, or -1 */
int luaH_findslot(Table *t, const TValue *key);   /* slot of a key, or -1 */
void luaH_free(lua_State *L, Table *t);
int luaH_blocks(const Table *t);
extern const TValue nilobject;

/* h mod the table's size, by multiplication with the size's magic. */
inline uint32_t luaH_modsize(const Table *t, uint64_t h) {
  if (h >> 32) return (uint32_t)(h % t->size);
  uint64_t low = t->modm * h;
  return (uint32_t)(((__uint128_t)low * t->size) >> 64);
}

/* The fast paths below look only at the slot where a key's probe starts: the
   key is there, or that slot is empty and the key is absent; anything else
   (another key in the way) takes the full probe. For a number 0 <= n < size
   the probe starts at slot (uint32_t)n, since its hash is n truncated. */

inline const TValue *luaH_getnum(Table *t, double n) {
  if (n >= 0 && n < (double)t->size) {
    const Node *nd = &t->node[(uint32_t)n];
    if (nd->key.tt == TNUMBER && nd->key.v.n == n) return &nd->val;
    if (nd->key.tt == TNIL) return &nilobject;
  }
  return luaH_getnum_probe(t, n);
}

inline const TValue *luaH_getstr(Table *t, TString *s) {
  const Node *nd = &t->node[luaH_modsize(t, s->hash)];
  if (nd->key.tt == TSTRING && nd->key.v.s == s) return &nd->val;
  if (nd->key.tt == TNIL) return &nilobject;
  return luaH_getstr_probe(t, s);
}

inline const TValue *luaH_get(Table *t, const TValue *key) {
  if (key->tt == TNUMBER) return luaH_getnum(t, key->v.n);
  if (key->tt == TSTRING) return luaH_getstr(t, key->v.s);
  return luaH_getany(t, key);
}

/* The value slot of key, created (with a nil value) when the key is absent.
   A new key whose probe starts at an empty slot takes that slot, as the full
   path does, unless the table must be rehashed first. */
inline TValue *luaH_set(lua_State *L, Table *t, const TValue *key) {
  Node *nd;
  if (key->tt == TNUMBER && key->v.n >= 0 && key->v.n < (double)t->size) {
    nd = &t->node[(uint32_t)key->v.n];
    if (nd->key.tt == TNUMBER && nd->key.v.n == key->v.n) return &nd->val;
  } else if (key->tt == TSTRING) {
    nd = &t->node[luaH_modsize(t, key->v.s->hash)];
    if (nd->key.tt == TSTRING && nd->key.v.s == key->v.s) return &nd->val;
  } else {
    return luaH_setany(L, t, key);
  }
  if (nd->key.tt == TNIL && t->used + 1 <= t->size - t->size / 3) {
    nd->key = *key;
    setnil(&nd->val);
    t->used++;
    return &nd->val;
  }
  return luaH_setany(L, t, key);
}

}  // namespace lua32

#endif
