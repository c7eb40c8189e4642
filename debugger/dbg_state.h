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
#include <unordered_map>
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

  std::string pauseNote;               // shown above the listing at the next pause
  bool breakOnError = false;           // the "Break on Error" check box
  bool skipCaughtErrors = false;       // the "Skip Caught" check box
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
  // The window's settings while a key's step runs with its own.
  bool overridden = false;
  StepMode savedMode = StepMode::Lines;
  StepFunction savedFunction = StepFunction::Into;
  int savedLinesPerStep = 1;
};

// ---- breakpoints ------------------------------------------------------------

struct Breakpoint {
  std::string file;        // a file's canonical full path, or a string chunk's text
  bool isFile = true;
  int line = 0;
  std::string condition;   // a Lua expression; empty: none
  int hitTarget = 0;       // pause at this arrival only; 0: at every arrival
  int hits = 0;            // arrivals counted since the command began
  // The condition compiled for the locals named in compiledFor.
  int compiledRef = -1;
  std::string compiledFor;

  bool plain() const { return condition.empty() && hitTarget == 0; }
};

struct Breakpoints {
  std::vector<Breakpoint> list;   // by line, then in the order they were set
  // For every source with something to stop at: how many stops each line
  // holds (breakpoints and the run-to-cursor target), grown as needed.
  std::unordered_map<std::string, std::vector<int>> stops;
  // The stops of the current file, or null: what the line hook tests.
  const std::vector<int> *current = nullptr;
  int count = 0;                  // entries of list

  // Run to cursor: a stop of its own, taken away at the next pause.
  bool runTo = false;
  std::string runToFile;
  int runToLine = 0;

  bool stopsAt(int line) const {
    return current && static_cast<unsigned>(line) < current->size() && (*current)[line] != 0;
  }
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
  TrovaHandle *errorLabel = nullptr;   // above the listing, shown only while a pause has a note
  TrovaHandle *runToButton = nullptr;
  int pausedLine = 0;                  // the listing's line of the pause, 0 when not paused
  bool shownIsFile = false;            // the listing shows a file (else a string chunk)
  int menuLine = 0;                    // the line the listing's menu was opened on
  TrovaHandle *watchList = nullptr, *addWatchButton = nullptr, *editWatchButton = nullptr,
              *removeWatchButton = nullptr;
  std::vector<std::string> watches;    // the watch list's expressions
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
// A note given (or engine.pauseNote) is shown above the listing meanwhile.
void dbgPauseLoop(int level, int line, const std::string &note = "");
// Ends the running command: every hook event from now on raises an error
// without a message, until the outermost protected call has returned.
[[noreturn]] void dbgStopCommand();

// ---- engine: break on error (dbg_error_break.cpp) ---------------------------

void dbgErrorHook(const char *message);   // installed for the life of the window
int luaDebugBreakOnError(TrovaHandle *self, int state);
int luaDebugSkipCaught(TrovaHandle *self, int state);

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
// One step with its own settings (a key's), the window's settings back at
// the pause that ends it.
void dbgStepOnce(dbg::StepMode mode, dbg::StepFunction function);
void dbgStepRestore();

int luaDebugStepInto(TrovaHandle *self, int state);
int luaDebugStepOver(TrovaHandle *self, int state);
int luaDebugStepOut(TrovaHandle *self, int state);
int luaDebugStepLines(TrovaHandle *self, int state);
int luaDebugStepLinesNum(TrovaHandle *self, int c, char *after);

// ---- engine: breakpoints (dbg_breaks.cpp) -----------------------------------

int  dbgIsBreakLine(int line);       // 1 when the current file stops at the line
// Whether a stop at this line of the current file holds: a plain breakpoint,
// a condition that is neither nil nor failing (a failure is noted to be shown
// at the pause), a hit count reached, or the run-to-cursor target.
bool dbgStopHolds(int line);
void dbgToggleBreak(int line);
void dbgMarkBreakLine(int line);
void dbgFreeBreaks();
void dbgRemoveBreakAt(int index);
void dbgRefreshCurrentBreaks();      // after the current file or the stops changed
void dbgColorLines();                // the listing's line colours, from the stops and the pause
char dbgMarkChar(int line);          // the listing's mark of a line of the current file
void dbgResetHits();                 // a new command counts arrivals afresh
void dbgClearRunTo();
void dbgSetRunTo(int line);          // of the current file
void dbgAddBreak(const std::string &file, bool isFile, int line);
int  dbgFindBreakIndex(const std::string &file, int line);   // -1 when none
bool dbgCurrentLineCanStop(int line);
void dbgStoreMarkedListing(const char *listing);   // keeps the selection
inline const char *const kNeverStops = "This line holds no code: a breakpoint there would never stop.";
std::string dbgCanonicalName(const char *name);   // a file's full path, links resolved

int luaDebugBreakpoints(TrovaHandle *self);
int luaDebugAddBreakDlg(TrovaHandle *self);
int luaDebugRemoveBreakDlg(TrovaHandle *self);
int luaDebugRemoveAllBreaks(TrovaHandle *self);
int luaDebugBreakAtCaretLine(TrovaHandle *self);
int luaDebugConditionDlg(TrovaHandle *self);
int luaDebugListingMenu(TrovaHandle *self, int line);
int luaDebugRunToCursor(TrovaHandle *self);

// ---- engine: code lines (dbg_code_lines.cpp) --------------------------------

// Whether line (from 1) of a Lua text holds code, so that it can stop: not
// past the end, not blank, not only a comment, not inside a long string.
bool dbgLineHoldsCode(const char *text, int line);

// ---- engine: evaluation (dbg_evaluate.cpp) ----------------------------------

// Evaluates expression silently, with the locals of the function at the
// stack level visible by name (the innermost of two with the same name) and
// the globals. True with *value (an object of the caller's Lua block), or
// false with the error text. A compiled form can be kept in *ref for the
// same locals (*key), so a condition on a loop's line compiles once.
bool dbgEvaluate(int level, const std::string &expression, lua_Object *value, std::string *error,
                 int *ref = nullptr, std::string *key = nullptr);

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

// ---- views: watches (dbg_watch.cpp) -----------------------------------------

void dbgUpdateWatches();             // values at a pause, the expressions alone otherwise
int luaDebugAddWatch(TrovaHandle *self);
int luaDebugEditWatch(TrovaHandle *self);
int luaDebugRemoveWatch(TrovaHandle *self);

// ---- views: keys (dbg_keys.cpp) ---------------------------------------------

void dbgRegisterKeys(TrovaHandle *dialog);

// ---- window (dbg_window.cpp) ------------------------------------------------

int luaDebugClose(TrovaHandle *self);

#pragma GCC visibility pop

#endif
