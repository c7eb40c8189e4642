// Debugger engine: the state machine, the line and call hooks, the pause loop,
// the stop that unwinds a command, the animate delay and the error method.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "dbg_state.h"

using namespace dbg;
using enum dbg::State;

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

// The line hook makes a loop step every kLinesPerLoopStep lines. A loop step at
// every line (about 10 ns even when it dispatches nothing) would cost several
// times the interpreter's own line of a couple of nanoseconds; a step every
// 64 call-free lines keeps the windows just as responsive, since the toolkit
// dispatches events at most every few milliseconds anyway, and a line that
// calls a function gets its step at once.
constexpr int kLinesPerLoopStep = 64;

void installHooks() {
  engine.levelChanged = true;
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
  if (engine.state != Inactive) dbgSetState(Stopping);
}

// The level's source becomes the current file (and the cached source).
void takeSourceOf(lua_Function func, const char *source) {
  dbgReplaceCurrentFile(source[0] == '@' ? source + 1 : source, source[0] == '@');
  lua_pushobject(func);
  engine.cachedRef = lua_ref(1);
  engine.cachedSource = source;
}

}  // namespace

void dbgForgetCachedSource() {
  if (engine.cachedRef != -1 && lua_state) lua_unref(engine.cachedRef);
  engine.cachedRef = -1;
  engine.cachedSource = nullptr;
  engine.levelChanged = true;
}

void dbgReplaceCurrentFile(const char *name, int isFile) {
  // Breakpoints are keyed by a file's canonical name, so that a file reached
  // by another path (relative, with "./", through a link) still stops.
  engine.currentFile = isFile ? dbgCanonicalName(name) : std::string(name);
  dbgForgetCachedSource();
  dbgRefreshCurrentBreaks();
}

void dbgLoopStepInHook() {
  if (TrovaLoopStep() == TROVA_CLOSE) noteCloseRequest();
}

void dbgSetState(State state) {
  if (state == Stopping) {
    // Only recorded: the line hook acts on it at the next line.
    engine.state = Stopping;
    return;
  }
  if (state == Inactive || state == Active || state == Paused) {
    dbgClearRunTo();
    dbgStepRestore();
  }
  switch (state) {
    case Inactive:
      dbgSetSourceText("", "", 0);
      dbgResetViews();
      removeHooks();
      TrovaSetAttribute(views.activeToggle, "VALUE", "OFF");
      break;
    case Active:
      dbgSetSourceText("", "", 0);
      dbgResetViews();
      installHooks();
      TrovaSetAttribute(views.activeToggle, "VALUE", "ON");
      break;
    case Running:
    case Stepping:
      dbgStepReset();
      break;
    default:
      break;
  }
  engine.state = state;
  const int row = static_cast<int>(state);
  TrovaSetAttribute(views.dialog, "TITLE", kTitles[row]);
  TrovaHandle *const controls[6] = {views.stopButton, views.stepButton, views.pauseButton,
                                    views.playButton, views.curLineButton, views.breakButton};
  for (int i = 0; i < 6; ++i) TrovaSetAttribute(controls[i], "ACTIVE", kActivity[row][i]);
  // Run to cursor goes with "->" and "B": only a pause has a place to run from.
  TrovaSetAttribute(views.runToButton, "ACTIVE", kActivity[row][4]);
  if (state == Inactive || state == Active) dbgUpdateWatches();
}

namespace {

// Calls and returns move the depth by one at a time, so the next answer is
// nearly always the last one or a neighbour of it, each confirmed with two
// lookups.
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
  const int last = engine.lastDepth;
  for (int guess : {last, last + 1, last - 1})
    if (guess >= -1 && isDepth(guess)) return engine.lastDepth = guess;
  return engine.lastDepth = searchDepth();
}

namespace {

// The line check, inlined into the line hook: it runs at every line.
inline __attribute__((always_inline)) void checkLine(int line) {
  if (engine.state == Stepping) dbgStepLine();
  if (engine.state == Paused) return;
  // Between two call hook events the same function runs, so its source, the
  // current file, stays what it was at the last line.
  if (engine.levelChanged) {
    lua_Function func = lua_stackedfunction(0);
    if (func != LUA_NOOBJECT) {
      char *source = nullptr;
      int linedefined = 0;
      lua_funcinfo(func, &source, &linedefined);
      if (!source) source = const_cast<char *>("");
      // The same source string as before: the current file is still its name.
      if (source != engine.cachedSource) takeSourceOf(func, source);
    }
    engine.levelChanged = false;
  }
  if (breaks.stopsAt(line) && dbgStopHolds(line)) dbgSetState(Paused);
}

}  // namespace

namespace {

// Shows a note above the listing for as long as the pause lasts.
class NoteShown {
 public:
  explicit NoteShown(const std::string &note) : shown_(!note.empty()) {
    if (!shown_) return;
    TrovaStoreAttribute(views.errorLabel, "TITLE", note.c_str());
    TrovaSetAttribute(views.errorLabel, "VISIBLE", "YES");
  }
  ~NoteShown() {
    if (!shown_ || !views.errorLabel) return;  // nothing shown, or the window went
    TrovaSetAttribute(views.errorLabel, "VISIBLE", "NO");
    TrovaSetAttribute(views.errorLabel, "TITLE", "");
  }
  NoteShown(const NoteShown &) = delete;
  NoteShown &operator=(const NoteShown &) = delete;

 private:
  bool shown_;
};

}  // namespace

void dbgPauseLoop(int level, int line, const std::string &note) {
  const std::string shownNote = note.empty() ? engine.pauseNote : note;
  engine.pauseNote.clear();
  NoteShown noteShown(shownNote);
  dbgShowLevelLine(level, line);
  dbgUpdateStack();
  if (level > 0) dbgSelectLevel(level);
  views.pausedLine = line;
  dbgColorLines();
  dbgUpdateWatches();
  removeHooks();
  utlRunPause(1);   // no code of the run executes: Esc in the console is the console's again
  while (engine.state == Paused) {
    if (TrovaLoopStep() == TROVA_CLOSE) dbgSetState(Stopping);
    // The toolkit's step returns at once when nothing is pending; a short
    // rest keeps a paused command from spinning a processor.
    if (engine.state == Paused) usleep(500);
  }
  utlRunPause(0);
  if (views.dialog) {
    views.pausedLine = 0;
    dbgColorLines();
  }
  // Switched off during the pause: the command goes on without the debugger.
  if (engine.state != Inactive) installHooks();
}

void dbgStopCommand() {
  luaConsoleEnterMessage("debug: Last command interrupted!");
  dbgSetState(Active);
  engine.unwinding = true;
  lua_error(nullptr);
  __builtin_unreachable();
}

namespace {

// The whole line hook, for every line that the quick test below leaves to it.
__attribute__((noinline)) void fullLineHook(int line) {
  if (!views.dialog) return;  // the window is gone: the hooks stay installed but inert
  if (engine.unwinding) lua_error(nullptr);
  const bool afterCall = engine.levelChanged;
  checkLine(line);
  if ((engine.state == Running || engine.state == Stepping) && engine.animateDelay != 0) {
    dbgShowCurrentLine(line);
    dbgUpdateStack();
    utlWait(engine.animateDelay, dbgWaitStep);
  }
  if (engine.state == Paused) {
    dbgPauseLoop(0, line);
  } else if (afterCall || ++engine.linesSinceLoopStep >= kLinesPerLoopStep) {
    // A line that called or returned (the slow kind) gets its step at once.
    engine.linesSinceLoopStep = 0;
    dbgLoopStepInHook();
  }
  if (engine.state == Stopping) dbgStopCommand();
}

}  // namespace

void dbgCheckLine(int line) { checkLine(line); }

// Most lines of a command that runs after Play do nothing but count towards
// the next loop step: the same function as at the last line (no source to
// look up), no breakpoint anywhere, no animation, no step and no stop. Those
// return here at once, with no frame to build; every other line goes through
// the whole hook.
void dbgLineHook(int line) {
  if (engine.state == Running && !engine.levelChanged && !breaks.stopsAt(line) && engine.animateDelay == 0 &&
      !engine.unwinding && views.dialog && engine.linesSinceLoopStep + 1 < kLinesPerLoopStep) {
    ++engine.linesSinceLoopStep;
    return;
  }
  fullLineHook(line);
}

void dbgCallHook(lua_Function func, char *, int) {
  if (!views.dialog) return;
  engine.levelChanged = true;
  int depth = dbgStackDepth();
  if (func == LUA_NOOBJECT) {
    if (engine.unwinding) lua_error(nullptr);
    if (depth == 0) {
      dbgSetState(Active);
      return;
    }
    dbgStepReturn(depth);
    return;
  }
  if (depth == 0) {
    // A new command: a source seen by the last one may be gone by now.
    engine.unwinding = false;
    dbgForgetCachedSource();
    dbgResetHits();
    dbgSetState(Paused);
    stepping.counting = true;
    stepping.markDepth = 0;
    return;
  }
  if (engine.unwinding) lua_error(nullptr);
  dbgStepCall(depth);
}

int dbgWaitStep() {
  if (TrovaLoopStep() == TROVA_CLOSE) {
    dbgSetState(Stopping);
    return 1;
  }
  // Pause, Stop or "Active" pressed during the wait act at once, not when a
  // long delay has run out.
  return engine.state == Running || engine.state == Stepping ? 0 : 1;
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
  if (!views.dialog) {  // after luaDebugKill only the previous method reports
    if (engine.prevErrorMethod) engine.prevErrorMethod();
    return;
  }
  if (dbgErrorEndsCommand() == 1 && engine.state != Inactive) dbgSetState(Active);
  if (engine.prevErrorMethod) {
    engine.prevErrorMethod();
  } else if (engine.prevErrorRef != -1) {
    // The method before ours is written in Lua: hand it the message.
    lua_Object message = lua_lua2C(1);
    lua_Object method = lua_getref(engine.prevErrorRef);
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

// Pause and Stop only record what the user asked for: the line hook acts on
// it at the next line event.
int luaDebugPause(TrovaHandle *) {
  dbgSetState(Paused);
  return TROVA_DEFAULT;
}

int luaDebugStop(TrovaHandle *) {
  dbgSetState(Stopping);
  return TROVA_DEFAULT;
}

int luaDebugAnimateDelayDlg(TrovaHandle *) {
  int value = engine.animateDelay;
  if (TrovaScanf("Animate Delay\ntime (milisec.) = %20.10%d\n", &value) == 1) engine.animateDelay = value;
  return TROVA_DEFAULT;
}
