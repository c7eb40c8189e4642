/* A native library for loadlib: its entry counts its calls in the Lua global
   loadCount and registers the C function nativeHello. */
#include "lua.h"

static void nativeHello(void) { lua_pushstring("hello from native code"); }

void velmoraTestInit(void) {
  lua_Object count = lua_getglobal("loadCount");
  lua_pushnumber(lua_isnumber(count) ? lua_getnumber(count) + 1 : 1);
  lua_setglobal("loadCount");
  lua_pushcfunction(nativeHello);
  lua_setglobal("nativeHello");
}

void velmoraTestOther(void) {}
