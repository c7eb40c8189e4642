/* Calls, hooks, errors and protected execution. */
#ifndef LDO_H
#define LDO_H

#include "lstate.h"

namespace lua32 {

struct LuaError {};   /* thrown to unwind to the innermost protected call */

[[noreturn]] void luaD_error(lua_State *L, const char *msg);
[[noreturn]] void luaD_errorf(lua_State *L, const char *fmt, ...);
void luaD_call(lua_State *L, TValue *func, int nresults);
CallInfo *luaD_precall_lua(lua_State *L, TValue *func, int nresults);
void luaD_checkstack(lua_State *L, int n);
void luaD_callhook(lua_State *L, CallInfo *ci, int isreturn);
int luaD_protectedparse_and_run(lua_State *L, const char *buff, size_t size, const char *source);
void luaD_callTM(lua_State *L, const TValue *f, int nargs, int nresults);
int luaD_pcall(lua_State *L, void (*f)(lua_State *, void *), void *ud);
CallInfo *luaD_ci_of_func(lua_State *L, int funcidx);

}  // namespace lua32

#endif
