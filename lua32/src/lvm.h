/* The interpreter loop and the operations it shares with the C API. */
#ifndef LVM_H
#define LVM_H

#include "lstate.h"

namespace lua32 {

/* Coercions in place: a string that reads as a number becomes that number,
   a number becomes its string ("%.16g"). False, and o untouched, when the
   value is of another type (or a string that is no numeral). */
bool luaV_tonumber(TValue *o);    /* in-place coercion */
bool luaV_tostring(lua_State *L, TValue *o);
/* Runs the Lua frame ci, just opened by luaD_precall_lua, and the Lua frames it
   calls, until ci returns: its results are then at its function's slot. */
void luaV_execute(lua_State *L, CallInfo *ci);
/* t[k] and t[k] = v with the tag methods of the language (gettable, index,
   settable); the raw versions use none and raise on a non-table. res may be
   one of the operands' slots. */
void luaV_gettable(lua_State *L, const TValue *t, const TValue *k, TValue *res);
void luaV_settable(lua_State *L, const TValue *t, const TValue *k, const TValue *v);
/* Globals with their getglobal and setglobal methods. */
void luaV_getglobal(lua_State *L, TString *name, TValue *res);
void luaV_setglobal(lua_State *L, TString *name, const TValue *v);
void luaV_rawgettable(lua_State *L, const TValue *t, const TValue *k, TValue *res);
void luaV_rawsettable(lua_State *L, const TValue *t, const TValue *k, const TValue *v);
/* a < b and the other orders (ev is EV_LT, EV_LE, EV_GT or EV_GE): numbers and
   strings directly, anything else through the order's tag method; raises the
   language's error when there is none. */
bool luaV_compare(lua_State *L, const TValue *a, const TValue *b, int ev);

}  // namespace lua32

#endif
