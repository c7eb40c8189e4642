// Predefined functions that run code: call, dofile, dostring and print.
#include <cstdio>
#include <cstring>
#include <vector>

#include "lauxlib.h"
#include "lcore_lib.h"
#include "lib_base_parts.h"
#include "lib_internal.h"

namespace {

// A chunk that returned nothing still gives its caller one "true" value.
void push_chunk_results(int status) {
  if (status != 0) return;
  if (lib_push_results() == 0) lib_push_true_value();
}

// Beyond this many arguments a protected call gathers them inside a call of
// its own, so that running out of API slots while gathering is an error of
// the protected call like any other (a shorter list cannot run out).
constexpr int kArgumentsGatheredInline = 1000;

// gather(f, args, n): f(args[1], ..., args[n]) and all its results.
void gather_and_call() {
  lua_Object f = lua_getparam(1);
  lua_Object args = lua_getparam(2);
  int n = lib_double_to_int(lua_getnumber(lua_getparam(3)));
  luaI_pushlist(args, n);
  lib_call_or_unwind(f);
  lib_push_results();
}

int run_call(lua_Object f, lua_Object args, int n, bool protect) {
  if (!protect || n <= kArgumentsGatheredInline) {
    luaI_pushlist(args, n);
    return lua_callfunction(f);
  }
  lua_pushcfunction(gather_and_call);
  lua_Object gather = lua_pop();
  lua_pushobject(f);
  lua_pushobject(args);
  lua_pushnumber(n);
  return lua_callfunction(gather);
}

}  // namespace

// call(f, args [, mode [, handler]])
void b_call() {
  lua_Object f = lib_required_arg(1);
  lua_Object args = luaL_tablearg(2);
  const char *mode = luaL_opt_string(3, "");
  lua_Object handler = lua_getparam(4);
  bool protect = std::strchr(mode, 'x') != nullptr;
  bool pack = std::strchr(mode, 'p') != nullptr;

  int n = lib_double_to_int(lib_getn(args));

  lua_Object old_handler = LUA_NOOBJECT;
  if (handler != LUA_NOOBJECT) {
    old_handler = lua_rawgetglobal("_ERRORMESSAGE");
    lua_pushobject(handler);
    lua_rawsetglobal("_ERRORMESSAGE");
  }
  int status = run_call(f, args, n, protect);
  if (handler != LUA_NOOBJECT) {
    lua_pushobject(old_handler);
    lua_rawsetglobal("_ERRORMESSAGE");
  }
  if (status != 0) {
    if (!protect) lua_error(nullptr);  // already reported where it happened
    lua_pushnil();
    return;
  }
  std::vector<lua_Object> results;
  lua_Object r;
  while ((r = lua_getresult(static_cast<int>(results.size()) + 1)) != LUA_NOOBJECT)
    results.push_back(r);
  if (!pack) {
    for (lua_Object v : results) lua_pushobject(v);
  } else {
    lua_Object t = lua_createtable();
    for (size_t i = 0; i < results.size(); i++) lib_rawset_index(t, static_cast<double>(i + 1), results[i]);
    lua_pushobject(t);
    lua_pushstring("n");
    lua_pushnumber(static_cast<double>(results.size()));
    lua_rawsettable();
    lua_pushobject(t);
  }
  // A handler given (even nil) comes back after the results of a successful
  // call: programs test `if call(f, args, "x", handler) then'.
  if (handler != LUA_NOOBJECT) lua_pushobject(handler);
}

void b_dofile() {
  const char *name = luaL_opt_string(1, nullptr);
  push_chunk_results(lua_dofile(name));
}

void b_dostring() {
  long len = 0;
  const char *s = luaL_check_lstr(1, &len);
  const char *name = luaL_opt_string(2, nullptr);
  if (len > 0 && s[0] == 27) lua_error("`dostring' cannot run pre-compiled code");
  push_chunk_results(lua_dobuffer(s, static_cast<int>(len), name ? name : s));
}

// Every argument goes through the global tostring, looked up each time.
void b_print() {
  constexpr int kMaxArgs = 40;
  if (lua_getparam(kMaxArgs + 1) != LUA_NOOBJECT) luaL_argerror(kMaxArgs + 1, "too many arguments");
  std::vector<lua_Object> args;
  for (int i = 1; i <= kMaxArgs; i++) {
    lua_Object o = lua_getparam(i);
    if (o == LUA_NOOBJECT) break;
    args.push_back(o);
  }
  for (size_t i = 0; i < args.size(); i++) {
    lua_Object tostring = lua_getglobal("tostring");
    lua_pushobject(args[i]);
    if (lua_callfunction(tostring) != 0) lua_error("error in `tostring' called by `print'");
    lua_Object s = lua_getresult(1);
    if (!lua_isstring(s)) lua_error("`tostring' must return a string to `print'");
    if (i > 0) std::fputs("\t", stdout);
    std::fputs(lua_getstring(s), stdout);
  }
  std::fputs("\n", stdout);
}
