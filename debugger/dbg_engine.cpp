// Debugger engine: the state machine, the line and call hooks, the pause loop,
// the stop that unwinds a command, the animate delay and the error method.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "dbg_state.h"

namespace {

const char *const kTitles[] = {
  "Lua Debug (Inactive)", "Lua Debug (Active)", "Lua Debug (Running)",
  "Lua Debug (Running)", "Lua Debug (Paused)",
};

// Activity of Stop, Step, Pause, Play, "->" and "B" in each state.
const char *const kActivity[5][6] = {
  {"NO", "NO", "NO", "NO", "NO", "NO"},       // Inactive
  {"NO", "NO", "NO", "NO", "NO", "NO"},       // Active
  {"YES", "NO", "YES", "NO", "NO", "NO"},     // Running
  {"YES", "NO", "YES", "NO", "NO", "NO"},     // Stepping
  {"YES", "YES", "NO", "YES", "YES", "YES"},  // Paused
};

// Lines run since the last loop step made by the line hook. A loop step at
// every line (about 10 ns even when it dispatches nothing) would cost several
// times the interpreter's own line of a couple of nanoseconds; a step every
// 64 call-free lines keeps the windows just as responsive, since the toolkit
// dispatches events at most every few milliseconds anyway, and a line that
// calls a function gets its step at once.
int linesSinceLoopStep;
constexpr int kLinesPerLoopStep = 64;

void installHooks() {
  dbgLevelChanged = 1;
  lua_setlinehook(dbgLineHook);
  lua_setcallhook(dbgCallHook);
}

void removeHooks() {
  lua_setlinehook(nullptr);
  lua_setcallhook(nullptr);
}

// A close request seen inside the hooks stops the running command, whatever
// the state it runs under (Active too, after the toggle was used meanwhile).
// Switched off, the debugger has no hooks and no command to stop.
void noteCloseRequest() {
  if (dbgState != Inactive) dbgState = Stopping;
}

// The level's source becomes the current file (and the cached source).
void takeSourceOf(lua_Function func, const char *source) {
  dbgReplaceCurrentFile(source[0] == '@' ? source + 1 : source, source[0] == '@');
  lua_pushobject(func);
  dbgCachedRef = lua_ref(1);
  dbgCachedSource = source;
}

}  // namespace

void dbgForgetCachedSource() {
  if (dbgCachedRef != -1 && lua_state) lua_unref(dbgCachedRef);
  dbgCachedRef = -1;
  dbgCachedSource = nullptr;
  dbgLevelChanged = 1;
}

void dbgReplaceCurrentFile(const char *name, int isFile) {
  char *next = isFile ? utlFullPath(name) : utlStrDup(name);
  dbgForgetCachedSource();
  free(dbgCurrentFile);
  dbgCurrentFile = next;
}

void dbgLoopStepInHook() {
  if (TrovaLoopStep() == TROVA_CLOSE) noteCloseRequest();
}

void dbgSetState(int state) {
  if (state < Inactive || state > Paused) return;
  switch (state) {
    case Inactive:
      dbgSetSourceText("", "", 0);
      dbgResetViews();
      removeHooks();
      TrovaSetAttribute(dbgActiveToggle, "VALUE", "OFF");
      break;
    case Active:
      dbgSetSourceText("", "", 0);
      dbgResetViews();
      installHooks();
      TrovaSetAttribute(dbgActiveToggle, "VALUE", "ON");
      break;
    case Running:
    case Stepping:
      dbgStepReset();
      break;
    default:
      break;
  }
  dbgState = state;
  TrovaSetAttribute(dbgDialog, "TITLE", kTitles[state]);
  TrovaHandle *const controls[6] = {dbgStopButton, dbgStepButton, dbgPauseButton,
                                    dbgPlayButton, dbgCurLineButton, dbgBreakButton};
  for (int i = 0; i < 6; ++i) TrovaSetAttribute(controls[i], "ACTIVE", kActivity[state][i]);
}

namespace {

// The depth found last time. Calls and returns move the depth by one at a
// time, so the next answer is nearly always this one or a neighbour of it,
// each confirmed with two lookups.
int lastDepth = -1;

bool isDepth(int d) {
  return (d < 0 || lua_stackedfunction(d) != LUA_NOOBJECT) && lua_stackedfunction(d + 1) == LUA_NOOBJECT;
}

// Levels exist from 0 up to some last one and none beyond it, so the first
// missing level is found by doubling and halving: walking a deep stack level
// by level would cost as much as the call itself.
int searchDepth() {
  if (lua_stackedfunction(0) == LUA_NOOBJECT) return -1;
  int present = 0, missing = 1;  // level `present` exists, level `missing` may not
  while (lua_stackedfunction(missing) != LUA_NOOBJECT) {
    present = missing;
    missing *= 2;
  }
  while (missing - present > 1) {
    int mid = present + (missing - present) / 2;
    if (lua_stackedfunction(mid) != LUA_NOOBJECT)
      present = mid;
    else
      missing = mid;
  }
  return present;
}

}  // namespace

// Every call and return asks for the depth.
int dbgStackDepth() {
  for (int guess : {lastDepth, lastDepth + 1, lastDepth - 1})
    if (guess >= -1 && isDepth(guess)) return lastDepth = guess;
  return lastDepth = searchDepth();
}

namespace {

// The line check, inlined into the line hook: it runs at every line.
inline __attribute__((always_inline)) void checkLine(int line) {
  if (dbgState == Stepping) dbgStepLine();
  if (dbgState == Paused) return;
  // Between two call hook events the same function runs, so its source, the
  // current file, stays what it was at the last line.
  if (dbgLevelChanged) {
    lua_Function func = lua_stackedfunction(0);
    if (func != LUA_NOOBJECT) {
      char *source = nullptr;
      int linedefined = 0;
      lua_funcinfo(func, &source, &linedefined);
      if (!source) source = const_cast<char *>("");
      // The same source string as before: dbgCurrentFile is still its name.
      if (source != dbgCachedSource) takeSourceOf(func, source);
    }
    dbgLevelChanged = 0;
  }
  // With no breakpoint at all there is nothing to look up.
  if (dbgBreakCount != 0 && dbgIsBreakLine(line)) dbgSetState(Paused);
}

}  // namespace

void dbgCheckLine(int line) { checkLine(line); }

namespace {

// The whole line hook, for every line that the quick test below leaves to it.
__attribute__((noinline)) void fullLineHook(int line) {
  if (!dbgDialog) return;  // the window is gone: the hooks stay installed but inert
  if (dbgUnwinding) lua_error(nullptr);
  const bool afterCall = dbgLevelChanged;
  checkLine(line);
  if ((dbgState == Running || dbgState == Stepping) && dbgAnimateDelay != 0) {
    dbgShowCurrentLine(line);
    dbgUpdateStack();
    utlWait(dbgAnimateDelay, dbgWaitStep);
  }
  if (dbgState == Paused) {
    dbgShowCurrentLine(line);
    dbgUpdateStack();
    removeHooks();
    while (dbgState == Paused) {
      if (TrovaLoopStep() == TROVA_CLOSE) dbgState = Stopping;
      // The toolkit's step returns at once when nothing is pending; a short
      // rest keeps a paused command from spinning a processor.
      if (dbgState == Paused) usleep(500);
    }
    // Switched off during the pause: the command goes on without the debugger.
    if (dbgState != Inactive) installHooks();
  } else if (afterCall || ++linesSinceLoopStep >= kLinesPerLoopStep) {
    // A line that called or returned (the slow kind) gets its step at once.
    linesSinceLoopStep = 0;
    dbgLoopStepInHook();
  }
  if (dbgState == Stopping) {
    luaConsoleEnterMessage("debug: Last command interrupted!");
    dbgSetState(Active);
    dbgUnwinding = 1;
    lua_error(nullptr);
  }
}

}  // namespace

// Most lines of a command that runs after Play do nothing but count towards
// the next loop step: the same function as at the last line (no source to
// look up), no breakpoint anywhere, no animation, no step and no stop. Those
// return here at once, with no frame to build; every other line goes through
// the whole hook.
void dbgLineHook(int line) {
  if (dbgState == Running && !dbgLevelChanged && dbgBreakCount == 0 && dbgAnimateDelay == 0 &&
      !dbgUnwinding && dbgDialog && linesSinceLoopStep + 1 < kLinesPerLoopStep) {
    ++linesSinceLoopStep;
    return;
  }
  fullLineHook(line);
}

void dbgCallHook(lua_Function func, char *, int) {
  if (!dbgDialog) return;
  dbgLevelChanged = 1;
  int depth = dbgStackDepth();
  if (func == LUA_NOOBJECT) {
    if (dbgUnwinding) lua_error(nullptr);
    if (depth == 0) {
      dbgSetState(Active);
      return;
    }
    dbgStepReturn(depth);
    return;
  }
  if (depth == 0) {
    // A new command: a source seen by the last one may be gone by now.
    dbgUnwinding = 0;
    dbgForgetCachedSource();
    dbgSetState(Paused);
    dbgCounting = 1;
    dbgMarkDepth = 0;
    return;
  }
  if (dbgUnwinding) lua_error(nullptr);
  dbgStepCall(depth);
}

int dbgWaitStep() {
  if (TrovaLoopStep() == TROVA_CLOSE) {
    dbgState = Stopping;
    return 1;
  }
  // Pause, Stop or "Active" pressed during the wait act at once, not when a
  // long delay has run out.
  return dbgState == Running || dbgState == Stepping ? 0 : 1;
}

int dbgErrorEndsCommand() {
  int caught = 0;
  for (int level = 0;; ++level) {
    lua_Function func = lua_stackedfunction(level);
    if (func == LUA_NOOBJECT) break;
    if (caught) return 0;
    char *source = nullptr;
    int linedefined = -1;
    lua_funcinfo(func, &source, &linedefined);
    if (linedefined == 0) caught = 1;
    char *name = nullptr;
    lua_getobjname(func, &name);
    if (name && (std::strcmp(name, "dostring") == 0 || std::strcmp(name, "dofile") == 0)) caught = 1;
  }
  return 1;
}

void dbgErrorMethod() {
  if (!dbgDialog) {  // after luaDebugKill only the previous method reports
    if (dbgPrevErrorMethod) dbgPrevErrorMethod();
    return;
  }
  if (dbgErrorEndsCommand() == 1 && dbgState != Inactive) dbgSetState(Active);
  if (dbgPrevErrorMethod) {
    dbgPrevErrorMethod();
  } else if (dbgPrevErrorRef != -1) {
    // The method before ours is written in Lua: hand it the message.
    lua_Object message = lua_lua2C(1);
    lua_Object method = lua_getref(dbgPrevErrorRef);
    if (method != LUA_NOOBJECT) {
      if (message != LUA_NOOBJECT) lua_pushobject(message);
      lua_callfunction(method);
    }
  }
  if (lua_stackedfunction(1) != LUA_NOOBJECT) dbgPrintStack(1);
}

int luaDebugActive(TrovaHandle *, int state) {
  dbgSetState(state == 1 ? Active : Inactive);
  return TROVA_DEFAULT;
}

int luaDebugPlay(TrovaHandle *) {
  dbgSetState(Running);
  return TROVA_DEFAULT;
}

int luaDebugStep(TrovaHandle *) {
  dbgSetState(Stepping);
  return TROVA_DEFAULT;
}

int luaDebugPause(TrovaHandle *) {
  dbgSetState(Paused);
  return TROVA_DEFAULT;
}

int luaDebugStop(TrovaHandle *) {
  dbgState = Stopping;
  return TROVA_DEFAULT;
}

int luaDebugAnimateDelayDlg(TrovaHandle *) {
  int value = dbgAnimateDelay;
  if (TrovaScanf("Animate Delay\ntime (milisec.) = %20.10%d\n", &value) == 1) dbgAnimateDelay = value;
  return TROVA_DEFAULT;
}
