// The host's Lua functions: getcwd, chdir, loadlib and pwd.
#include <cstdlib>

#include "host.h"
#include "lua.h"
#include "velmorakit.h"

namespace {

void hostGetcwd() {
  char *dir = utlGetCurrentDirectory();
  if (!dir) lua_error("could not get current directory.");
  lua_pushstring(dir);
  free(dir);
}

void hostChdir() {
  lua_Object arg = lua_lua2C(1);
  if (arg == LUA_NOOBJECT) lua_error("invalid parameter.");
  const char *dir = lua_getstring(arg);
  if (!dir) lua_error("invalid string parameter.");
  if (!utlSetCurrentDirectory(dir)) lua_error("could not change directory.");
}

void hostLoadlib() {
  // A missing or non-string name names nothing: no library is looked for
  // then, and no function is found in a library.
  const char *lib = lua_getstring(lua_lua2C(1));
  const char *func = lua_getstring(lua_lua2C(2));
  if (!lib) lua_error("loadlib: can not load library!");
  int result = utlLoadFunc(lib, func ? func : "");
  if (result == -1) lua_error("loadlib: can not load library!");
  if (result == -2) lua_error("loadlib: can not load function!");
  luaConsoleEnterMessage("loadlib: library successfully loaded.");
}

void setGlobal(const char *name, lua_CFunction function) {
  lua_pushcclosure(function, 0);
  lua_setglobal(name);
}

}  // namespace

void hostRegisterLuaFunctions() {
  setGlobal("loadlib", hostLoadlib);
  setGlobal("getcwd", hostGetcwd);
  setGlobal("chdir", hostChdir);
  lua_dostring("function pwd() print(getcwd()) end");
}
