// The debugger's interrupt hook: the ticker's requests (utlRunBegin) reach it
// at the interpreter's safe points, also where the line hook has nothing to
// act on (a loop written on one line makes no new line, a search inside the
// pattern matcher runs no Lua line at all). There it does what the line hook
// does at a line: a loop step, after which Stop (or Esc in the console, or a
// close request) ends the command; a Pause that no line event takes holds the
// command at the line it is at.
//
// It acts only while the debugger's hooks run the command; otherwise (no
// window, Inactive, or code run during a pause, when the hooks are out) it
// passes the request on to the hook it was put in front of, the console's.
#include "dbg_state.h"

using namespace dbg;
using enum dbg::State;

namespace {

lua_InterruptHook previousHook = nullptr;
bool installed = false;
// Requests seen in a row with a pause asked for and not taken (below).
int unansweredPolls = 0;

bool hooksRunTheCommand(State state) {
  return state == Active || state == Running || state == Stepping || state == Stopping;
}

// The pause loop takes the hooks out while it holds a command, so code that
// runs with the state Paused and the line hook in place has a pause ahead.
bool lineHookInstalled() {
  lua_LineHookFunction hook = lua_setlinehook(nullptr);
  lua_setlinehook(hook);
  return hook == dbgLineHook;
}

// The innermost level that runs Lua code and its line: level 0 unless a C
// function (the pattern matcher, say) runs on top of it. -1 when no level has
// a line.
int innermostLuaLevel(int *line) {
  for (int level = 0;; ++level) {
    lua_Function func = lua_stackedfunction(level);
    if (func == LUA_NOOBJECT) return -1;
    *line = lua_currentline(func);
    if (*line > 0) return level;
  }
}

void debuggerInterruptHook() {
  // Pause (or the call hook, as a command starts) asks for a pause at the
  // next line event. Where two requests in a row find it still not taken, no
  // line event is coming: the command pauses at the line it is at.
  const bool hooksIn = lineHookInstalled();
  const bool pauseAhead = views.dialog && engine.state == Paused && hooksIn;
  if (!pauseAhead) unansweredPolls = 0;
  // A stopped command is unwound while the hooks are in, as the hooks
  // themselves do; code run without them (the debugger switched off) is not
  // the stopped command.
  const bool unwinding = engine.unwinding && hooksIn;
  const bool ours = views.dialog && (unwinding || hooksRunTheCommand(engine.state) || pauseAhead);
  if (!ours) {
    if (previousHook) previousHook();
    return;
  }
  if (unwinding) {
    lua_interrupt();   // the next safe point raises again, as every hook event does
    lua_error(nullptr);
  }
  if (utlRunTakeStop()) dbgSetState(Stopping);   // Esc in the console's command line
  int line = 0, level = -1;
  if (pauseAhead && ++unansweredPolls >= 2 && engine.state == Paused &&
      (level = innermostLuaLevel(&line)) >= 0) {
    unansweredPolls = 0;
    dbgPauseLoop(level, line);
  } else if (engine.state != Stopping) {
    dbgLoopStepInHook();
  }
  if (engine.state == Stopping) dbgStopCommand();
}

}  // namespace

void dbgInstallInterrupt() {
  if (installed) return;   // stays for the life of the process, inert without a window
  previousHook = lua_setinterrupthook(debuggerInterruptHook);
  installed = true;
}
