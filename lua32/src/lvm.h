/* The interpreter loop and the operations it shares with the C API. */
#ifndef LVM_H
#define LVM_H

#include "lstate.h"

namespace lua32 {

bool luaV_tonumber(TValue *o);    /* in-place coercion */
bool luaV_tostring(lua_State *L, TValue *o);
void luaV_execute(lua_State *L, CallInfo *ci);
void luaV_gettable(lua_State *L, const TValue *t, const TValue *k, TValue *res);
void luaV_settable(lua_State *L, const TValue *t, const TValue *k, const TValue *v);
void luaV_getglobal(lua_State *L, TString *name, TValue *res);
void luaV_setglobal(lua_State *L, TString *name, const TValue *v);
void luaV_rawgettable(lua_State *L, const TValue *t, const TValue *k, TValue *res);
void luaV_rawsettable(lua_State *L, const TValue *t, const TValue *k, const TValue *v);
bool luaV_compare(lua_State *L, const TValue *a, const TValue *b, int ev);

}  // namespace lua32

#endif
