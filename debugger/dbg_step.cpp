// Stepping: the step settings of the window and the line counting that the
// hooks drive while the debugger is Stepping.
#include <cstdio>

#include "dbg_state.h"

void dbgStepReset() {
  dbgLineCount = 0;
  if (dbgStepMode == Out) {
    dbgCounting = 0;
    dbgMarkDepth = dbgStackDepth();
  } else {
    dbgCounting = 1;
    dbgMarkDepth = 0;
  }
}

void dbgStepLine() {
  if (dbgStepMode == Lines) {
    if (dbgStepFunction == Into || dbgCounting == 1) {
      dbgLineCount += 1;
      if (dbgLineCount == dbgLinesPerStep) {
        dbgSetState(Paused);
        dbgLineCount = 0;
      }
    }
    return;
  }
  if (dbgCounting == 1) {
    int depth = dbgStackDepth();
    dbgSetState(Paused);
    dbgCounting = 0;
    dbgMarkDepth = depth;
  }
}

void dbgStepCall(int depth) {
  if (dbgStepMode == Lines && dbgStepFunction == Over && dbgMarkDepth == 0) {
    dbgCounting = 0;
    dbgMarkDepth = depth;
  }
}

void dbgStepReturn(int depth) {
  bool marks = dbgStepMode == Out || (dbgStepMode == Lines && dbgStepFunction == Over);
  if (marks && dbgMarkDepth == depth) {
    dbgCounting = 1;
    dbgMarkDepth = 0;
  }
}

// The radio groups report the toggle switched off too; only the one switched
// on (state 1) changes the setting.

int luaDebugStepInto(TrovaHandle *, int state) {
  if (state == 1) dbgStepFunction = Into;
  return TROVA_DEFAULT;
}

int luaDebugStepOver(TrovaHandle *, int state) {
  if (state == 1) dbgStepFunction = Over;
  return TROVA_DEFAULT;
}

int luaDebugStepOut(TrovaHandle *, int state) {
  if (state != 1 || dbgStepMode == Out) return TROVA_DEFAULT;
  dbgStepMode = Out;
  dbgLineCount = 0;
  dbgCounting = 0;
  dbgMarkDepth = dbgStackDepth();
  return TROVA_DEFAULT;
}

int luaDebugStepLines(TrovaHandle *, int state) {
  if (state != 1 || dbgStepMode == Lines) return TROVA_DEFAULT;
  dbgStepMode = Lines;
  dbgLineCount = 0;
  dbgCounting = 1;
  dbgMarkDepth = 0;
  return TROVA_DEFAULT;
}

int luaDebugStepLinesNum(TrovaHandle *, int, char *after) {
  int n = 0;
  if (!after || std::sscanf(after, "%d", &n) != 1) n = 0;
  if (n > 0 && n != dbgLinesPerStep) {
    dbgLinesPerStep = n;
    dbgLineCount = 0;
  }
  return TROVA_DEFAULT;
}
