// The debugger's module state and internal operations, shared by the engine
// files (states and hooks, stepping, breakpoints) and the view files (window,
// source view, call stack, locals). Nothing here is exported from velmorakit.
//
// The state lives in four objects, one instance each for the process:
//   dbg::engine    the state machine, the hooks' bookkeeping, the error method
//   dbg::stepping  the step settings and the line counting of a step
//   dbg::breaks    the breakpoint table
//   dbg::views     the window's elements and what they show
// luaDebugCreate resets all four (dbgClearState) before it builds the window.
#ifndef DBG_STATE_H
#define DBG_STATE_H

#include <string>
#include <vector>

#include "lua.h"
#include "luadebug.h"
#include "trova.h"
#include "velmorakit.h"

#pragma GCC visibility push(hidden)

namespace dbg {

// ---- engine -----------------------------------------------------------------

// Stopping is asked for by Stop (or a close request) and acted on by the next
// line event, which ends the command; the title and the buttons keep showing
// the state before it meanwhile.
enum class State { Inactive, Active, Running, Stepping, Paused, Stopping };

struct Engine {
  State state = State::Inactive;       // changed only by dbgSetState
  int animateDelay = 0;                // milliseconds per line while Running or Stepping
  bool unwinding = false;              // a stopped command is being unwound
  lua_CFunction prevErrorMethod = nullptr;  // the method in front of which ours sits
  int prevErrorRef = -1;               // lock of a previous method that is not a C function
  std::string currentFile;             // key of every breakpoint lookup

  // The source whose full name currentFile holds, so that consecutive lines
  // of the same source skip the copy and the path lookup. The function that
  // owns the source is locked (cachedRef) so the source string cannot be
  // freed and its address reused by another source while it is cached.
  const char *cachedSource = nullptr;
  int cachedRef = -1;
  // Set whenever the function at level 0 may have changed (every call hook
  // event, hooks installed anew, the cache dropped): only then does the line
  // check look up the running function's source again.
  bool levelChanged = true;

  int linesSinceLoopStep = 0;          // lines run since the line hook's last loop step
  int lastDepth = -1;                  // the stack depth found last time

  bool breakOnError = false;           // the "Break on Error" check box
  // Evaluations of the debugger's own (conditions, watches) under way: errors
  // they raise are theirs to report, never a reason to break.
  int quietEvaluations = 0;
};

// ---- stepping ---------------------------------------------------------------

enum class StepMode { Lines, Out };
enum class StepFunction { Into, Over };

struct StepControl {
  StepMode mode = StepMode::Lines;
  StepFunction function = StepFunction::Into;
  int linesPerStep = 1;     // the "Lines:" field
  int lineCount = 0;        // lines counted towards the step
  bool counting = false;    // lines count (not inside a function stepped over)
  int markDepth = 0;        // depth at which counting starts again
};

// ---- breakpoints ------------------------------------------------------------

// Slot n holds the names of the sources that break at line n.
constexpr int kBreakLines = 10240;
constexpr int kBreakFilesPerLine = 100;
struct BreakSlot {
  char *files[kBreakFilesPerLine];
  int fileCount;
};

struct Breakpoints {
  BreakSlot table[kBreakLines];
  int count;                // breakpoints in the whole table
};

// ---- window and views -------------------------------------------------------

// A function listed in the call stack, told apart from others by its source
// and line of definition.
struct ShownLevel {
  const char *source;
  int linedefined;
};

struct Views {
  TrovaHandle *dialog = nullptr;
  TrovaHandle *stopButton = nullptr, *pauseButton = nullptr, *playButton = nullptr,
              *stepButton = nullptr;
  TrovaHandle *curLineButton = nullptr, *breakButton = nullptr, *activeToggle = nullptr;
  TrovaHandle *sourceView = nullptr, *fileLabel = nullptr;
  TrovaHandle *stackList = nullptr, *printLevelButton = nullptr, *printStackButton = nullptr;
  TrovaHandle *localsList = nullptr, *printLocalButton = nullptr, *setLocalButton = nullptr;
  TrovaHandle *breakOnErrorToggle = nullptr;
  TrovaHandle *errorLabel = nullptr;   // above the listing, shown only while paused at an error
  int closeResult = 0;      // what the close callback returns
  std::string shownSource;  // name of the source the listing shows
  int shownDepth = 0;       // depth of the stack the call stack list shows
  std::vector<ShownLevel> shownLevels;  // the listed functions, innermost first
};

extern Engine engine;
extern StepControl stepping;
extern Breakpoints breaks;
extern Views views;

}  // namespace dbg

// Resets every module object (engine, stepping, breakpoints, views).
void dbgClearState();

// ---- engine: states and hooks (dbg_engine.cpp) ------------------------------

// The one function that changes dbg::engine.state. Stopping only records the
// request; every other state also sets the title, the hooks and the activity
// of the run controls.
void dbgSetState(dbg::State state);
int  dbgStackDepth();
void dbgLineHook(int line);
void dbgCheckLine(int line);
void dbgCallHook(lua_Function func, char *file, int line);
int  dbgWaitStep();
void dbgErrorMethod();
int  dbgErrorEndsCommand();
void dbgForgetCachedSource();        // the next line check recomputes the current file
void dbgReplaceCurrentFile(const char *name, int isFile);
void dbgLoopStepInHook();            // one TrovaLoopStep; a close request stops the command
// Holds the command, paused, until Play, Step, Stop or the "Active" toggle
// ends the pause; the views show the line of the function at that level.
void dbgPauseLoop(int level, int line);
// Ends the running command: every hook event from now on raises an error
// without a message, until the outermost protected call has returned.
[[noreturn]] void dbgStopCommand();

// ---- engine: break on error (dbg_error_break.cpp) ---------------------------

void dbgErrorHook(const char *message);   // installed for the life of the window
int luaDebugBreakOnError(TrovaHandle *self, int state);

// ---- engine: interrupts (dbg_interrupt.cpp) ---------------------------------

// Puts the debugger's interrupt hook in front of the one installed (the
// console's) once; without a window it passes every request on.
void dbgInstallInterrupt();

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
void dbgShowLevelLine(int level, int line);   // the line of the function at that level
void dbgLoadSource(const char *source, int linedefined);
void dbgSetSourceText(const char *name, const char *text, int isFile);
int  luaDebugCurLine(TrovaHandle *self);

// ---- views: call stack (dbg_stack.cpp) --------------------------------------

void dbgUpdateStack();
void dbgResetViews();
void dbgSelectLevel(int level);      // selects the level in the list and shows its locals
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
