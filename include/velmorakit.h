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

/* The library exports what this header declares; the rest of it is hidden. */
#pragma GCC visibility push(default)

/* ---- utilities: begin ---- */
/* Strings and text lines. Every string result is a new block from malloc
   (sizes include the terminator); the caller releases it with free. */
char *utlStrDup(const char *s);                   /* strlen(s) + 1 */
char *utlStrDupSize(const char *s, int n);        /* first min(strlen(s), n) chars */
char *utlStrDupUntil(const char *s, char c);      /* chars in front of the first c */
char *utlStrDupPlus(const char *s, int extra);    /* strlen(s) + extra + 1, room to append */
char *utlStr(int n);                              /* empty string in n + 1 bytes */
char *utlStrf(const char *fmt, ...);              /* vsprintf-style, at most 65,535 chars */
char *utlStrCat(const char *a, const char *b);
char *utlStrUpper(const char *s);
char *utlStrLower(const char *s);
/* Lines end at LF; CR is not counted. *len gets the length of the line at s;
   the result is the start of the next line, or the terminator's address. */
const char *utlGetLine(const char *s, int *len);
int   utlStrLines(const char *s);                 /* 1 + number of LF */

/* Files, paths and directories. */
/* Only regular files are loaded and saved (a FIFO or a device is refused);
   a file is read to its end, whatever size it reports. */
char *utlLoadTextFile(const char *path);          /* whole file, raw bytes; NULL on failure */
int   utlSaveTextFile(const char *path, const char *text); /* 1 written, 0 failed (old file kept) */
int   utlFileSize(const char *path);              /* 0 when it cannot be opened */
/* As utlLoadTextFile; *length (when not NULL) gets the number of bytes, which
   tells a text holding NUL bytes from a shorter one. */
char *utlLoadTextFileLength(const char *path, int *length);
/* Why the last utlLoadTextFile or utlSaveTextFile failed, as the system says it
   ("No such file or directory", "not enough memory", ...); "" after a success.
   The library's text: neither free nor keep it. */
const char *utlFileError(void);
char *utlGetCurrentDirectory(void);               /* NULL on failure */
int   utlSetCurrentDirectory(const char *dir);    /* nonzero on success */
char *utlFullPath(const char *name);              /* absolute, normalised; "" on failure */
char *utlMakeFullPath(const char *dir, const char *file); /* dir "/" file */
char *utlGetFilePath(const char *path);           /* in front of the last '/' or '\' */
char *utlGetFileTitle(const char *path);          /* after the last '/' or '\' */
void  utlWait(int ms, int (*poll)(void));         /* returns early when poll() gives 1 */

/* Double-linked list of caller-owned item pointers. */
typedef struct utlDListNode {
  struct utlDListNode *next;      /* towards tail; NULL for the last node */
  struct utlDListNode *previous;  /* towards head; NULL for the first node */
  void *data;
} utlDListNode;

typedef struct utlDList {
  int count;
  utlDListNode *head;             /* oldest item */
  utlDListNode *tail;             /* newest item */
} utlDList;

utlDList *utlCreateDList(void);
int   utlDListInsertBottom(utlDList *list, void *data);          /* new count */
void  utlKillDList(utlDList *list, void (*release)(void *data)); /* releases items oldest first */

/* Native libraries. utlLoadFunc appends ".so", loads, calls func once and keeps
   the library loaded: 0 called, -1 library not loaded, -2 no such function. */
int   utlLoadFunc(const char *lib, const char *func);
void *utlLoadLib(const char *name);               /* file name used unchanged; NULL on failure */
void *utlGetFunc(void *handle, const char *name); /* NULL when missing */
void  utlUnLoadLib(void *handle);

/* Toolbar images, registered with Trova by name and kept in a registry (room
   for 100 is foreseen; it grows past that) that utlKillButtonImages empties. */
int   utlCreateTrovaImage(int width, int height, const unsigned char *pixels,
                          const char *const *colours, const char *name); /* new count */
void  utlCreateButtonImages(void);                /* the 40 images of the system */
void  utlKillButtonImages(void);                  /* destroys every registered image */

/* Lua file dialog. buffer carries the proposed name in and the chosen path
   out; 1 when a file was chosen, 0 when cancelled (buffer unchanged). The
   buffer must hold UTL_LUAFILE_BUFSIZE bytes; a chosen path that would not fit
   in them gives 0 as well. */
#define UTL_LUAFILE_BUFSIZE 1024
int   utlGetLuaFile(char *buffer, int save);
/* Runs: Lua code that a window starts (a console command, a file, the
   notepad's text) runs between utlRunBegin and utlRunEnd; runs nest (a command
   typed while another runs, or during a pause, runs inside it). While a run is
   open a ticker thread asks the interpreter every 25 ms for an interrupt
   (lua_interrupt), whose hook (installed by the console, and by the debugger
   in front of it) keeps the windows alive and ends the run when asked to. */
void  utlRunBegin(void);
void  utlRunEnd(void);
int   utlRunDepth(void);                          /* runs open now */
void  utlRunPause(int paused);                    /* 1: a debugger holds the innermost run */
int   utlRunBusy(void);                           /* 1: the innermost run executes code */
/* A stop request (Esc in the console) for the innermost run, when it is busy;
   the interrupt hook takes it with utlRunTakeStop (1 once per request). */
void  utlRunAskStop(void);
int   utlRunTakeStop(void);
/* Ends the innermost run: raises lua_error(NULL) now, and utlRunCheckUnwind
   (called first by every interrupt hook) raises again at every later safe
   point until that run is over, however many protected calls inside it catch
   the error. utlRunUnwind does not return. */
void  utlRunUnwind(void);
void  utlRunCheckUnwind(void);
/* ---- utilities: end ---- */

/* ---- console: begin ---- */
/* The "Lua Console" window (handle name "luaConsole") and the message sink of
   the whole system. Create builds and shows it, replaces Lua's print, _ALERT
   and _ERRORMESSAGE and registers the lc* Lua functions; parentName may be
   NULL and must outlive the console; closeResult is what the window's close
   callback returns to the toolkit. */
void luaConsoleCreate(const char *parentName, int closeResult);
int  luaConsoleShow(void);                  /* shows the window; returns TROVA_DEFAULT */
void luaConsoleKill(void);                  /* frees the history, destroys the window */

/* Output pane: every message becomes one line (an LF is added); the oldest
   whole lines leave first when the text would pass the size limit. */
void luaConsoleEnterMessage(const char *text);
void luaConsoleEnterMessagef(const char *fmt, ...);
int  luaConsoleOutputSize(int size);        /* 0 only asks; returns the previous limit */
int  luaConsoleOutputSizeDlg(void);         /* "Console Output" size form; TROVA_DEFAULT */
const char *luaConsoleGetOutput(void);      /* the toolkit's text: neither free nor keep it */
int  luaConsoleClearOutput(void);           /* empties the pane; returns TROVA_DEFAULT */

/* Commands: EnterCommandStr echoes "> command" and appends it to the history
   without running it; EnterCommand echoes, records and evaluates it. */
void luaConsoleEnterCommandStr(const char *command);
void luaConsoleEnterCommandStrf(const char *fmt, ...);
void luaConsoleEnterCommand(const char *command);

/* Value printer: writes "name = value" lines at the current nesting level
   (tables expanded, functions with where they were defined). */
void luaConsolePrintObject(const char *name, lua_Object object);
int  lua_rawisstring(lua_Object object);    /* 1 for strings, 0 for numbers and the rest */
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
int  luaNotepadClear(void);             /* empties the text as a program's set; returns TROVA_DEFAULT */
/* Load and save show an "Error!" message, the path and the reason on its second
   line, when the file can not be read or written; a file holding a NUL byte is
   not text and is not loaded. Neither asks about unsaved changes. */
void luaNotepadLoad(const char *path);
void luaNotepadSave(const char *path);
int  luaNotepadLoadDlg(void);           /* unsaved changes question, open dialog, load; TROVA_DEFAULT */
int  luaNotepadSaveDlg(void);           /* save dialog, then save; returns TROVA_DEFAULT */
/* For the close callback of a window: when closeResult is TROVA_CLOSE (the
   close ends the program) and the notepad's text has unsaved changes, asks
   "Save changes to the notepad text?" (Save, Discard, Cancel). Returns
   closeResult when the program may end (nothing to save, saved, discarded),
   TROVA_IGNORE when it goes on (Cancel, or the save did not happen); any other
   closeResult unchanged, without asking. A close callback returns its result. */
int  luaNotepadConfirmClose(int closeResult);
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

#pragma GCC visibility pop

#ifdef __cplusplus
}

/* A run for the length of a scope. */
class UtlRunScope {
 public:
  UtlRunScope() { utlRunBegin(); }
  ~UtlRunScope() { utlRunEnd(); }
  UtlRunScope(const UtlRunScope &) = delete;
  UtlRunScope &operator=(const UtlRunScope &) = delete;
};
#endif

#endif
