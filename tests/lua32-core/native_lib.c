/* A native library written in C: its errors unwind through C frames. */
#include "lua.h"

static void c_fail(void) { lua_error("error from C code"); }

/* c_call(f): calls f through a C frame and returns "survived" afterwards
   (never reached when f fails: the error leaves this frame too). */
static void c_call(void) {
  lua_Object f = lua_getparam(1);
  int volatile marker = 42;
  lua_pushobject(f);
  lua_callfunction(lua_getparam(2));   /* protected: returns 1 on error */
  if (marker == 42) lua_pushstring("survived");
}

/* c_raise(f): calls f unprotected by calling the error path from C */
static void c_raise(void) {
  if (lua_callfunction(lua_getparam(1)) != 0) lua_error(0);
  lua_pushstring("no error");
}

void native_lib_open(void) {
  lua_register("c_fail", c_fail);
  lua_register("c_call", c_call);
  lua_register("c_raise", c_raise);
}
