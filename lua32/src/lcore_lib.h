/* What the standard libraries (lib/) call in the core beyond lua.h. Not
   installed: the libraries are built into the same shared library. */
#ifndef LCORE_LIB_H
#define LCORE_LIB_H

#include "lua.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Defined by the base library; lua_open calls it to define the predefined
   globals of a fresh state. */
void luaI_openbuiltins(void);

/* The identity of a table, function or userdata, as tostring and print show it
   ("table: 0x55d0c0a8"); NULL for other values. */
const void *luaI_objaddress(lua_Object o);

/* The lua_next cursor that continues a traversal of table t after key k (the
   cursor lua_next returns together with k): 0 when k is nil, -1 when k is not
   a key of t (a key whose value became nil still counts until the next
   rehash). Used by `next'. */
int luaI_nextcursor(lua_Object t, lua_Object k);

/* Lua's `a < b': numbers and strings compared directly, anything else through
   the `lt' tag method; raises the language's own errors. Used by `sort'. */
int luaI_lessthan(lua_Object a, lua_Object b);

/* Sorts t[1..n] in place (raw reads and writes) with the order function
   comp, or with Lua's `<' when comp is LUA_NOOBJECT. Used by `sort'. */
void luaI_sort(lua_Object t, int n, lua_Object comp);

/* Pushes the raw values t[1], ..., t[n] onto C2lua, one slot each, raising
   "Lua2C - C2Lua overflow" when they do not fit. Used by `call'. */
void luaI_pushlist(lua_Object t, int n);

/* Raw t[to] = t[from] for number keys, without handles; returns 1 when the
   value moved was nil. Used by `tinsert' and `tremove'. */
int luaI_rawmove(lua_Object t, double to, double from);

/* The size of list t as getn defines it: t.n when it is a number, else the
   largest number key with a non-nil value, else 0 (raw reads). */
double luaI_getn(lua_Object t);

/* Raw t.n = n. Used by `tinsert' and `tremove'. */
void luaI_setn(lua_Object t, double n);

/* Raw t[key] = v, v being nil when it is LUA_NOOBJECT. */
void luaI_rawsetnum(lua_Object t, double key, lua_Object v);

/* Argument n of the running C function (lua_getparam(n)) as a string, a
   number converted in place as lua_getstring does, with its length in *len
   when len is not NULL; NULL when it is absent or neither a string nor a
   number. lua_getparam, lua_isstring, lua_strlen and lua_getstring in one
   call, for the argument checks of the libraries. */
const char *luaI_argstring(int n, long *len);

/* What luaI_argnumber found in argument n. */
enum { LUAI_ARG_ABSENT = -1, LUAI_ARG_WRONG = 0, LUAI_ARG_NUMBER = 1 };

/* Argument n as a number, a string converted in place as lua_isnumber does:
   LUAI_ARG_NUMBER with the value in *d, LUAI_ARG_WRONG when it cannot be
   converted, LUAI_ARG_ABSENT when there is no argument n. */
int luaI_argnumber(int n, double *d);

#ifdef __cplusplus
}
#endif

#endif
