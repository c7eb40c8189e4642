/* Tables: one open-addressed array of prime size. Slot positions of number
   keys, the probe sequence and the rehash rule are observable through table
   traversal, so they follow a fixed model. The slots are stored in one of
   two forms (Table::node or Table::array): which one never changes a slot's
   position, only how many bytes it takes. */
#include <cmath>
#include <cstdlib>
#include "ldo.h"
#include "lgc.h"
#include "lmem.h"
#include "ltable.h"

namespace lua32 {

const TValue nilobject = {{0}, TNIL};

namespace {

constexpr int NSIZES = 28;
uint32_t primes[NSIZES];

bool isprime(uint32_t n) {
  if (n < 2) return false;
  for (uint32_t d = 2; d * d <= n; d++)
    if (n % d == 0) return false;
  return true;
}

struct PrimeInit {
  PrimeInit() {
    static const uint32_t known[] = {5, 11, 23, 47, 97, 197, 397, 797, 1597, 3203, 6421,
                                     12853, 25717, 51437, 102877, 205759};
    int i = 0;
    for (uint32_t p : known) primes[i++] = p;
    for (; i < NSIZES; i++) {   /* beyond the known list: next prime above twice the last */
      uint32_t c = primes[i - 1] * 2 + 1;
      while (!isprime(c)) c += 2;
      primes[i] = c;
    }
  }
} primeinit;

inline uint64_t magic(uint32_t d) { return ~(uint64_t)0 / d + 1; }

inline uint32_t modsize(const Table *t, uint64_t h) { return luaH_modsize(t, h); }

/* Hash of a number key: truncation toward zero, negatives folded. */
inline uint64_t numhash(double x) {
  long h;
  if (x >= -9.2e18 && x <= 9.2e18) h = (long)x;
  else if (x != x) h = 0;
  else h = x < 0 ? -9200000000000000000L : 9200000000000000000L;
  if (h < 0) h = -(h + 1);
  return (uint64_t)h;
}

inline uint64_t keyhash(const TValue *k) {
  switch (k->tt) {
    case TNUMBER: return numhash(k->v.n);
    case TSTRING: return k->v.s->hash;
    default: return (uint64_t)((uintptr_t)k->v.gc >> 4) & 0x7fffffffu;
  }
}

/* Whether the packed key of a slot is key (numbers compare as numbers, so
   that 0 finds -0 and no NaN is ever found). */
inline bool samekey(uint64_t slot, const TValue *key, uint64_t packed) {
  if (key->tt == TNUMBER) return !luaH_keyisobj(slot) && luaH_keynum(slot) == key->v.n;
  return slot == packed;
}

/* Slot holding the key, or the empty slot where the probe stops. */
inline uint32_t probe(const Table *t, const TValue *key, uint64_t h) {
  uint32_t s = t->size;
  uint32_t i = modsize(t, h);
  uint32_t step = (uint32_t)(h & (s - 2)) + 1;
  uint64_t packed = luaH_packkey(key);
  const Node *n = t->node;
  while (n[i].key != kKeyEmpty && !samekey(n[i].key, key, packed)) {
    i += step;
    if (i >= s) i -= s;
  }
  return i;
}

/* An all-zero Node is an empty slot: no key, a nil value (TNIL is 0); an
   all-zero array is all nil, without keys. */
static_assert(TNIL == 0 && kKeyEmpty == 0, "empty slots are allocated zeroed");

size_t arraybytes(uint32_t s) { return (sizeof(TValue) + 1) * (size_t)s; }
size_t nodebytes(uint32_t s) { return sizeof(Node) * (size_t)s; }

/* Small tables and slot arrays come from the state's free lists, so that
   the many short-lived tables of a program (argument tables, records) do
   not go back and forth to the C library's allocator. */
void freeslots(lua_State *L, Node *nodes, TValue *array, uint32_t size) {
  if (nodes) luaM_freesized(L, nodes, nodebytes(size));
  if (array) luaM_freesized(L, array, arraybytes(size));
}

/* Gives t size primes[idx], with empty nodes or an empty array. The new
   slots are allocated before t changes, so a collection run by the
   allocation sees t as it was. */
void setsize(lua_State *L, Table *t, uint32_t idx, bool array) {
  uint32_t s = primes[idx];
  if (array) {
    t->array = (TValue *)luaM_alloczeroedsized(L, arraybytes(s));
    t->node = nullptr;
  } else {
    t->node = (Node *)luaM_alloczeroedsized(L, nodebytes(s));
    t->array = nullptr;
  }
  t->size = s;
  t->sizeidx = idx;
  t->used = 0;
  t->lastnext = 0;
  t->modm = magic(s);
}

/* Puts a key known to be absent at the empty slot where its probe stops,
   starting at slot i (modsize of h): no key comparisons, since every slot
   passed holds another key. */
inline void insertnew(Table *t, uint64_t key, const TValue &val, uint64_t h, uint32_t i) {
  uint32_t s = t->size;
  uint32_t step = (uint32_t)(h & (s - 2)) + 1;
  Node *n = t->node;
  while (n[i].key != kKeyEmpty) {
    i += step;
    if (i >= s) i -= s;
  }
  n[i].key = key;
  n[i].val = val;
}

/* The live entries of the old slots go into the nodes of t in increasing
   order of their old slot. String keys land at scattered slots, so a batch of
   entries first has the slots where their probes start fetched ahead, then is
   inserted in order; and the hash of a string is read from the string, whose
   block is fetched 64 slots ahead too (a prefetch never faults, so the key
   of a dead entry may point anywhere). */
void reinsert(Table *t, const Node *oldnodes, const TValue *oldarray, uint32_t oldsize) {
  constexpr int kBatch = 16;
  constexpr uint32_t kObjectsAhead = 64;
  struct Pending {
    uint64_t key;
    const TValue *val;
    uint64_t hash;
    uint32_t start;
  } batch[kBatch];
  uint32_t i = 0;
  while (i < oldsize) {
    int m = 0;
    for (; i < oldsize && m < kBatch; i++) {
      if (oldnodes && i + kObjectsAhead < oldsize && luaH_keyisobj(oldnodes[i + kObjectsAhead].key))
        __builtin_prefetch((const void *)(uintptr_t)((oldnodes[i + kObjectsAhead].key ^ kKeyXor) & kKeyAddress));
      const TValue *val = oldnodes ? &oldnodes[i].val : &oldarray[i];
      if (val->tt == TNIL) continue;
      TValue key;
      if (oldnodes) key = luaH_nodekey(&oldnodes[i]);
      else setnum(&key, (double)i);
      uint64_t h = keyhash(&key);
      uint32_t start = modsize(t, h);
      __builtin_prefetch(&t->node[start], 1);
      batch[m++] = {oldnodes ? oldnodes[i].key : luaH_packplain((double)i), val, h, start};
    }
    for (int k = 0; k < m; k++) insertnew(t, batch[k].key, *batch[k].val, batch[k].hash, batch[k].start);
  }
}

/* The rehash of the model, before key (not yet in t) is inserted. The new
   slots are an array when every live key, and key, will sit in its own
   slot; there each goes straight to it (the order of insertion cannot
   matter: no two of them start their probe at the same slot). */
void rehash(lua_State *L, Table *t, const TValue *key) {
  uint32_t live = 0;
  bool whole = true;   /* every live key a whole number >= 0 (not -0) */
  double maxkey = 0;
  for (uint32_t i = 0; i < t->size; i++) {
    const TValue *v = luaH_slotval(t, i);
    if (v->tt == TNIL) continue;
    live++;
    if (!t->node) {
      maxkey = (double)i;
    } else if (whole) {
      TValue k = luaH_nodekey(&t->node[i]);
      whole = k.tt == TNUMBER && luaH_ownslot(k.v.n, UINT32_MAX);
      if (whole && k.v.n > maxkey) maxkey = k.v.n;
    }
  }
  uint32_t idx = 0;
  while (idx + 1 < NSIZES && primes[idx] <= 2 * (live + 1)) idx++;
  bool array = whole && maxkey < (double)primes[idx] && key->tt == TNUMBER && luaH_ownslot(key->v.n, primes[idx]);
  Node *oldnodes = t->node;
  TValue *oldarray = t->array;
  uint32_t oldsize = t->size;
  int oldblocks = luaH_blocks(t);
  setsize(L, t, idx, array);
  L->nblocks += luaH_blocks(t) - oldblocks;
  if (array) {
    uint8_t *present = luaH_present(t);
    for (uint32_t i = 0; i < oldsize; i++) {
      const TValue *v = oldnodes ? &oldnodes[i].val : &oldarray[i];
      if (v->tt == TNIL) continue;
      uint32_t k = oldnodes ? (uint32_t)luaH_keynum(oldnodes[i].key) : i;
      t->array[k] = *v;
      present[k] = 1;
    }
  } else {
    reinsert(t, oldnodes, oldarray, oldsize);
  }
  t->used = live;
  freeslots(L, oldnodes, oldarray, oldsize);
}

/* An array becomes nodes of the same size: every key stays in its slot,
   dead ones too. */
void tonodes(lua_State *L, Table *t) {
  Node *n = (Node *)luaM_alloczeroedsized(L, nodebytes(t->size));
  const uint8_t *present = luaH_present(t);
  for (uint32_t i = 0; i < t->size; i++) {
    if (!present[i]) continue;
    n[i].key = luaH_packplain((double)i);
    n[i].val = t->array[i];
  }
  freeslots(L, nullptr, t->array, t->size);
  t->array = nullptr;
  t->node = n;
  t->lastnext = 0;
}

}  // namespace

int luaH_blocks(const Table *t) { return 1 + (int)(t->size / 16); }

Table *luaH_new(lua_State *L, int nfields) {
  uint32_t idx = 0;
  while (idx + 1 < NSIZES && 2 * (uint64_t)primes[idx] <= 3 * (uint64_t)nfields) idx++;
  Table *t = (Table *)luaM_allocsized(L, sizeof(Table));
  t->tag = TAG_TABLE;
  t->node = nullptr;
  t->array = nullptr;
  t->size = 0;
  try {
    setsize(L, t, idx, false);
  } catch (...) {
    luaM_freesized(L, t, sizeof(Table));
    throw;
  }
  luaC_link(L, &t->gch, TTABLE, luaH_blocks(t));
  return t;
}

Table *luaH_newlist(lua_State *L, const TValue *values, int n, TString *nkey) {
  Table *t = luaH_new(L, n + 1);
  /* Sized for n + 1 keys (n is below the stack limit, far from the last
     size), the table takes them all without a rehash: every number in its
     own slot, then nkey where its probe meets the first empty slot, since
     nothing was ever deleted. */
  lua_assert(t->node && (uint64_t)n < t->size && (uint64_t)n + 1 <= t->size - t->size / 3);
  Node *nodes = t->node;
  for (int i = 1; i <= n; i++) {
    nodes[i].key = luaH_packplain(i);
    nodes[i].val = values[i - 1];
  }
  TValue count;
  setnum(&count, n);
  insertnew(t, luaH_packobj(&nkey->gch, TSTRING), count, nkey->hash, modsize(t, nkey->hash));
  t->used = (uint32_t)n + 1;
  return t;
}

void luaH_free(lua_State *L, Table *t) {
  freeslots(L, t->node, t->array, t->size);
  luaM_freesized(L, t, sizeof(Table));
}

const TValue *luaH_getany(Table *t, const TValue *key) {
  if (key->tt == TNUMBER) return luaH_getnum(t, key->v.n);
  if (key->tt == TNIL || !t->node) return &nilobject;
  uint32_t i = probe(t, key, keyhash(key));
  return t->node[i].key == kKeyEmpty ? &nilobject : &t->node[i].val;
}

/* An array holds no key that a probe could find. */
const TValue *luaH_getnum_probe(Table *t, double n) {
  if (!t->node) return &nilobject;
  TValue k;
  setnum(&k, n);
  uint32_t i = probe(t, &k, numhash(n));
  return t->node[i].key == kKeyEmpty ? &nilobject : &t->node[i].val;
}

const TValue *luaH_getstr_probe(Table *t, TString *s) {
  TValue k;
  setgc(&k, &s->gch, TSTRING);
  uint32_t i = probe(t, &k, s->hash);
  return t->node[i].key == kKeyEmpty ? &nilobject : &t->node[i].val;
}

TValue *luaH_setany(lua_State *L, Table *t, const TValue *key) {
  if (key->tt == TNIL) luaD_error(L, "unexpected type to index table");
  if (!t->node) {
    if (key->tt == TNUMBER && key->v.n >= 0 && key->v.n < (double)t->size &&
        (double)(uint32_t)key->v.n == key->v.n) {
      uint32_t i = (uint32_t)key->v.n;
      uint8_t *present = luaH_present(t);
      if (present[i]) return &t->array[i];   /* -0 finds 0 */
      if (!std::signbit(key->v.n)) {
        if (t->used + 1 > t->size - t->size / 3) {
          rehash(L, t, key);
          return luaH_setany(L, t, key);
        }
        present[i] = 1;
        t->used++;
        return &t->array[i];
      }
    }
    tonodes(L, t);
  }
  uint64_t h = keyhash(key);
  uint32_t i = probe(t, key, h);
  Node *n = &t->node[i];
  if (n->key != kKeyEmpty) return &n->val;
  if (t->used + 1 > t->size - t->size / 3) {
    rehash(L, t, key);
    if (!t->node) return luaH_setany(L, t, key);
    i = probe(t, key, h);
    n = &t->node[i];
  }
  n->key = luaH_packkey(key);
  setnil(&n->val);
  t->used++;
  return &n->val;
}

/* A traversal asks for the slot of the key it was just given: that slot is
   tried before the probe (a key sits in one slot only, so a match is it). */
int luaH_findslot(Table *t, const TValue *key) {
  if (key->tt == TNIL) return -1;
  if (!t->node) {
    if (key->tt != TNUMBER || !(key->v.n >= 0 && key->v.n < (double)t->size)) return -1;
    uint32_t i = (uint32_t)key->v.n;
    return (double)i == key->v.n && luaH_present(t)[i] ? (int)i : -1;
  }
  if (t->lastnext < t->size && t->node[t->lastnext].key != kKeyEmpty &&
      samekey(t->node[t->lastnext].key, key, luaH_packkey(key)))
    return (int)t->lastnext;
  uint32_t i = probe(t, key, keyhash(key));
  return t->node[i].key == kKeyEmpty ? -1 : (int)i;
}

int luaH_next(Table *t, int i) {
  for (; i < (int)t->size; i++)
    if (luaH_slotval(t, (uint32_t)i)->tt != TNIL) {
      t->lastnext = (uint32_t)i;
      return i;
    }
  return -1;
}

double luaH_maxnumkey(const Table *t) {
  double max = 0;
  luaH_foreachlive(t, [&max](const TValue &k, const TValue &) {
    if (k.tt == TNUMBER && k.v.n > max) max = k.v.n;
  });
  return max;
}

}  // namespace lua32
