// The debugger's module state and internal operations, shared by the engine
// files (states and hooks, stepping, breakpoints) and the view files (window,
// source view, call stack, locals). Nothing here is exported from velmorakit.
#ifndef DBG_STATE_H
#define DBG_STATE_H

#include <string>

#include "lua.h"
#include "luadebug.h"
#include "trova.h"
#include "velmorakit.h"

#pragma GCC visibility push(hidden)

// ---- engine state -----------------------------------------------------------

enum DbgStateValue { Inactive = 0, Active = 1, Running = 2, Stepping = 3, Paused = 4, Stopping = 5 };
enum DbgStepModeValue { Lines = 0, Out = 1 };
enum DbgStepFunctionValue { Into = 0, Over = 1 };

extern int dbgState;
extern int dbgAnimateDelay;
extern int dbgUnwinding;
extern lua_CFunction dbgPrevErrorMethod;
extern int dbgPrevErrorRef;          // lock of a previous method that is not a C function, else -1
extern char *dbgCurrentFile;         // owned; key of every breakpoint lookup

// The source whose full name dbgCurrentFile holds, so that consecutive lines of
// the same source skip the copy and the path lookup. The function that owns the
// source is locked (dbgCachedRef) so the source string cannot be freed and its
// address reused by another source while it is cached.
extern const char *dbgCachedSource;
extern int dbgCachedRef;
// Set whenever the function at level 0 may have changed (every call hook
// event, hooks installed anew, the cache dropped): only then does the line
// check look up the running function's source again.
extern int dbgLevelChanged;

// stepping
extern int dbgStepMode;
extern int dbgStepFunction;
extern int dbgLinesPerStep;
extern int dbgLineCount;
extern int dbgCounting;
extern int dbgMarkDepth;

// breakpoints: slot n holds the breakpoints of line n
constexpr int dbgBreakLines = 10240;
constexpr int dbgBreakFilesPerLine = 100;
struct dbgBreakSlot {
  char *files[dbgBreakFilesPerLine];
  int fileCount;
};
extern dbgBreakSlot dbgBreakTable[dbgBreakLines];
extern int dbgBreakCount;

// ---- window state -----------------------------------------------------------

extern TrovaHandle *dbgDialog;
extern TrovaHandle *dbgStopButton, *dbgPauseButton, *dbgPlayButton, *dbgStepButton;
extern TrovaHandle *dbgCurLineButton, *dbgBreakButton, *dbgActiveToggle;
extern TrovaHandle *dbgSourceView, *dbgFileLabel;
extern TrovaHandle *dbgStackList, *dbgPrintLevelButton, *dbgPrintStackButton;
extern TrovaHandle *dbgLocalsList, *dbgPrintLocalButton, *dbgSetLocalButton;
extern int dbgCloseResult;
extern char *dbgShownSource;         // owned
extern int dbgShownDepth;

// Zeroes every module variable (engine, breakpoints, window).
void dbgClearState();

// ---- engine: states and hooks (dbg_engine.cpp) ------------------------------

void dbgSetState(int state);
int  dbgStackDepth();
void dbgLineHook(int line);
void dbgCheckLine(int line);
void dbgCallHook(lua_Function func, char *file, int line);
int  dbgWaitStep();
void dbgErrorMethod();
int  dbgErrorEndsCommand();
void dbgForgetCachedSource();        // the next line check recomputes dbgCurrentFile
void dbgReplaceCurrentFile(const char *name, int isFile);
void dbgLoopStepInHook();            // one TrovaLoopStep; a close request stops the command

int luaDebugActive(TrovaHandle *self, int state);
int luaDebugPlay(TrovaHandle *self);
int luaDebugStep(TrovaHandle *self);
int luaDebugPause(TrovaHandle *self);
int luaDebugStop(TrovaHandle *self);
int luaDebugAnimateDelayDlg(TrovaHandle *self);

// ---- engine: stepping (dbg_step.cpp) ----------------------------------------

void dbgStepReset();
void dbgStepLine();
void dbgStepCall(int depth);
void dbgStepReturn(int depth);

int luaDebugStepInto(TrovaHandle *self, int state);
int luaDebugStepOver(TrovaHandle *self, int state);
int luaDebugStepOut(TrovaHandle *self, int state);
int luaDebugStepLines(TrovaHandle *self, int state);
int luaDebugStepLinesNum(TrovaHandle *self, int c, char *after);

// ---- engine: breakpoints (dbg_breaks.cpp) -----------------------------------

int  dbgFindBreak(const char *file, int line);
int  dbgIsBreakLine(int line);
void dbgToggleBreak(int line);
void dbgMarkBreakLine(int line);
void dbgFreeBreaks();
void dbgListBreaks(char **out);
void dbgRemoveBreakAt(int index);

int luaDebugBreakpoints(TrovaHandle *self);
int luaDebugAddBreakDlg(TrovaHandle *self);
int luaDebugRemoveBreakDlg(TrovaHandle *self);
int luaDebugRemoveAllBreaks(TrovaHandle *self);
int luaDebugBreakAtCaretLine(TrovaHandle *self);

// ---- views: source (dbg_source.cpp) -----------------------------------------

void dbgShowCurrentLine(int line);
void dbgLoadSource(const char *source, int linedefined);
void dbgSetSourceText(const char *name, const char *text, int isFile);
int  luaDebugCurLine(TrovaHandle *self);

// ---- views: call stack (dbg_stack.cpp) --------------------------------------

void dbgUpdateStack();
void dbgResetViews();
void dbgPrintStack(int firstLevel);
int  dbgPrintLevel(lua_Object func, std::string &out);   // appends; returns characters added

int luaDebugSelectFunc(TrovaHandle *self, char *text, int item, int state);
int luaDebugPrintLevel(TrovaHandle *self);
int luaDebugPrintStack(TrovaHandle *self);

// ---- views: locals (dbg_locals.cpp) -----------------------------------------

void dbgUpdateLocals(lua_Object func);
void dbgClearLocals();
const char *dbgValueText(lua_Object value);
int  dbgSelectedLevel();             // the level selected in the stack list, at least 0

int luaDebugPrintLocal(TrovaHandle *self);
int luaDebugSetLocal(TrovaHandle *self);

// ---- window (dbg_window.cpp) ------------------------------------------------

int luaDebugClose(TrovaHandle *self);

#pragma GCC visibility pop

#endif
