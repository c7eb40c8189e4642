// The "Lua Debug" window: its element tree, its actions and the exported
// create, show, hide and kill functions.
#include <cstdlib>

#include "dbg_guards.h"
#include "dbg_state.h"

using namespace dbg;

namespace {

// Builds the debugger window and ties it to the interpreter. luaDebugCreate registers the actions
// by name, builds the rows of elements from the small frame functions, shows the dialog and then
// installs the error method, the error hook and the interrupt hook. The frame functions store
// handles in the shared views for later use, and withAttributes returns its handle so that an
// element can be made and set up in one expression. Showing and hiding also switch Lua's debug
// information on and off. luaDebugKill drops the source and the breakpoints and destroys the
// dialog, after which luaDebugCreate may run again.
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

// Elements and keys refer to their actions by these names as strings, so a name changed here must
// change in the frame functions and in luaDebugCreate too; the compiler does not notice a
// mismatch.
void registerActions() {
  struct Action {
    const char *name;
    TrovaCallback function;
  };
  // Functions that take more than the handle, such as a toggle's state or the text after an edit,
  // do not have the type TrovaCallback and need asCallback; the toolkit must still call them with
  // their real arguments.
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
    {"luaDebugBreakOnError", asCallback(luaDebugBreakOnError)},
    {"luaDebugSkipCaught", asCallback(luaDebugSkipCaught)},
    {"luaDebugConditionDlg", luaDebugConditionDlg},
    {"luaDebugListingMenu", asCallback(luaDebugListingMenu)},
    {"luaDebugRunToCursor", luaDebugRunToCursor},
    {"luaDebugAddWatch", luaDebugAddWatch},
    {"luaDebugEditWatch", luaDebugEditWatch},
    {"luaDebugRemoveWatch", luaDebugRemoveWatch},
  };
  for (const Action &a : actions) TrovaSetFunction(a.name, a.function);
}

TrovaHandle *headerRow() {
  TrovaHandle *logo = withAttributes(TrovaLabel(""), "IMAGE=LuaButton");
  TrovaHandle *gap = withAttributes(TrovaFill(), "EXPAND=NO, SIZE=10");
  views.activeToggle = TrovaToggle("Active", "luaDebugActive");
  views.breakOnErrorToggle = withAttributes(TrovaToggle("Break on Error", "luaDebugBreakOnError"),
      "TIP=\"Pauses at the line that raises an error, before the error is reported.\"");
  TrovaHandle *skipCaught = withAttributes(TrovaToggle("Skip Caught", "luaDebugSkipCaught"),
      "TIP=\"Break on Error passes over errors that a dostring or dofile inside the command catches.\"");
  // The nullptr ends the list of children, whose number the call does not give otherwise; each box
  // in the functions below needs one too.
  return withAttributes(TrovaHbox(logo, gap, views.activeToggle, views.breakOnErrorToggle, skipCaught, nullptr),
                        "ALIGNMENT=ACENTER", "MARGIN=4x4, GAP=8");
}

// The four buttons start inactive, in keeping with the window's first title, "Lua Debug
// (Inactive)". IMINACTIVE names the image for that state. The fills above and below keep the
// buttons in the middle of the frame.
TrovaHandle *controlFrame() {
  views.stopButton = withAttributes(TrovaButton("", "luaDebugStop"),
      "TIP=\"Stops the execution. Shift+F5\", IMAGE=utlStopButton, IMINACTIVE=utlStopButtonGray, ACTIVE=NO");
  views.pauseButton = withAttributes(TrovaButton("", "luaDebugPause"),
      "TIP=\"Pauses the execution. F6\", IMAGE=utlPauseButton, IMINACTIVE=utlPauseButtonGray, ACTIVE=NO");
  views.playButton = withAttributes(TrovaButton("", "luaDebugPlay"),
      "TIP=\"Continues the execution. F5\", IMAGE=utlPlayButton, IMINACTIVE=utlPlayButtonGray, ACTIVE=NO");
  views.stepButton = withAttributes(TrovaButton("", "luaDebugStep"),
      "TIP=\"Executes one or more steps of the execution. F10 Over, F11 Into, Shift+F11 Out\", IMAGE=utlStepButton, "
      "IMINACTIVE=utlStepButtonGray, ACTIVE=NO");
  TrovaHandle *buttons = withAttributes(
      TrovaHbox(views.stopButton, views.pauseButton, views.playButton, views.stepButton, nullptr), "GAP=0");
  return withAttributes(TrovaFrame(TrovaVbox(TrovaFill(), buttons, TrovaFill(), nullptr)),
                        "TITLE=\"Control:\"");
}

// Lines and Out share one radio, so only one of them is on; their handlers ignore the report of
// the toggle switched off. The number's VALUE=1 must match the linesPerStep that luaDebugCreate
// sets, or the field would show another count than the one in use.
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

// The choice matters only in Lines mode: dbgStepLine, dbgStepCall and dbgStepReturn do not look at
// stepping.function when the mode is Out.
TrovaHandle *stepFunctionFrame() {
  TrovaHandle *into = TrovaToggle("Into", "luaDebugStepInto");
  TrovaHandle *over = TrovaToggle("Over", "luaDebugStepOver");
  TrovaHandle *radio = TrovaRadio(TrovaVbox(TrovaFill(), into, over, TrovaFill(), nullptr));
  return withAttributes(TrovaFrame(radio), "SIZE=70x, GAP=10, TITLE=\"Step Function:\"");
}

// Both buttons start active, unlike the control buttons, so the delay and the breakpoints can be
// reached before anything runs. Their handles are not kept in views.
TrovaHandle *optionsColumn() {
  TrovaHandle *delay = withAttributes(TrovaButton("Animate Delay...", "luaDebugAnimateDelayDlg"),
      "TIP=\"Sets the time delay between each line hook.\", SIZE=70x");
  TrovaHandle *gap = withAttributes(TrovaFill(), "EXPAND=NO, SIZE=7");
  TrovaHandle *breaks = withAttributes(TrovaButton("Breakpoints >>", "luaDebugBreakpoints"),
      "TIP=\"Add/Remove breakpoints.\", SIZE=70x");
  return withAttributes(TrovaVbox(delay, gap, breaks, nullptr), "MARGIN=4x8, GAP=0");
}

TrovaHandle *controlRow() {
  // C++ does not fix the order in which these argument calls run, so no frame function may rely on
  // a handle that another one stores.
  return withAttributes(TrovaHbox(controlFrame(), stepModeFrame(), stepFunctionFrame(),
                                  optionsColumn(), nullptr),
                        "MARGIN=4x4, GAP=8");
}

TrovaHandle *sourceFrame() {
  views.fileLabel = withAttributes(TrovaLabel("[  ]"), "EXPAND=HORIZONTAL");
  views.curLineButton = withAttributes(TrovaButton("->", "luaDebugCurLine"),
      "FONT=COURIER_BOLD_10, SIZE=12x15, TIP=\"Shows the current line. Ctrl+L\", ACTIVE=NO");
  views.breakButton = withAttributes(TrovaButton("B", "luaDebugBreakAtCaretLine"),
      "FONT=COURIER_BOLD_10, SIZE=12x15, TIP=\"Toggle breakpoint at the current line. Ctrl+B, F9\", "
      "ACTIVE=NO");
  views.runToButton = withAttributes(TrovaButton("->|", "luaDebugRunToCursor"),
      "FONT=COURIER_BOLD_10, SIZE=18x15, TIP=\"Runs to the line with the caret. Ctrl+F10\", ACTIVE=NO");
  TrovaHandle *bar = withAttributes(
      TrovaHbox(views.fileLabel, views.curLineButton, views.breakButton, views.runToButton, nullptr),
                                    "ALIGNMENT=ACENTER");
  views.sourceView = withAttributes(TrovaMultiLine("do_nothing"),
      "EXPAND=YES, BGCOLOR=\"224 224 224\", FONT=COURIER_NORMAL_12");
  views.errorLabel = withAttributes(TrovaLabel(""), "EXPAND=HORIZONTAL, FGCOLOR=\"170 0 0\", VISIBLE=NO");
  return withAttributes(TrovaFrame(TrovaVbox(bar, views.errorLabel, views.sourceView, nullptr)),
                        "TITLE=Source:");
}

TrovaHandle *stackFrame() {
  views.stackList = withAttributes(TrovaList("luaDebugSelectFunc"),
                                "SIZE=50x, EXPAND=VERTICAL, FONT=COURIER_NORMAL_12");
  views.printLevelButton = withAttributes(TrovaButton("Print", "luaDebugPrintLevel"),
      "TIP=\"Prints information about the selected call stack level.\", ACTIVE=NO, SIZE=35x");
  views.printStackButton = withAttributes(TrovaButton("Print All", "luaDebugPrintStack"),
      "TIP=\"Prints information about all the stack levels.\", ACTIVE=NO, SIZE=35x");
  TrovaHandle *buttons = TrovaVbox(views.printLevelButton, views.printStackButton, nullptr);
  return withAttributes(TrovaFrame(TrovaHbox(views.stackList, buttons, nullptr)),
                        "TITLE=\"Call Stack:\"", "MARGIN=4x4, GAP=8");
}

TrovaHandle *localsFrame() {
  views.localsList = withAttributes(TrovaList("donothing"),
                                 "SIZE=50x, EXPAND=VERTICAL, FONT=COURIER_NORMAL_12");
  views.printLocalButton = withAttributes(TrovaButton("Print", "luaDebugPrintLocal"),
                                       "ACTIVE=NO, SIZE=35x");
  views.setLocalButton = withAttributes(TrovaButton("Set...", "luaDebugSetLocal"), "ACTIVE=NO, SIZE=35x");
  TrovaHandle *buttons = TrovaVbox(views.printLocalButton, views.setLocalButton, nullptr);
  return withAttributes(TrovaFrame(TrovaHbox(views.localsList, buttons, nullptr)),
                        "TITLE=\"Local Watch:\"", "MARGIN=4x4, GAP=8");
}

// Add starts active because an expression may be entered at any time; it is shown without a value
// until a pause. Edit and Remove wait for showButtons, which turns them on once the list has an
// entry.
TrovaHandle *watchFrame() {
  views.watchList = withAttributes(TrovaList("donothing"), "SIZE=50x, EXPAND=YES, FONT=COURIER_NORMAL_12");
  views.addWatchButton = withAttributes(TrovaButton("Add...", "luaDebugAddWatch"),
      "TIP=\"Adds an expression evaluated at every pause.\", SIZE=35x");
  views.editWatchButton = withAttributes(TrovaButton("Edit...", "luaDebugEditWatch"), "ACTIVE=NO, SIZE=35x");
  views.removeWatchButton = withAttributes(TrovaButton("Remove", "luaDebugRemoveWatch"), "ACTIVE=NO, SIZE=35x");
  TrovaHandle *buttons = TrovaVbox(views.addWatchButton, views.editWatchButton, views.removeWatchButton, nullptr);
  return withAttributes(TrovaFrame(TrovaHbox(views.watchList, buttons, nullptr)), "TITLE=\"Watch:\"",
                        "MARGIN=4x4, GAP=8");
}

TrovaHandle *viewsRow() {
  TrovaHandle *right = withAttributes(TrovaVbox(stackFrame(), localsFrame(), watchFrame(), nullptr), "MARGIN=0x0");
  return withAttributes(TrovaHbox(sourceFrame(), right, nullptr), "MARGIN=4x4, GAP=8");
}

// The method found in front of ours when it was first installed; it outlives
// the window because our method stays installed after luaDebugKill.
lua_CFunction chainedMethod;
// A lua_ref to the method found when that was a Lua function; a C function is kept in
// chainedMethod instead.
int chainedRef = -1;

// The Lua global ldShow: luaDebugShow with the type of a Lua C function.
void ldShow() { luaDebugShow(); }

// Puts dbgErrorMethod in front of the method in place and keeps that one.
void installErrorMethod() {
  LuaBlock block;
  lua_pushcclosure(dbgErrorMethod, 0);
  // lua_seterrormethod takes the pushed closure and returns the method it replaces, so installing
  // ours and reading the old one are a single step.
  lua_Object previous = lua_seterrormethod();
  lua_CFunction method = lua_getcfunction(previous);
  if (method == dbgErrorMethod) {
    // A window made again after luaDebugKill: our method is already in front
    // of the console's; chaining to itself would recurse at every error.
    engine.prevErrorMethod = chainedMethod;
    engine.prevErrorRef = chainedRef;
  } else {
    engine.prevErrorMethod = method;
    // lua_getcfunction gives null for a method written in Lua. That one is kept by a locked
    // reference, which stops the collector from freeing it; a C function needs only its pointer.
    if (!method && lua_isfunction(previous)) {
      lua_pushobject(previous);
      engine.prevErrorRef = lua_ref(1);
    }
    // Kept outside engine for the next luaDebugCreate, which finds dbgErrorMethod in place and can
    // no longer read the older method from Lua.
    chainedMethod = engine.prevErrorMethod;
    chainedRef = engine.prevErrorRef;
  }
}

}  // namespace

// A close that ends the program first offers to save the notepad's changes.
int luaDebugClose(TrovaHandle *) { return luaNotepadConfirmClose(views.closeResult); }

// The console has to exist already: its error method is the one to chain to, and its window is the
// parent that session::open names. Debug information is not switched on here; session::open does
// that before any chunk is compiled.
void luaDebugCreate(const char *parentName, int closeResult) {
  dbgClearState();
  // dbgStepLine compares the count after adding 1, so a limit of 0 would never be met and stepping
  // by lines would not pause.
  stepping.linesPerStep = 1;
  views.closeResult = closeResult;

  registerActions();
  views.dialog = TrovaDialog(TrovaVbox(headerRow(), controlRow(), viewsRow(), nullptr));
  // A copy: the caller's text need not outlive the window.
  if (parentName) TrovaStoreAttribute(views.dialog, "PARENTDIALOG", parentName);
  TrovaSetAttribute(views.dialog, "CLOSE_CB", "luaDebugClose");
  TrovaSetAttribute(views.dialog, "TITLE", "Lua Debug (Inactive)");
  // Ctrl+L and Ctrl+B run the same actions as the "->" and "B" buttons of the source frame.
  TrovaSetAttribute(views.dialog, "K_cL", "luaDebugCurLine");
  TrovaSetAttribute(views.dialog, "K_cB", "luaDebugBreakAtCaretLine");
  TrovaSetAttribute(views.dialog, "SIZE", "400x250");
  TrovaSetAttribute(views.dialog, "ICON", "LuaIcon");
  TrovaSetAttribute(views.sourceView, "READONLY", "YES");
  TrovaSetAttributes(views.sourceView, "SYNTAX=LUA, SYNTAXGUTTER=YES");
  TrovaSetLineMenu(views.sourceView, "luaDebugListingMenu");
  dbgRegisterKeys(views.dialog);
  TrovaSetHandle("luaDebug", views.dialog);

  lua_pushcclosure(ldShow, 0);
  lua_setglobal("ldShow");

  TrovaShowXY(views.dialog, 150, 180);

  installErrorMethod();
  lua_seterrorhook(dbgErrorHook);
  dbgInstallInterrupt();
}

int luaDebugShow(void) {
  TrovaShow(views.dialog);
  // Lua 3.2 writes line information when it compiles, so a chunk compiled while the window was
  // hidden stays without line events even after this.
  lua_setdebug(1);
  return TROVA_DEFAULT;
}

int luaDebugHide(void) {
  TrovaHide(views.dialog);
  lua_setdebug(0);
  return TROVA_DEFAULT;
}

void luaDebugKill(void) {
  if (!views.dialog) return;  // killed already
  dbgForgetCachedSource();
  engine.currentFile.clear();
  views.shownSource.clear();
  dbgFreeBreaks();
  // Needs an open interpreter, which is one reason why session::close kills the windows before
  // lua_close.
  lua_setdebug(0);
  TrovaDestroy(views.dialog);
  views.dialog = nullptr;
}
