/* Function objects (prototypes and closures) and userdata. */
#ifndef LFUNC_H
#define LFUNC_H

#include "lstate.h"

namespace lua32 {

LClosure *luaF_newLclosure(lua_State *L, Proto *p, int nup);
CClosure *luaF_newCclosure(lua_State *L, lua_CFunction f, int nup);
Proto *luaF_newproto(lua_State *L);
Udata *luaF_getudata(lua_State *L, void *p, int tag);

}  // namespace lua32

#endif
