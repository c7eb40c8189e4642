// Argument checks and error raising of the auxiliary library.
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "lauxlib.h"
#include "lcore_lib.h"
#include "luadebug.h"

extern "C" {

void luaL_openlib(const struct luaL_reg *l, int n) {
  for (int i = 0; i < n; i++) lua_register(l[i].name, l[i].func);
}

// The running C function is named by its global variable or, for a tag
// method, by its event; anything else is "?".
void luaL_argerror(int numarg, const char *extramsg) {
  char *name = nullptr;
  lua_Function f = lua_stackedfunction(0);
  if (f != LUA_NOOBJECT) {
    const char *kind = lua_getobjname(f, &name);
    if (kind == nullptr || *kind == '\0') name = nullptr;
  }
  luaL_verror("bad argument #%d to function `%.50s' (%s)", numarg, name ? name : "?",
              extramsg);
}

char *luaL_check_lstr(int numArg, long *len) {
  const char *s = luaI_argstring(numArg, len);
  if (!s) luaL_argerror(numArg, "string expected");
  return const_cast<char *>(s);
}

char *luaL_opt_lstr(int numArg, const char *def, long *len) {
  if (lua_getparam(numArg) == LUA_NOOBJECT) return const_cast<char *>(def);
  return luaL_check_lstr(numArg, len);
}

double luaL_check_number(int numArg) {
  double d = 0;
  if (luaI_argnumber(numArg, &d) != LUAI_ARG_NUMBER) luaL_argerror(numArg, "number expected");
  return d;
}

int luaL_toint(double d) {
  if (!(d > -2147483649.0 && d < 2147483648.0)) return INT_MIN;
  return static_cast<int>(d);
}

long luaL_tolong(double d) {
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return LONG_MIN;
  return static_cast<long>(d);
}

double luaL_opt_number(int numArg, double def) {
  double d = def;
  if (luaI_argnumber(numArg, &d) == LUAI_ARG_WRONG) luaL_argerror(numArg, "number expected");
  return d;
}

lua_Object luaL_functionarg(int arg) {
  lua_Object o = lua_getparam(arg);
  luaL_arg_check(lua_isfunction(o), arg, "function expected");
  return o;
}

lua_Object luaL_tablearg(int arg) {
  lua_Object o = lua_getparam(arg);
  luaL_arg_check(lua_istable(o), arg, "table expected");
  return o;
}

// Only an absent argument is refused: an explicit nil passes.
lua_Object luaL_nonnullarg(int numArg) {
  lua_Object o = lua_getparam(numArg);
  luaL_arg_check(o != LUA_NOOBJECT, numArg, "value expected");
  return o;
}

void luaL_verror(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list again;
  va_copy(again, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, fmt, again);
  va_end(again);
  // lua_error unwinds without returning, so the message must not live in a
  // local object whose destructor would run first: copy it to a static buffer.
  static std::string message;
  message = std::move(text);
  lua_error(message.c_str());
}

int luaL_findstring(const char *name, char *const list[]) {
  for (int i = 0; list[i]; i++)
    if (std::strcmp(list[i], name) == 0) return i;
  return -1;
}

}  // extern "C"
