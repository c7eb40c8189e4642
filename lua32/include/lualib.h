/* Lua 3.2 standard libraries. Each opener opens the state first if none is current. */
#ifndef LUALIB_H
#define LUALIB_H

#include "lua.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The library exports what this header declares; the rest of it is hidden. */
#pragma GCC visibility push(default)

void lua_iolibopen(void);
void lua_strlibopen(void);
void lua_mathlibopen(void);
void lua_dblibopen(void);

void lua_userinit(void);   /* opens all four libraries */

#define iolib_open    lua_iolibopen
#define strlib_open   lua_strlibopen
#define mathlib_open  lua_mathlibopen

/* pattern-class helpers shared by the string and I/O libraries */
char *luaI_classend(char *p);
int   luaI_singlematch(int c, char *p, char *ep);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
