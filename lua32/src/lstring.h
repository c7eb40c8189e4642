/* Interned strings. */
#ifndef LSTRING_H
#define LSTRING_H

#include "lstate.h"

namespace lua32 {

/* The interned string of these len bytes (NULs allowed): equal bytes give the
   same object, so strings compare by pointer. May allocate and collect. */
TString *luaS_newlstr(lua_State *L, const char *s, size_t len);
TString *luaS_concat(lua_State *L, const TString *a, const TString *b);   /* a .. b, interned */
inline TString *luaS_new(lua_State *L, const char *s) { return luaS_newlstr(L, s, strlen(s)); }
/* A raw global assignment; the name is listed among the state's globals. */
inline void luaS_setglobal(lua_State *L, TString *name, const TValue *v) {
  name->gval = *v;
  /* the collector need not visit such a value (a C function, a reserved word) */
  name->gvalfixed = v->tt >= TSTRING && v->v.gc->fixed;
  if (!name->isglobal) {
    L->globals.push_back(name);
    name->isglobal = (uint32_t)L->globals.size();
  }
}
void luaS_init(lua_State *L);
void luaS_resize(lua_State *L, uint32_t newsize);
void luaS_freeall(lua_State *L);
/* The collector's sweep of the strings: frees those neither marked, fixed nor
   naming a global with a value, and unmarks the rest. */
void luaS_sweep(lua_State *L);
void luaS_free(lua_State *L, TString *s);   /* one string, already out of the table */

}  // namespace lua32

#endif
