// The "Lua Debug" window: its element tree, its actions and the exported
// create, show, hide and kill functions.
#include <cstdlib>

#include "dbg_state.h"

namespace {

TrovaHandle *withAttributes(TrovaHandle *h, const char *first, const char *second = nullptr) {
  TrovaSetAttributes(h, first);
  if (second) TrovaSetAttributes(h, second);
  return h;
}

// The toolkit takes every callback form under one pointer type; the detour
// through void (*)(void) is the documented way to convert between them.
template <typename F>
TrovaCallback asCallback(F *f) {
  return reinterpret_cast<TrovaCallback>(reinterpret_cast<void (*)(void)>(f));
}

void registerActions() {
  struct Action {
    const char *name;
    TrovaCallback function;
  };
  const Action actions[] = {
    {"luaDebugClose", luaDebugClose},
    {"luaDebugPrintLevel", luaDebugPrintLevel},
    {"luaDebugPrintStack", luaDebugPrintStack},
    {"luaDebugBreakAtCaretLine", luaDebugBreakAtCaretLine},
    {"luaDebugCurLine", luaDebugCurLine},
    {"luaDebugActive", asCallback(luaDebugActive)},
    {"luaDebugAnimateDelayDlg", luaDebugAnimateDelayDlg},
    {"luaDebugStop", luaDebugStop},
    {"luaDebugStep", luaDebugStep},
    {"luaDebugPlay", luaDebugPlay},
    {"luaDebugPause", luaDebugPause},
    {"luaDebugStepLinesNum", asCallback(luaDebugStepLinesNum)},
    {"luaDebugStepLines", asCallback(luaDebugStepLines)},
    {"luaDebugStepOut", asCallback(luaDebugStepOut)},
    {"luaDebugStepInto", asCallback(luaDebugStepInto)},
    {"luaDebugStepOver", asCallback(luaDebugStepOver)},
    {"luaDebugSelectFunc", asCallback(luaDebugSelectFunc)},
    {"luaDebugPrintLocal", luaDebugPrintLocal},
    {"luaDebugSetLocal", luaDebugSetLocal},
    {"luaDebugRemoveAllBreaks", luaDebugRemoveAllBreaks},
    {"luaDebugRemoveBreakDlg", luaDebugRemoveBreakDlg},
    {"luaDebugAddBreakDlg", luaDebugAddBreakDlg},
    {"luaDebugBreakpoints", luaDebugBreakpoints},
  };
  for (const Action &a : actions) TrovaSetFunction(a.name, a.function);
}

TrovaHandle *headerRow() {
  TrovaHandle *logo = withAttributes(TrovaLabel(""), "IMAGE=LuaButton");
  TrovaHandle *gap = withAttributes(TrovaFill(), "EXPAND=NO, SIZE=10");
  dbgActiveToggle = TrovaToggle("Active", "luaDebugActive");
  return withAttributes(TrovaHbox(logo, gap, dbgActiveToggle, nullptr),
                        "ALIGNMENT=ACENTER", "MARGIN=4x4, GAP=8");
}

TrovaHandle *controlFrame() {
  dbgStopButton = withAttributes(TrovaButton("", "luaDebugStop"),
      "TIP=\"Stops the execution.\", IMAGE=utlStopButton, IMINACTIVE=utlStopButtonGray, ACTIVE=NO");
  dbgPauseButton = withAttributes(TrovaButton("", "luaDebugPause"),
      "TIP=\"Pauses the execution.\", IMAGE=utlPauseButton, IMINACTIVE=utlPauseButtonGray, ACTIVE=NO");
  dbgPlayButton = withAttributes(TrovaButton("", "luaDebugPlay"),
      "TIP=\"Continues the execution.\", IMAGE=utlPlayButton, IMINACTIVE=utlPlayButtonGray, ACTIVE=NO");
  dbgStepButton = withAttributes(TrovaButton("", "luaDebugStep"),
      "TIP=\"Executes one or more steps of the execution.\", IMAGE=utlStepButton, "
      "IMINACTIVE=utlStepButtonGray, ACTIVE=NO");
  TrovaHandle *buttons = withAttributes(
      TrovaHbox(dbgStopButton, dbgPauseButton, dbgPlayButton, dbgStepButton, nullptr), "GAP=0");
  return withAttributes(TrovaFrame(TrovaVbox(TrovaFill(), buttons, TrovaFill(), nullptr)),
                        "TITLE=\"Control:\"");
}

TrovaHandle *stepModeFrame() {
  TrovaHandle *lines = TrovaToggle("Lines:", "luaDebugStepLines");
  TrovaHandle *number = withAttributes(TrovaText("luaDebugStepLinesNum"),
                                       "SIZE=40, VALUE=1, MASK=#####");
  TrovaHandle *linesRow = withAttributes(TrovaHbox(lines, number, nullptr),
                                         "MARGIN=0x0, ALIGNMENT=ACENTER");
  TrovaHandle *out = TrovaToggle("Out", "luaDebugStepOut");
  TrovaHandle *radio = TrovaRadio(TrovaVbox(TrovaFill(), linesRow, out, TrovaFill(), nullptr));
  return withAttributes(TrovaFrame(radio), "MARGIN=0x0, TITLE=\"Step Mode:\"");
}

TrovaHandle *stepFunctionFrame() {
  TrovaHandle *into = TrovaToggle("Into", "luaDebugStepInto");
  TrovaHandle *over = TrovaToggle("Over", "luaDebugStepOver");
  TrovaHandle *radio = TrovaRadio(TrovaVbox(TrovaFill(), into, over, TrovaFill(), nullptr));
  return withAttributes(TrovaFrame(radio), "SIZE=70x, GAP=10, TITLE=\"Step Function:\"");
}

TrovaHandle *optionsColumn() {
  TrovaHandle *delay = withAttributes(TrovaButton("Animate Delay...", "luaDebugAnimateDelayDlg"),
      "TIP=\"Sets the time delay between each line hook.\", SIZE=70x");
  TrovaHandle *gap = withAttributes(TrovaFill(), "EXPAND=NO, SIZE=7");
  TrovaHandle *breaks = withAttributes(TrovaButton("Breakpoints >>", "luaDebugBreakpoints"),
      "TIP=\"Add/Remove breakpoints.\", SIZE=70x");
  return withAttributes(TrovaVbox(delay, gap, breaks, nullptr), "MARGIN=4x8, GAP=0");
}

TrovaHandle *controlRow() {
  return withAttributes(TrovaHbox(controlFrame(), stepModeFrame(), stepFunctionFrame(),
                                  optionsColumn(), nullptr),
                        "MARGIN=4x4, GAP=8");
}

TrovaHandle *sourceFrame() {
  dbgFileLabel = withAttributes(TrovaLabel("[  ]"), "EXPAND=HORIZONTAL");
  dbgCurLineButton = withAttributes(TrovaButton("->", "luaDebugCurLine"),
      "FONT=COURIER_BOLD_10, SIZE=12x15, TIP=\"Shows the current line. Ctrl+L\", ACTIVE=NO");
  dbgBreakButton = withAttributes(TrovaButton("B", "luaDebugBreakAtCaretLine"),
      "FONT=COURIER_BOLD_10, SIZE=12x15, TIP=\"Toggle breakpoint at the current line. Ctrl+B\", "
      "ACTIVE=NO");
  TrovaHandle *bar = withAttributes(TrovaHbox(dbgFileLabel, dbgCurLineButton, dbgBreakButton, nullptr),
                                    "ALIGNMENT=ACENTER");
  dbgSourceView = withAttributes(TrovaMultiLine("do_nothing"),
      "EXPAND=YES, BGCOLOR=\"224 224 224\", FONT=COURIER_NORMAL_12");
  return withAttributes(TrovaFrame(TrovaVbox(bar, dbgSourceView, nullptr)), "TITLE=Source:");
}

TrovaHandle *stackFrame() {
  dbgStackList = withAttributes(TrovaList("luaDebugSelectFunc"),
                                "SIZE=50x, EXPAND=VERTICAL, FONT=COURIER_NORMAL_12");
  dbgPrintLevelButton = withAttributes(TrovaButton("Print", "luaDebugPrintLevel"),
      "TIP=\"Prints information about the selected call stack level.\", ACTIVE=NO, SIZE=35x");
  dbgPrintStackButton = withAttributes(TrovaButton("Print All", "luaDebugPrintStack"),
      "TIP=\"Prints information about all the stack levels.\", ACTIVE=NO, SIZE=35x");
  TrovaHandle *buttons = TrovaVbox(dbgPrintLevelButton, dbgPrintStackButton, nullptr);
  return withAttributes(TrovaFrame(TrovaHbox(dbgStackList, buttons, nullptr)),
                        "TITLE=\"Call Stack:\"", "MARGIN=4x4, GAP=8");
}

TrovaHandle *localsFrame() {
  dbgLocalsList = withAttributes(TrovaList("donothing"),
                                 "SIZE=50x, EXPAND=VERTICAL, FONT=COURIER_NORMAL_12");
  dbgPrintLocalButton = withAttributes(TrovaButton("Print", "luaDebugPrintLocal"),
                                       "ACTIVE=NO, SIZE=35x");
  dbgSetLocalButton = withAttributes(TrovaButton("Set...", "luaDebugSetLocal"), "ACTIVE=NO, SIZE=35x");
  TrovaHandle *buttons = TrovaVbox(dbgPrintLocalButton, dbgSetLocalButton, nullptr);
  return withAttributes(TrovaFrame(TrovaHbox(dbgLocalsList, buttons, nullptr)),
                        "TITLE=\"Local Watch:\"", "MARGIN=4x4, GAP=8");
}

TrovaHandle *viewsRow() {
  TrovaHandle *right = withAttributes(TrovaVbox(stackFrame(), localsFrame(), nullptr), "MARGIN=0x0");
  return withAttributes(TrovaHbox(sourceFrame(), right, nullptr), "MARGIN=4x4, GAP=8");
}

// The method found in front of ours when it was first installed; it outlives
// the window because our method stays installed after luaDebugKill.
lua_CFunction chainedMethod;
int chainedRef = -1;

// The Lua global ldShow: luaDebugShow with the type of a Lua C function.
void ldShow() { luaDebugShow(); }

// Puts dbgErrorMethod in front of the method in place and keeps that one.
void installErrorMethod() {
  lua_beginblock();
  lua_pushcclosure(dbgErrorMethod, 0);
  lua_Object previous = lua_seterrormethod();
  lua_CFunction method = lua_getcfunction(previous);
  if (method == dbgErrorMethod) {
    // A window made again after luaDebugKill: our method is already in front
    // of the console's; chaining to itself would recurse at every error.
    dbgPrevErrorMethod = chainedMethod;
    dbgPrevErrorRef = chainedRef;
  } else {
    dbgPrevErrorMethod = method;
    if (!method && lua_isfunction(previous)) {
      lua_pushobject(previous);
      dbgPrevErrorRef = lua_ref(1);
    }
    chainedMethod = dbgPrevErrorMethod;
    chainedRef = dbgPrevErrorRef;
  }
  lua_endblock();
}

}  // namespace

int luaDebugClose(TrovaHandle *) { return dbgCloseResult; }

void luaDebugCreate(const char *parentName, int closeResult) {
  dbgClearState();
  dbgLinesPerStep = 1;
  dbgCloseResult = closeResult;
  dbgShownSource = utlStrDup("");
  dbgCurrentFile = utlStrDup("");

  registerActions();
  dbgDialog = TrovaDialog(TrovaVbox(headerRow(), controlRow(), viewsRow(), nullptr));
  // A copy: the caller's text need not outlive the window.
  if (parentName) TrovaStoreAttribute(dbgDialog, "PARENTDIALOG", parentName);
  TrovaSetAttribute(dbgDialog, "CLOSE_CB", "luaDebugClose");
  TrovaSetAttribute(dbgDialog, "TITLE", "Lua Debug (Inactive)");
  TrovaSetAttribute(dbgDialog, "K_cL", "luaDebugCurLine");
  TrovaSetAttribute(dbgDialog, "K_cB", "luaDebugBreakAtCaretLine");
  TrovaSetAttribute(dbgDialog, "SIZE", "400x250");
  TrovaSetAttribute(dbgDialog, "ICON", "LuaIcon");
  TrovaSetAttribute(dbgSourceView, "READONLY", "YES");
  TrovaSetHandle("luaDebug", dbgDialog);

  lua_pushcclosure(ldShow, 0);
  lua_setglobal("ldShow");

  TrovaShowXY(dbgDialog, 150, 180);

  installErrorMethod();
}

int luaDebugShow(void) {
  TrovaShow(dbgDialog);
  lua_setdebug(1);
  return TROVA_DEFAULT;
}

int luaDebugHide(void) {
  TrovaHide(dbgDialog);
  lua_setdebug(0);
  return TROVA_DEFAULT;
}

void luaDebugKill(void) {
  if (!dbgDialog) return;  // killed already
  dbgForgetCachedSource();
  free(dbgCurrentFile);
  dbgCurrentFile = nullptr;
  free(dbgShownSource);
  dbgShownSource = nullptr;
  dbgFreeBreaks();
  lua_setdebug(0);
  TrovaDestroy(dbgDialog);
  dbgDialog = nullptr;
}
