// Break on Error: with the check box on and a command under the debugger, an
// error raised with a message pauses at the line that raised it, before the
// error method reports it and before anything is unwound, so the call stack
// and the locals of every level are those of the failure. Play (or Step) lets
// the error take its normal course afterwards.
#include <string>

#include "dbg_guards.h"
#include "dbg_state.h"

using namespace dbg;
using enum dbg::State;

namespace {

// Whether an error now is one of the command under the debugger: not one
// raised inside a pause (a command typed meanwhile, Set...), during a stop's
// unwinding, or by the debugger's own evaluations.
bool commandRuns() {
  if (!views.dialog || engine.unwinding || engine.quietEvaluations > 0) return false;
  return engine.state == Active || engine.state == Running || engine.state == Stepping;
}

// The innermost level that runs Lua code at a known line: the function that
// called error() or the C function that failed, or the one whose operation
// failed. -1 when none (a syntax error of a chunk being compiled).
int raisingLevel(int *line) {
  for (int level = 0;; ++level) {
    LuaBlock block;
    lua_Function func = lua_stackedfunction(level);
    if (func == LUA_NOOBJECT) return -1;
    int current = lua_currentline(func);
    if (current > 0) {
      *line = current;
      return level;
    }
  }
}

}  // namespace

void dbgErrorHook(const char *message) {
  if (!engine.breakOnError || !commandRuns()) return;
  // "Skip Caught": an error that a dostring or dofile inside the command
  // will catch goes its way without a pause.
  if (engine.skipCaughtErrors && dbgErrorEndsCommand() == 0) return;
  int line = 0;
  const int level = raisingLevel(&line);
  if (level < 0) return;
  dbgSetState(Paused);
  dbgPauseLoop(level, line, std::string("Error: ") + (message ? message : ""));
  // Stop (or a close request) ends the command here; the error's own report
  // is not given, as for a stop at any other line.
  if (engine.state == Stopping) dbgStopCommand();
}

int luaDebugBreakOnError(TrovaHandle *, int state) {
  engine.breakOnError = state == 1;
  return TROVA_DEFAULT;
}

int luaDebugSkipCaught(TrovaHandle *, int state) {
  engine.skipCaughtErrors = state == 1;
  return TROVA_DEFAULT;
}
