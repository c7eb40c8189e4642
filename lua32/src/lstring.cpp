/* Interned strings. */
#include <cstdlib>
#include "ldo.h"
#include "lmem.h"
#include "lstring.h"

namespace lua32 {

namespace {

uint32_t hashbytes(const char *s, size_t len) {
  uint32_t h = (uint32_t)len ^ 0x9e3779b9u;
  size_t step = (len >> 5) + 1;   /* long strings: sample at most ~32 bytes */
  for (size_t i = len; i >= step; i -= step)
    h ^= (h << 5) + (h >> 2) + (unsigned char)s[i - 1];
  /* final mix: the table index takes the low bits */
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  return h;
}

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
      uint32_t h = p->hash % newsize;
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

TString *luaS_newlstr(lua_State *L, const char *s, size_t len) {
  uint32_t h = hashbytes(s, len);
  for (TString *p = L->strt[h % L->strsize]; p; p = p->hnext)
    if (p->hash == h && p->len == len && memcmp(p->data, s, len) == 0) return p;
  if (L->strnuse >= L->strsize) luaS_resize(L, L->strsize * 2);
  TString *ts = (TString *)luaM_alloc(L, sizeof(TString) + len);
  ts->gch.next = nullptr;
  ts->gch.tt = TSTRING;
  ts->gch.marked = 0;
  ts->gch.fixed = 0;
  ts->hash = h;
  ts->reserved = 0;
  ts->isglobal = 0;
  ts->len = len;
  setnil(&ts->gval);
  memcpy(ts->data, s, len);
  ts->data[len] = '\0';
  uint32_t slot = h % L->strsize;
  ts->hnext = L->strt[slot];
  L->strt[slot] = ts;
  L->strnuse++;
  L->nblocks += 1 + (long)(len / 64);
  return ts;
}

void luaS_freeall(lua_State *L) {
  for (uint32_t i = 0; i < L->strsize; i++) {
    TString *p = L->strt[i];
    while (p) {
      TString *next = p->hnext;
      luaM_free(p);
      p = next;
    }
  }
  free(L->strt);
  L->strt = nullptr;
  L->strsize = 0;
}

}  // namespace lua32
