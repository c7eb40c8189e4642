/* Interned strings. */
#include <cstdlib>
#include "ldo.h"
#include "lmem.h"
#include "lstring.h"

namespace lua32 {

namespace {

inline uint64_t load64(const char *p) {
  uint64_t v;
  memcpy(&v, p, 8);
  return v;
}

inline uint64_t load32(const char *p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}

inline uint64_t rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

/* One step of the hash: the odd multiplier carries every input bit upwards,
   the rotation brings the high half down where the next step spreads it. */
inline uint64_t mix(uint64_t h, uint64_t w) { return rotl((h ^ w) * 0x9fb21c651e98df25ull, 31); }

inline uint64_t avalanche(uint64_t h) {
  h ^= h >> 32;
  h *= 0xd6e8feb86659fd93ull;
  h ^= h >> 32;
  return h;
}

/* Strings of 32 bytes and more are hashed in 32-byte blocks by four
   independent lanes that start from fixed values, so the lanes after the
   blocks of a prefix are the same whatever follows it. A long string keeps
   its lanes after its text: `a .. b' resumes from a's lanes and hashes only
   a's last partial block and b, which makes a growing buffer linear. */
constexpr size_t kBlock = 32;
constexpr size_t kKeepLanes = 2 * kBlock;   /* shorter strings are rehashed whole */

struct Lanes {
  uint64_t v[4];
};

constexpr Lanes kLanesStart = {{0x243f6a8885a308d3ull, 0x452821e638d01377ull,
                                0xbe5466cf34e90c6cull, 0xc0ac29b7c97c50ddull}};

inline void absorb(Lanes &l, const char *p, size_t nblocks) {
  uint64_t a = l.v[0], b = l.v[1], c = l.v[2], d = l.v[3];
  for (; nblocks > 0; nblocks--, p += kBlock) {
    a = mix(a, load64(p));
    b = mix(b, load64(p + 8));
    c = mix(c, load64(p + 16));
    d = mix(d, load64(p + 24));
  }
  l = {{a, b, c, d}};
}

/* The hash of a string of at least kBlock bytes from its lanes after all its
   whole blocks: the remaining bytes word by word, then its last eight bytes
   (which may overlap the words before). */
uint32_t finish(const Lanes &l, const char *s, size_t len) {
  uint64_t h = l.v[0] ^ rotl(l.v[1], 16) ^ rotl(l.v[2], 32) ^ rotl(l.v[3], 48);
  h ^= len * 0x9e3779b97f4a7c15ull;
  const char *p = s + len / kBlock * kBlock, *end = s + len;
  for (; end - p > 8; p += 8) h = mix(h, load64(p));
  h = mix(h, load64(end - 8));
  return (uint32_t)avalanche(h);
}

/* Every byte counts, eight at a time, so strings that differ anywhere spread
   over the table and the cost of interning stays linear in the length. Short
   strings take one or two loads. Strings of kBlock bytes and more leave their
   lanes in `lanes'. */
uint32_t hashbytes(const char *s, size_t len, Lanes *lanes) {
  if (len >= kBlock) {
    *lanes = kLanesStart;
    absorb(*lanes, s, len / kBlock);
    return finish(*lanes, s, len);
  }
  uint64_t h = 0x243f6a8885a308d3ull ^ (len * 0x9e3779b97f4a7c15ull);
  if (len <= 8) {
    uint64_t w = 0;
    if (len >= 4)
      w = load32(s) | (load32(s + len - 4) << 32);
    else if (len > 0)
      w = (unsigned char)s[0] | ((uint64_t)(unsigned char)s[len / 2] << 8) |
          ((uint64_t)(unsigned char)s[len - 1] << 16);
    h = mix(h, w);
  } else {
    const char *end = s + len;
    for (; end - s > 8; s += 8) h = mix(h, load64(s));
    h = mix(h, load64(end - 8));   /* the last eight bytes, overlapping what came before */
  }
  return (uint32_t)avalanche(h);
}

/* Where a long string keeps its lanes: the first 8-byte boundary after its
   terminating NUL. */
inline size_t lanesoffset(size_t len) { return (offsetof(TString, data) + len + 1 + 7) & ~(size_t)7; }
inline bool keepslanes(size_t len) { return len >= kKeepLanes; }
inline Lanes *lanesof(TString *ts) { return (Lanes *)((char *)ts + lanesoffset(ts->len)); }

inline size_t blocksize(size_t len) {
  return keepslanes(len) ? lanesoffset(len) + sizeof(Lanes) : offsetof(TString, data) + len + 1;
}

/* The table's size is a power of two. */
inline uint32_t slotof(const lua_State *L, uint32_t h) { return h & (L->strsize - 1); }

}  // namespace

void luaS_resize(lua_State *L, uint32_t newsize) {
  TString **nt = (TString **)calloc(newsize, sizeof(TString *));
  if (!nt) {
    if (newsize < L->strsize) return;   /* shrinking is optional */
    luaD_error(L, "not enough memory");
  }
  /* from the list of strings rather than along the chains: the loads of the
     strings do not wait for each other */
  for (TString *p : L->strings) {
    uint32_t h = p->hash & (newsize - 1);
    p->hnext = nt[h];
    nt[h] = p;
  }
  free(L->strt);
  L->strt = nt;
  L->strsize = newsize;
}


void luaS_init(lua_State *L) {
  L->strsize = 0;
  L->strnuse = 0;
  L->strt = nullptr;
  luaS_resize(L, 256);
}

namespace {

/* The interned string equal to the len bytes at s, whose hash is h, or null. */
inline TString *lookup(lua_State *L, const char *s, size_t len, uint32_t h) {
  for (TString *p = L->strt[slotof(L, h)]; p; p = p->hnext)
    if (p->hash == h && p->len == len && memcmp(p->data, s, len) == 0) return p;
  return nullptr;
}

/* Fills in a new string whose len bytes are already in place and enters it
   in the table, which has room for it. */
TString *enter(lua_State *L, TString *ts, size_t len, uint32_t h) {
  ts->gch.next = nullptr;
  ts->gch.tt = TSTRING;
  ts->gch.marked = 0;
  ts->gch.fixed = 0;
  ts->hash = h;
  ts->reserved = 0;
  ts->gvalfixed = 0;
  ts->isglobal = 0;
  ts->len = len;
  setnil(&ts->gval);
  ts->data[len] = '\0';
  uint32_t slot = slotof(L, h);
  ts->hnext = L->strt[slot];
  L->strt[slot] = ts;
  L->strings.push_back(ts);   /* room was made before the block was taken */
  L->strnuse++;
  L->nblocks += 1 + (long)(len / 64);
  return ts;
}

/* Room in the table and in the list of strings for one more, made before the
   new string's block is taken so that a failure leaks nothing. */
inline void makeroom(lua_State *L) {
  if (L->strnuse >= L->strsize) luaS_resize(L, L->strsize * 2);
  if (L->strings.size() == L->strings.capacity()) L->strings.reserve(2 * L->strings.size() + 64);
}

}  // namespace

TString *luaS_newlstr(lua_State *L, const char *s, size_t len) {
  Lanes lanes;
  uint32_t h = hashbytes(s, len, &lanes);
  if (TString *p = lookup(L, s, len, h)) return p;
  makeroom(L);
  TString *ts = (TString *)luaM_allocsized(L, blocksize(len));
  memcpy(ts->data, s, len);
  ts->len = len;
  if (keepslanes(len)) *lanesof(ts) = lanes;
  return enter(L, ts, len, h);
}

/* The bytes are joined in the new string's own block, which goes back when
   the result was interned already. */
TString *luaS_concat(lua_State *L, const TString *a, const TString *b) {
  size_t len = a->len + b->len;
  size_t size = blocksize(len);
  TString *ts = (TString *)luaM_allocsized(L, size);
  memcpy(ts->data, a->data, a->len);
  memcpy(ts->data + a->len, b->data, b->len);
  ts->len = len;
  Lanes lanes;
  uint32_t h;
  if (keepslanes(a->len)) {   /* a's whole blocks are hashed already */
    lanes = *lanesof(const_cast<TString *>(a));
    size_t done = a->len / kBlock;
    absorb(lanes, ts->data + done * kBlock, len / kBlock - done);
    h = finish(lanes, ts->data, len);
  } else {
    h = hashbytes(ts->data, len, &lanes);
  }
  TString *p = lookup(L, ts->data, len, h);
  if (!p) {
    try {
      makeroom(L);
    } catch (...) {
      luaM_freesized(L, ts, size);
      throw;
    }
  }
  if (p) {
    luaM_freesized(L, ts, size);
    return p;
  }
  if (keepslanes(len)) *lanesof(ts) = lanes;
  return enter(L, ts, len, h);
}

void luaS_free(lua_State *L, TString *s) { luaM_freesized(L, s, blocksize(s->len)); }

/* In the order of creation, strings that live long come first and the
   garbage of the last cycles at the end, so the test below is well predicted;
   a dead string is unlinked from its bucket's short chain. */
void luaS_sweep(lua_State *L) {
  size_t keep = 0;
  for (TString *s : L->strings) {
    if (s->gch.marked || s->gch.fixed || s->gval.tt != TNIL) {
      s->gch.marked = 0;
      L->strings[keep++] = s;
      continue;
    }
    TString **sp = &L->strt[slotof(L, s->hash)];
    while (*sp != s) sp = &(*sp)->hnext;
    *sp = s->hnext;
    L->strnuse--;
    L->nblocks -= 1 + (long)(s->len / 64);
    luaS_free(L, s);
  }
  L->strings.resize(keep);
  if (L->strnuse < L->strsize / 4 && L->strsize > 256) {
    luaS_resize(L, L->strsize / 2);
    if (L->strings.capacity() > 4 * keep + 256) L->strings.shrink_to_fit();
  }
}

void luaS_freeall(lua_State *L) {
  for (TString *s : L->strings) luaS_free(L, s);
  L->strings.clear();
  L->strings.shrink_to_fit();
  free(L->strt);
  L->strt = nullptr;
  L->strsize = 0;
  luaM_freechunks(L);
}

}  // namespace lua32
