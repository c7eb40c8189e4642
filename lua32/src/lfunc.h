/* Function objects (prototypes and closures) and userdata. */
#ifndef LFUNC_H
#define LFUNC_H

#include "lstate.h"

namespace lua32 {

LClosure *luaF_newLclosure(lua_State *L, Proto *p, int nup);
/* A C function without upvalues is made once per function and kept for the
   life of the state (the caller keeps the cfuncs map that finds it). */
CClosure *luaF_newCclosure(lua_State *L, lua_CFunction f, int nup);
Proto *luaF_newproto(lua_State *L);
/* The one userdata of pointer p with tag tag (made when missing); with
   LUA_ANYTAG any existing one of p, else a new one with tag 0. */
Udata *luaF_getudata(lua_State *L, void *p, int tag);

}  // namespace lua32

#endif
