// Stepping: the step settings of the window and the line counting that the
// hooks drive while the debugger is Stepping.
#include <cstdio>

#include "dbg_state.h"

using namespace dbg;
using enum dbg::StepMode;
using enum dbg::StepFunction;

// Decides when a stepping program pauses. Line events reach dbgStepLine, which pauses after a
// number of lines or, in Out mode, at the first line after the marked function has returned; call
// and return events switch counting off and on by stack depth. All of it works on the shared
// stepping struct, where markDepth 0 means that no return is awaited. The toggles change the
// settings, and dbgStepOnce overrides them until dbgStepRestore.
void dbgStepReset() {
  stepping.lineCount = 0;
  if (stepping.mode == Out) {
    stepping.counting = false;
    stepping.markDepth = dbgStackDepth();
  } else {
    stepping.counting = true;
    stepping.markDepth = 0;
  }
}

void dbgStepLine() {
  if (stepping.mode == Lines) {
    if (stepping.function == Into || stepping.counting) {
      stepping.lineCount += 1;
      // The test is for equality, so luaDebugStepLinesNum zeroes the count when the limit changes:
      // a count of 4 would run past a new limit of 2.
      if (stepping.lineCount == stepping.linesPerStep) {
        dbgSetState(State::Paused);
        stepping.lineCount = 0;
      }
    }
    return;
  }
  if (stepping.counting) {
    int depth = dbgStackDepth();
    dbgSetState(State::Paused);
    stepping.counting = false;
    // Marks the function paused in, so that the next Out step waits for its return.
    stepping.markDepth = depth;
  }
}

void dbgStepCall(int depth) {
  // Only the outermost call is marked: with a call at depth 3 marked, one at depth 4 leaves the
  // mark alone, and the return at depth 3 resumes counting.
  if (stepping.mode == Lines && stepping.function == Over && stepping.markDepth == 0) {
    stepping.counting = false;
    stepping.markDepth = depth;
  }
}

void dbgStepReturn(int depth) {
  bool marks = stepping.mode == Out || (stepping.mode == Lines && stepping.function == Over);
  if (marks && stepping.markDepth == depth) {
    stepping.counting = true;
    stepping.markDepth = 0;
  }
}

void dbgStepOnce(StepMode mode, StepFunction function) {
  // A second override before the restore must not save the first one's values as the user's
  // settings.
  if (!stepping.overridden) {
    stepping.savedMode = stepping.mode;
    stepping.savedFunction = stepping.function;
    stepping.savedLinesPerStep = stepping.linesPerStep;
    stepping.overridden = true;
  }
  stepping.mode = mode;
  stepping.function = function;
  stepping.linesPerStep = 1;
  dbgSetState(State::Stepping);
}

void dbgStepRestore() {
  if (!stepping.overridden) return;
  stepping.overridden = false;
  stepping.mode = stepping.savedMode;
  stepping.function = stepping.savedFunction;
  stepping.linesPerStep = stepping.savedLinesPerStep;
}

// The radio groups report the toggle switched off too; only the one switched
// on (state 1) changes the setting.

int luaDebugStepInto(TrovaHandle *, int state) {
  if (state == 1) stepping.function = Into;
  return TROVA_DEFAULT;
}

int luaDebugStepOver(TrovaHandle *, int state) {
  if (state == 1) stepping.function = Over;
  return TROVA_DEFAULT;
}

int luaDebugStepOut(TrovaHandle *, int state) {
  if (state != 1 || stepping.mode == Out) return TROVA_DEFAULT;
  stepping.mode = Out;
  stepping.lineCount = 0;
  stepping.counting = false;
  stepping.markDepth = dbgStackDepth();
  return TROVA_DEFAULT;
}

int luaDebugStepLines(TrovaHandle *, int state) {
  if (state != 1 || stepping.mode == Lines) return TROVA_DEFAULT;
  stepping.mode = Lines;
  stepping.lineCount = 0;
  stepping.counting = true;
  stepping.markDepth = 0;
  return TROVA_DEFAULT;
}

int luaDebugStepLinesNum(TrovaHandle *, int, char *after) {
  int n = 0;
  if (!after || std::sscanf(after, "%d", &n) != 1) n = 0;
  if (n > 0 && n != stepping.linesPerStep) {
    stepping.linesPerStep = n;
    stepping.lineCount = 0;
  }
  return TROVA_DEFAULT;
}
