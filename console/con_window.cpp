// The "Lua Console" window: creation (actions, element tree, Lua functions,
// About text), showing, closing and destruction.
#include <cstdlib>
#include <string>

#include "con_guards.h"
#include "con_state.h"

namespace console {
// Builds the console window, connects it to Lua and takes it down again, and holds the one State
// that the console's files share. luaConsoleCreate fills that state, registers callbacks under
// names, builds the elements that refer to those names, and then gives Lua its console functions.
// After that it keeps a reference to the table walker, writes the About text and loads the
// history. luaConsoleKill depends on its order too: it saves the history and flushes the pane
// while the list and the elements still exist, and releases them afterwards.
State state;
}

using console::state;

namespace {

// A close that ends the program first offers to save the notepad's changes.
int closeAction(TrovaHandle *) { return luaNotepadConfirmClose(state.closeResult); }

// Elements refer to a callback by the string registered here, so a name must match the one used in
// buildDialog, buildToolbar or a toolbar menu letter for letter.
void registerActions() {
  TrovaSetFunction("luaConsoleOutputSizeDlg", conOutputSizeDlgAction);
  TrovaSetFunction("luaConsoleClearOutput", conClearOutputAction);
  TrovaSetFunction("luaConsoleClose", closeAction);
  TrovaSetFunction("luaConsoleEnterKey", conEnterKeyAction);
  TrovaSetFunction("luaConsoleUpList", conUpListAction);
  TrovaSetFunction("luaConsoleDownList", conDownListAction);
  TrovaSetFunction("luaConsoleClear", conClearAction);
  TrovaSetFunction("luaConsoleRunFile", conRunFileAction);
  TrovaSetFunction("luaConsoleOutput", conOutputAction);
  TrovaSetFunction("luaConsoleList", conListAction);
  TrovaSetFunction("luaConsoleListFunc", conListFuncAction);
  TrovaSetFunction("luaConsoleListVar", conListVarAction);
  TrovaSetFunction("luaConsoleComplete", conCompleteAction);
}

TrovaHandle *buildToolbar() {
  TrovaHandle *logo = TrovaSetAttributes(TrovaLabel(""), "IMAGE=LuaButton");
  TrovaHandle *doFile = TrovaSetAttributes(TrovaButton("Do File...", "luaConsoleRunFile"),
                                           "TIP=\"Executes the LUA code in a file.\", SIZE=50");
  TrovaHandle *output =
      TrovaSetAttributes(TrovaButton("Output >>", "luaConsoleOutput"), "TIP=\"Output control.\"");
  TrovaHandle *list = TrovaSetAttributes(TrovaButton("Global List >>", "luaConsoleList"),
                                         "TIP=\"Lists global functions and variables.\"");
  // The child list is variadic and ends at nullptr. The two fills with EXPAND=NO are fixed gaps
  // between the buttons.
  TrovaHandle *bar = TrovaHbox(logo, TrovaFill(), doFile,
                               TrovaSetAttributes(TrovaFill(), "EXPAND=NO, SIZE=15"), output,
                               TrovaSetAttributes(TrovaFill(), "EXPAND=NO, SIZE=3"), list, nullptr);
  return TrovaSetAttributes(bar, "MARGIN=0x0, GAP=0, ALIGNMENT=ACENTER");
}

// The tree is built from the inside out, and the two text elements are kept in state for the other
// console files. Enter and Ctrl+Del are bound on the dialog; the history, clear and completion
// keys are bound on the command line.
void buildDialog(const char *parent) {
  state.commandLine = TrovaSetAttributes(TrovaText("do_nothing"), "EXPAND=HORIZONTAL");
  TrovaHandle *lineFrame = TrovaSetAttributes(TrovaFrame(TrovaVbox(state.commandLine, nullptr)),
                                              "TITLE=\"Command Line:\"");
  state.output = TrovaSetAttributes(TrovaMultiLine("do_nothing"), "EXPAND=YES");
  TrovaHandle *outputFrame =
      TrovaSetAttributes(TrovaFrame(TrovaVbox(state.output, nullptr)), "TITLE=Output:");
  TrovaHandle *column = TrovaSetAttributes(TrovaVbox(buildToolbar(), lineFrame, outputFrame, nullptr),
                                           "MARGIN=5x5, GAP=5");
  state.dialog = TrovaDialog(column);

  TrovaSetAttribute(state.commandLine, "K_UP", "luaConsoleUpList");
  TrovaSetAttribute(state.commandLine, "K_DOWN", "luaConsoleDownList");
  TrovaSetAttribute(state.commandLine, "K_ESC", "luaConsoleClear");
  TrovaSetAttribute(state.commandLine, "FONT", "COURIER_NORMAL_12");
  TrovaSetAttribute(state.commandLine, "K_TAB", "luaConsoleComplete");
  TrovaSetAttribute(state.output, "READONLY", "YES");
  TrovaSetAttribute(state.output, "BGCOLOR", "224 224 224");
  TrovaSetAttribute(state.output, "FONT", "COURIER_NORMAL_12");

  if (parent) TrovaSetAttribute(state.dialog, "PARENTDIALOG", parent);
  TrovaSetAttribute(state.dialog, "CLOSE_CB", "luaConsoleClose");
  TrovaSetAttribute(state.dialog, "TITLE", "Lua Console");
  TrovaSetAttribute(state.dialog, "K_CR", "luaConsoleEnterKey");
  TrovaSetAttribute(state.dialog, "K_cDEL", "luaConsoleClearOutput");
  TrovaSetHandle("luaConsole", state.dialog);
  TrovaSetAttribute(state.dialog, "SIZE", "300x200");
  TrovaSetAttribute(state.dialog, "ICON", "LuaIcon");
}

void setGlobal(const char *name, lua_CFunction function) {
  lua_pushcclosure(function, 0);
  lua_setglobal(name);
}

// print, _ALERT and _ERRORMESSAGE are replaced for the whole Lua state, not just for typed
// commands. The lists and the walker are Lua source run here; they look up lcPrintVar and their
// other helpers by global name when called, so their place among the setGlobal calls does not
// matter.
void registerLuaFunctions() {
  setGlobal("_ERRORMESSAGE", conErrorMessage);
  setGlobal("_ALERT", conErrorMessage);
  setGlobal("print", conPrint);
  setGlobal("lcShow", conLcShow);
  setGlobal("lcClearOutput", conLcClearOutput);
  setGlobal("lcEnterMessage", conLcEnterMessage);
  setGlobal("lcEnterCommandStr", conLcEnterCommandStr);
  setGlobal("lcEnterCommand", conLcEnterCommand);
  setGlobal("lcHoldCaret", conLcHoldCaret);
  setGlobal("lcAbout", conLcAbout);
  setGlobal("lcPrintFuncVar", conLcPrintFuncVar);
  lua_dostring(conListFuncSource().c_str());
  setGlobal("lcPrintVar", conLcPrintVar);
  lua_dostring(conListVarSource().c_str());
  lua_dostring(conPrintTableSource);
}

void resetState(int closeResult) {
  // Value initialization empties the whole state, a pending command included; members that start
  // at something else are set below. An earlier history list must have been released by
  // luaConsoleKill, because its pointer is overwritten here.
  state = console::State{};
  state.closeResult = closeResult;
  state.outputSize = 32768;
  state.history = utlCreateDList();
  state.historyCursor = nullptr;
  state.upShowsCursor = 1;
  state.printTableRef = -1;
  state.stringTag = -1;
}

}  // namespace

std::string conAboutText() {
  std::string text = "Velmora 1.0\n";
  text += "  (written by the Velmora developers)\n";
  text += LUA_VERSION "  " LUA_COPYRIGHT "\n";
  text += "  (written by " LUA_AUTHORS ")\n";
  const char *version = TrovaGetGlobal("VERSION");
  text += "TROVA ";
  // Appending a null pointer to a std::string is undefined, so without a version the line ends
  // after "TROVA ".
  text += version ? version : "";
  text += "\n";
  text += "  (Velmora project)\n";
  return text;
}

void conLcAbout() { luaConsoleEnterMessage(conAboutText().c_str()); }

void luaConsoleCreate(const char *parentName, int closeResult) {
  resetState(closeResult);

  registerActions();
  buildDialog(parentName);
  conResetOutput();
  TrovaShowXY(state.dialog, 50, 50);

  registerLuaFunctions();
  // The table printer keeps the walker it was created with, whatever the
  // global lcPrintTable holds later; the reference keeps it alive.
  {
    console::LuaBlock block;
    lua_pushobject(lua_getglobal("lcPrintTable"));
    // The argument 1 asks for a locked reference, which the garbage collector leaves alone;
    // printTable fetches the walker through it.
    state.printTableRef = lua_ref(1);
  }

  conInstallInterrupt();

  // The pane shows the command as if typed, while the C function is called directly.
  // conLoadHistory puts the file's entries behind the run's first entry, so it comes after this.
  luaConsoleEnterCommandStr("lcAbout()");
  conLcAbout();
  conLoadHistory();
  conHoldMemoryReserve();
}

int luaConsoleShow(void) {
  TrovaShow(state.dialog);
  return TROVA_DEFAULT;
}

void luaConsoleKill(void) {
  conRemoveInterrupt();
  // A run that typed nothing (a program driving the console) leaves the
  // file as it found it.
  if (state.historyTyped) conSaveHistory();
  conFlushOutput();
  // lua_state is null once the interpreter is closed, and then there is no reference left to
  // release.
  if (lua_state && state.printTableRef != -1) lua_unref(state.printTableRef);
  state.printTableRef = -1;
  utlKillDList(state.history, free);
  state.history = nullptr;
  state.historyCursor = nullptr;
  conReleaseMemoryReserve();
  TrovaDestroy(state.dialog);
  // The command line and the pane are elements inside the dialog, so their handles are dropped
  // together with it.
  state.dialog = state.commandLine = state.output = nullptr;
}
