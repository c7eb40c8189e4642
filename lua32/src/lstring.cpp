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

/* Every byte counts, eight at a time (four independent lanes on long
   strings), so strings that differ anywhere spread over the table and the
   cost of interning stays linear in the length. Short strings take one or
   two loads. */
uint32_t hashbytes(const char *s, size_t len) {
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
    if (len > 32) {
      uint64_t a = h, b = h ^ 0x452821e638d01377ull, c = h ^ 0xbe5466cf34e90c6cull, d = h ^ 0xc0ac29b7c97c50ddull;
      while (end - s > 32) {
        a = mix(a, load64(s));
        b = mix(b, load64(s + 8));
        c = mix(c, load64(s + 16));
        d = mix(d, load64(s + 24));
        s += 32;
      }
      h = a ^ rotl(b, 16) ^ rotl(c, 32) ^ rotl(d, 48);
    }
    while (end - s > 8) {
      h = mix(h, load64(s));
      s += 8;
    }
    h = mix(h, load64(end - 8));   /* the last eight bytes, overlapping what came before */
  }
  h ^= h >> 32;
  h *= 0xd6e8feb86659fd93ull;
  h ^= h >> 32;
  return (uint32_t)h;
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
  for (uint32_t i = 0; i < L->strsize; i++) {
    TString *p = L->strt[i];
    while (p) {
      TString *next = p->hnext;
      uint32_t h = p->hash & (newsize - 1);
      p->hnext = nt[h];
      nt[h] = p;
      p = next;
    }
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
  ts->isglobal = 0;
  ts->len = len;
  setnil(&ts->gval);
  ts->data[len] = '\0';
  uint32_t slot = slotof(L, h);
  ts->hnext = L->strt[slot];
  L->strt[slot] = ts;
  L->strnuse++;
  L->nblocks += 1 + (long)(len / 64);
  return ts;
}

}  // namespace

TString *luaS_newlstr(lua_State *L, const char *s, size_t len) {
  uint32_t h = hashbytes(s, len);
  if (TString *p = lookup(L, s, len, h)) return p;
  if (L->strnuse >= L->strsize) luaS_resize(L, L->strsize * 2);
  TString *ts = (TString *)luaM_allocsized(L, sizeof(TString) + len);
  memcpy(ts->data, s, len);
  return enter(L, ts, len, h);
}

/* The bytes are joined in the new string's own block, which goes back when
   the result was interned already. */
TString *luaS_concat(lua_State *L, const TString *a, const TString *b) {
  size_t len = a->len + b->len;
  TString *ts = (TString *)luaM_allocsized(L, sizeof(TString) + len);
  memcpy(ts->data, a->data, a->len);
  memcpy(ts->data + a->len, b->data, b->len);
  uint32_t h = hashbytes(ts->data, len);
  TString *p = lookup(L, ts->data, len, h);
  if (!p && L->strnuse >= L->strsize) {
    try {
      luaS_resize(L, L->strsize * 2);
    } catch (...) {
      luaM_freesized(L, ts, sizeof(TString) + len);
      throw;
    }
  }
  if (p) {
    luaM_freesized(L, ts, sizeof(TString) + len);
    return p;
  }
  return enter(L, ts, len, h);
}

void luaS_free(lua_State *L, TString *s) { luaM_freesized(L, s, sizeof(TString) + s->len); }

void luaS_freeall(lua_State *L) {
  for (uint32_t i = 0; i < L->strsize; i++) {
    TString *p = L->strt[i];
    while (p) {
      TString *next = p->hnext;
      luaS_free(L, p);
      p = next;
    }
  }
  free(L->strt);
  L->strt = nullptr;
  L->strsize = 0;
  luaM_freechunks(L);
}

}  // namespace lua32
