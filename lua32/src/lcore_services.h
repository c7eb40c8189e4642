/* Services of the interpreter core that the standard libraries use beyond lua.h. */
#ifndef LCORE_SERVICES_H
#define LCORE_SERVICES_H

#include "lua.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Defined by the base library (lib/); lua_open calls it, when linked in, to
   define the predefined globals of a fresh state. */
void luaI_openbuiltins(void) __attribute__((weak));

/* The identity of a table, function or userdata, as tostring and print show it
   ("table: 0x55d0c0a8"); NULL for other values. */
const void *luaI_objaddress(lua_Object o);

/* Requested by the standard libraries (weak: the libraries fall back to a
   slower path while the core does not define them). */

/* The lua_next cursor that continues a traversal of table t after key k (the
   cursor lua_next returns together with k): 0 when k is nil, -1 when k is not
   a key of t (a key whose value became nil still counts until the next
   rehash). Used by `next'. */
int luaI_nextcursor(lua_Object t, lua_Object k) __attribute__((weak));

/* Lua's `a < b': numbers and strings compared directly, anything else through
   the `lt' tag method; raises the language's own errors. Used by `sort'. */
int luaI_lessthan(lua_Object a, lua_Object b) __attribute__((weak));

/* Pushes the raw values t[1], ..., t[n] onto C2lua, one slot each, raising
   "Lua2C - C2Lua overflow" when they do not fit. Used by `call', whose
   fallback needs a handle and a push per value. */
void luaI_pushlist(lua_Object t, int n) __attribute__((weak));

/* Raw t[to] = t[from] for number keys, without handles; returns 1 when the
   value moved was nil. Used by `tinsert' and `tremove', whose fallback makes
   seven API calls per move. */
int luaI_rawmove(lua_Object t, double to, double from) __attribute__((weak));

#ifdef __cplusplus
}
#endif

#endif
