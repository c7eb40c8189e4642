/* A native library for Velmora: loadlib("./libhello", "hello_open") runs
   hello_open, which adds the Lua function hello(name) to the interpreter.

   Build it against an installed Velmora:
     cc -shared -fPIC -o libhello.so hello.c $(pkg-config --cflags --libs lua32)
   or with CMake (find_package(Velmora), see CMakeLists.txt). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "lua.h"
#include "lauxlib.h"

/* hello([name]) returns "Hello, NAME!"; NAME defaults to "world". */
static void hello(void)
{
    const char *name = luaL_opt_string(1, "world");
    size_t size = strlen(name) + sizeof "Hello, !";
    char *greeting = malloc(size);
    if (greeting == NULL)
        lua_error("hello: not enough memory");
    snprintf(greeting, size, "Hello, %s!", name);
    lua_pushstring(greeting);
    free(greeting);
}

void hello_open(void)
{
    lua_register("hello", hello);
}
