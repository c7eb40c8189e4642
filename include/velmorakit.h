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
/* The "Lua Notepad" window (handle name "luaNotepad"). Create builds and shows
   it and registers the lnShow/lnpad* Lua functions; parentName may be NULL;
   closeResult is what the window's close callback returns to the toolkit.
   Create the console first: "Do String" echoes into it. */
void luaNotepadCreate(const char *parentName, int closeResult);
int  luaNotepadShow(void);              /* shows the window; returns TROVA_DEFAULT */
void luaNotepadKill(void);              /* destroys the window */
const char *luaNotepadGet(void);        /* the toolkit's text: neither free nor keep it */
void luaNotepadSet(const char *text);   /* replaces the whole text */
void luaNotepadSetf(const char *fmt, ...);
void luaNotepadAdd(const char *text);   /* appends at the end of the text */
void luaNotepadAddf(const char *fmt, ...);
void luaNotepadInsert(const char *text); /* inserts at the caret */
void luaNotepadInsertf(const char *fmt, ...);
int  luaNotepadClear(void);             /* empties the text; returns TROVA_DEFAULT */
void luaNotepadLoad(const char *path);  /* "Error!" message when the file can not be read */
void luaNotepadSave(const char *path);  /* "Error!" message when the file can not be written */
int  luaNotepadLoadDlg(void);           /* open dialog, then load; returns TROVA_DEFAULT */
int  luaNotepadSaveDlg(void);           /* save dialog, then save; returns TROVA_DEFAULT */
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
