/* velmorakit: the console, notepad and debugger windows and their utilities.
   Every function exported by the library is declared here. Strings returned by
   the utilities are blocks from malloc, released by the caller with free. */
#ifndef VELMORAKIT_H
#define VELMORAKIT_H

#include <stdarg.h>
#include "lua.h"
#include "trova.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- utilities: begin ---- */
/* ---- utilities: end ---- */

/* ---- console: begin ---- */
/* ---- console: end ---- */

/* ---- notepad: begin ---- */
/* ---- notepad: end ---- */

/* ---- debugger: begin ---- */
/* The "Lua Debug" window (handle name "luaDebug"). Create builds and shows it
   in the Inactive state and puts its error method in front of the console's
   (create the console first). parentName may be NULL; closeResult is what the
   window's close callback returns to the toolkit. */
void luaDebugCreate(const char *parentName, int closeResult);
int  luaDebugShow(void);   /* shows the window, lua_setdebug(1); returns TROVA_DEFAULT */
int  luaDebugHide(void);   /* hides the window, lua_setdebug(0); returns TROVA_DEFAULT */
void luaDebugKill(void);   /* frees the breakpoints and destroys the window */
/* ---- debugger: end ---- */

#ifdef __cplusplus
}
#endif

#endif
