// Small helpers shared by the library files.
#include <climits>
#include <cmath>
#include <cstdio>

#include "lauxlib.h"
#include "lcore_lib.h"
#include "lib_internal.h"

// Gives the library files short forms of common API sequences, for arguments, raw table access,
// calls and number conversion.
lua_Object lib_required_arg(int n) {
  lua_Object o = lua_getparam(n);
  if (o == LUA_NOOBJECT) luaL_argerror(n, "value expected");
  return o;
}

lua_Object lib_rawget_index(lua_Object t, double key) {
  lua_pushobject(t);
  lua_pushnumber(key);
  return lua_rawgettable();
}

void lib_rawset_index(lua_Object t, double key, lua_Object v) { luaI_rawsetnum(t, key, v); }

double lib_getn(lua_Object t) { return luaI_getn(t); }

// A failed call is raised again with a null message, so the caller's chunk stops too.
void lib_call_or_unwind(lua_Object f) {
  if (lua_callfunction(f) != 0) lua_error(nullptr);
}

void lib_push_true_value() { lua_pushuserdata(nullptr); }

int lib_push_results() {
  int n = 0;
  lua_Object r;
  // Pushing leaves the numbering of the results alone, so n + 1 stays right throughout.
  while ((r = lua_getresult(n + 1)) != LUA_NOOBJECT) {
    lua_pushobject(r);
    n++;
  }
  return n;
}

std::string lib_number_text(double d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.16g", d);
  return buf;
}

int lib_double_to_int(double d) { return luaL_toint(d); }

long lib_double_to_long(double d) { return luaL_tolong(d); }
