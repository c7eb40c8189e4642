/* Tables. */
#ifndef LTABLE_H
#define LTABLE_H

#include <cmath>
#include <cstring>
#include <limits>
#include "lassert.h"
#include "lstate.h"

namespace lua32 {

Table *luaH_new(lua_State *L, int nfields);
/* The arg table of a vararg call: values[0..n-1] under the keys 1..n and n
   under the key nkey, laid out as those sets in that order into
   luaH_new(L, n + 1) lay them out. */
Table *luaH_newlist(lua_State *L, const TValue *values, int n, TString *nkey);
/* Reads return &nilobject for an absent key, never NULL. A pointer into a
   table is good until the next luaH_set on it (which may rehash). */
const TValue *luaH_getany(Table *t, const TValue *key);
const TValue *luaH_getnum_probe(Table *t, double n);
const TValue *luaH_getstr_probe(Table *t, TString *s);
/* The general case of luaH_set, below. */
TValue *luaH_setany(lua_State *L, Table *t, const TValue *key);
int luaH_next(Table *t, int i);   /* index of next live slot at or after i, or -1 */
int luaH_findslot(Table *t, const TValue *key);   /* slot of a key, or -1 */
double luaH_maxnumkey(const Table *t);   /* largest number key above 0 with a value, or 0 */
void luaH_free(lua_State *L, Table *t);
int luaH_blocks(const Table *t);
extern const TValue nilobject;

/* h mod the table's size, by multiplication with the size's magic. */
inline uint32_t luaH_modsize(const Table *t, uint64_t h) {
  if (h >> 32) return (uint32_t)(h % t->size);
  uint64_t low = t->modm * h;
  return (uint32_t)(((__uint128_t)low * t->size) >> 64);
}

/* A slot's key in 8 bytes. A number is its own bits, a NaN made the quiet
   NaN of its sign (no NaN key is ever found again, and a NaN prints the same
   whatever its other bits); an object is its address (below bit 48) under
   0xFFF8 + its type in the top 16 bits, a pattern that no number packs to.
   Everything is stored xor the pattern of type 1, which no key has, so that
   an all-zero slot reads as empty. */
constexpr uint64_t kKeyXor = 0xFFF9000000000000ull;
constexpr uint64_t kKeyEmpty = 0;
constexpr uint64_t kKeyAddress = 0x0000FFFFFFFFFFFFull;

/* A number known not to be a NaN. */
inline uint64_t luaH_packplain(double n) {
  uint64_t bits;
  std::memcpy(&bits, &n, sizeof bits);
  return bits ^ kKeyXor;
}

inline uint64_t luaH_packnum(double n) {
  if (n != n) n = std::copysign(std::numeric_limits<double>::quiet_NaN(), n);
  return luaH_packplain(n);
}

/* User-space addresses of the 64-bit Linux targets lie below 2^48 (the
   kernel hands out higher ones only to an mmap that asks for them). */
static_assert(sizeof(void *) == 8, "object keys pack a 48-bit address");

inline uint64_t luaH_packobj(const GCObject *o, int tt) {
  lua_assert(((uint64_t)(uintptr_t)o & ~kKeyAddress) == 0);
  return ((uint64_t)(0xFFF8 + tt) << 48 | (uint64_t)(uintptr_t)o) ^ kKeyXor;
}

inline uint64_t luaH_packkey(const TValue *k) {
  return k->tt == TNUMBER ? luaH_packnum(k->v.n) : luaH_packobj(k->v.gc, k->tt);
}

/* Whether a packed key is an object; else it is a number (or kKeyEmpty). */
inline bool luaH_keyisobj(uint64_t key) { return ((key ^ kKeyXor) >> 48) >= 0xFFF8 + TSTRING; }

inline double luaH_keynum(uint64_t key) {
  uint64_t bits = key ^ kKeyXor;
  double n;
  std::memcpy(&n, &bits, sizeof n);
  return n;
}

/* The key of a slot that holds one, as a value. */
inline TValue luaH_nodekey(const Node *nd) {
  TValue k;
  uint64_t raw = nd->key ^ kKeyXor;
  if (luaH_keyisobj(nd->key))
    setgc(&k, (GCObject *)(uintptr_t)(raw & kKeyAddress), (int)(raw >> 48) - 0xFFF8);
  else
    setnum(&k, luaH_keynum(nd->key));
  return k;
}

/* Array slots: which hold their key. */
inline uint8_t *luaH_present(const Table *t) { return (uint8_t *)(t->array + t->size); }

/* Whether a number key k sits in slot k of a table of size s when it is
   inserted: its probe starts there. -0 does not, since that slot would give
   back the key 0. */
inline bool luaH_ownslot(double k, uint32_t s) {
  return k >= 0 && k < (double)s && (double)(uint32_t)k == k && !std::signbit(k);
}

/* The fast paths below look only at the slot where a key's probe starts: the
   key is there, or that slot is empty and the key is absent; anything else
   (another key in the way, or a zero of the other sign) takes the full
   probe. For a number 0 <= n < size the probe starts at slot (uint32_t)n,
   since its hash is n truncated. An array holds only keys in their own
   slots, and nil in every slot without a key. */

inline const TValue *luaH_getnum(Table *t, double n) {
  if (n >= 0 && n < (double)t->size) {
    uint32_t i = (uint32_t)n;
    if (!t->node) return (double)i == n ? &t->array[i] : &nilobject;
    const Node *nd = &t->node[i];
    if (nd->key == luaH_packplain(n)) return &nd->val;
    if (nd->key == kKeyEmpty) return &nilobject;
  }
  return luaH_getnum_probe(t, n);
}

inline const TValue *luaH_getstr(Table *t, TString *s) {
  if (!t->node) return &nilobject;
  const Node *nd = &t->node[luaH_modsize(t, s->hash)];
  if (nd->key == luaH_packobj(&s->gch, TSTRING)) return &nd->val;
  if (nd->key == kKeyEmpty) return &nilobject;
  return luaH_getstr_probe(t, s);
}

inline const TValue *luaH_get(Table *t, const TValue *key) {
  if (key->tt == TNUMBER) return luaH_getnum(t, key->v.n);
  if (key->tt == TSTRING) return luaH_getstr(t, key->v.s);
  return luaH_getany(t, key);
}

/* The value slot of key, created (with a nil value) when the key is absent.
   A new key whose probe starts at an empty slot takes that slot, as the full
   path does, unless the table must be rehashed first (or an array must
   become nodes). */
inline TValue *luaH_set(lua_State *L, Table *t, const TValue *key) {
  Node *nd;
  uint64_t packed;
  if (key->tt == TNUMBER && key->v.n >= 0 && key->v.n < (double)t->size) {
    uint32_t i = (uint32_t)key->v.n;
    if (!t->node) {
      if ((double)i == key->v.n) {
        uint8_t *present = luaH_present(t);
        if (present[i]) return &t->array[i];
        if (!std::signbit(key->v.n) && t->used + 1 <= t->size - t->size / 3) {
          present[i] = 1;
          t->used++;
          return &t->array[i];
        }
      }
      return luaH_setany(L, t, key);
    }
    nd = &t->node[i];
    packed = luaH_packplain(key->v.n);
  } else if (key->tt == TSTRING && t->node) {
    nd = &t->node[luaH_modsize(t, key->v.s->hash)];
    packed = luaH_packobj(key->v.gc, TSTRING);
  } else {
    return luaH_setany(L, t, key);
  }
  if (nd->key == packed) return &nd->val;
  if (nd->key == kKeyEmpty && t->used + 1 <= t->size - t->size / 3) {
    nd->key = packed;
    setnil(&nd->val);
    t->used++;
    return &nd->val;
  }
  return luaH_setany(L, t, key);
}

/* The key and the value in slot i, which holds a key. */
inline TValue luaH_slotkey(const Table *t, uint32_t i) {
  if (t->node) return luaH_nodekey(&t->node[i]);
  TValue k;
  setnum(&k, (double)i);
  return k;
}

inline TValue *luaH_slotval(const Table *t, uint32_t i) { return t->node ? &t->node[i].val : &t->array[i]; }

/* Calls f(key, value) for every entry whose value is not nil, in slot order. */
template <class F>
void luaH_foreachlive(const Table *t, F f) {
  for (uint32_t i = 0; i < t->size; i++) {
    const TValue *v = luaH_slotval(t, i);
    if (v->tt != TNIL) f(luaH_slotkey(t, i), *v);
  }
}

}  // namespace lua32

#endif
