// The one instance of the debugger's module variables.
#include <cstring>

#include "dbg_state.h"

int dbgState;
int dbgAnimateDelay;
int dbgUnwinding;
lua_CFunction dbgPrevErrorMethod;
int dbgPrevErrorRef = -1;
char *dbgCurrentFile;
const char *dbgCachedSource;
int dbgCachedRef = -1;
int dbgLevelChanged = 1;

int dbgStepMode;
int dbgStepFunction;
int dbgLinesPerStep;
int dbgLineCount;
int dbgCounting;
int dbgMarkDepth;

dbgBreakSlot dbgBreakTable[dbgBreakLines];
int dbgBreakCount;

TrovaHandle *dbgDialog;
TrovaHandle *dbgStopButton, *dbgPauseButton, *dbgPlayButton, *dbgStepButton;
TrovaHandle *dbgCurLineButton, *dbgBreakButton, *dbgActiveToggle;
TrovaHandle *dbgSourceView, *dbgFileLabel;
TrovaHandle *dbgStackList, *dbgPrintLevelButton, *dbgPrintStackButton;
TrovaHandle *dbgLocalsList, *dbgPrintLocalButton, *dbgSetLocalButton;
int dbgCloseResult;
char *dbgShownSource;
int dbgShownDepth;

void dbgClearState() {
  dbgState = Inactive;
  dbgAnimateDelay = 0;
  dbgUnwinding = 0;
  dbgPrevErrorMethod = nullptr;
  dbgPrevErrorRef = -1;
  dbgCurrentFile = nullptr;
  dbgCachedSource = nullptr;
  dbgCachedRef = -1;
  dbgLevelChanged = 1;

  dbgStepMode = Lines;
  dbgStepFunction = Into;
  dbgLinesPerStep = 0;
  dbgLineCount = 0;
  dbgCounting = 0;
  dbgMarkDepth = 0;

  std::memset(dbgBreakTable, 0, sizeof dbgBreakTable);
  dbgBreakCount = 0;

  dbgDialog = nullptr;
  dbgStopButton = dbgPauseButton = dbgPlayButton = dbgStepButton = nullptr;
  dbgCurLineButton = dbgBreakButton = dbgActiveToggle = nullptr;
  dbgSourceView = dbgFileLabel = nullptr;
  dbgStackList = dbgPrintLevelButton = dbgPrintStackButton = nullptr;
  dbgLocalsList = dbgPrintLocalButton = dbgSetLocalButton = nullptr;
  dbgCloseResult = 0;
  dbgShownSource = nullptr;
  dbgShownDepth = 0;
}
