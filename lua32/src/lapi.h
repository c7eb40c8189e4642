/* What the files of the C API (lapi.cpp, ldebug.cpp) share. */
#ifndef LAPI_H
#define LAPI_H

#include "lstate.h"

namespace lua32 {

/* Before lua_open and after lua_close there is no state: a function that acts
   on the state then writes one line to standard error, does nothing and gives
   what it gives on failure (LUA_NOOBJECT, 0, NULL, status 1). Functions that
   only look at a handle answer as for LUA_NOOBJECT, silently. */
void luaA_nostate(const char *api);   /* the line on standard error */
inline lua_State *luaA_openstate(const char *api) {
  lua_State *L = lua_state;
  if (__builtin_expect(!L, 0)) luaA_nostate(api);
  return L;
}

}  // namespace lua32

/* Opens an API function: L is the state, or the function returns `failure'. */
#define OPEN_STATE(failure)                        \
  lua_State *L = lua32::luaA_openstate(__func__);  \
  if (!L) return failure

#endif
