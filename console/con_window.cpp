// The "Lua Console" window: creation (actions, element tree, Lua functions,
// About text), showing, closing and destruction.
#include <cstdlib>
#include <string>

#include "con_state.h"

TrovaHandle *conDialog;
int conCloseResult;

namespace {

int closeAction(TrovaHandle *) { return conCloseResult; }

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
}

TrovaHandle *buildToolbar() {
  TrovaHandle *logo = TrovaSetAttributes(TrovaLabel(""), "IMAGE=LuaButton");
  TrovaHandle *doFile = TrovaSetAttributes(TrovaButton("Do File...", "luaConsoleRunFile"),
                                           "TIP=\"Executes the LUA code in a file.\", SIZE=50");
  TrovaHandle *output =
      TrovaSetAttributes(TrovaButton("Output >>", "luaConsoleOutput"), "TIP=\"Output control.\"");
  TrovaHandle *list = TrovaSetAttributes(TrovaButton("Global List >>", "luaConsoleList"),
                                         "TIP=\"Lists global functions and variables.\"");
  TrovaHandle *bar = TrovaHbox(logo, TrovaFill(), doFile,
                               TrovaSetAttributes(TrovaFill(), "EXPAND=NO, SIZE=15"), output,
                               TrovaSetAttributes(TrovaFill(), "EXPAND=NO, SIZE=3"), list, nullptr);
  return TrovaSetAttributes(bar, "MARGIN=0x0, GAP=0, ALIGNMENT=ACENTER");
}

void buildDialog(const char *parent) {
  conCommandLine = TrovaSetAttributes(TrovaText("do_nothing"), "EXPAND=HORIZONTAL");
  TrovaHandle *lineFrame = TrovaSetAttributes(TrovaFrame(TrovaVbox(conCommandLine, nullptr)),
                                              "TITLE=\"Command Line:\"");
  conOutput = TrovaSetAttributes(TrovaMultiLine("do_nothing"), "EXPAND=YES");
  TrovaHandle *outputFrame =
      TrovaSetAttributes(TrovaFrame(TrovaVbox(conOutput, nullptr)), "TITLE=Output:");
  TrovaHandle *column = TrovaSetAttributes(TrovaVbox(buildToolbar(), lineFrame, outputFrame, nullptr),
                                           "MARGIN=5x5, GAP=5");
  conDialog = TrovaDialog(column);

  TrovaSetAttribute(conCommandLine, "K_UP", "luaConsoleUpList");
  TrovaSetAttribute(conCommandLine, "K_DOWN", "luaConsoleDownList");
  TrovaSetAttribute(conCommandLine, "K_ESC", "luaConsoleClear");
  TrovaSetAttribute(conCommandLine, "FONT", "COURIER_NORMAL_12");
  TrovaSetAttribute(conOutput, "READONLY", "YES");
  TrovaSetAttribute(conOutput, "BGCOLOR", "224 224 224");
  TrovaSetAttribute(conOutput, "FONT", "COURIER_NORMAL_12");

  if (parent) TrovaSetAttribute(conDialog, "PARENTDIALOG", parent);
  TrovaSetAttribute(conDialog, "CLOSE_CB", "luaConsoleClose");
  TrovaSetAttribute(conDialog, "TITLE", "Lua Console");
  TrovaSetAttribute(conDialog, "K_CR", "luaConsoleEnterKey");
  TrovaSetAttribute(conDialog, "K_cDEL", "luaConsoleClearOutput");
  TrovaSetHandle("luaConsole", conDialog);
  TrovaSetAttribute(conDialog, "SIZE", "300x200");
  TrovaSetAttribute(conDialog, "ICON", "LuaIcon");
}

void setGlobal(const char *name, lua_CFunction function) {
  lua_pushcclosure(function, 0);
  lua_setglobal(name);
}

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
  lua_dostring(conListFuncSource);
  setGlobal("lcPrintVar", conLcPrintVar);
  lua_dostring(conListVarSource);
  lua_dostring(conPrintTableSource);
}

void resetState() {
  conDialog = conCommandLine = conOutput = nullptr;
  conHistory = nullptr;
  conHistoryCursor = nullptr;
  conUpShowsCursor = 1;
  conPrintLevel = 0;
  conCloseResult = 0;
  conOutputSize = 32768;
  conHoldCaret = 0;
  conPrintTableRef = -1;
  conStringTag = -1;
}

}  // namespace

std::string conAboutText() {
  std::string text = "Velmora 1.0\n";
  text += "  (written by the Velmora developers)\n";
  text += LUA_VERSION "  " LUA_COPYRIGHT "\n";
  text += "  (written by " LUA_AUTHORS ")\n";
  const char *version = TrovaGetGlobal("VERSION");
  text += "TROVA ";
  text += version ? version : "";
  text += "\n";
  text += "  (Velmora project)\n";
  return text;
}

void conLcAbout() { luaConsoleEnterMessage(conAboutText().c_str()); }

void luaConsoleCreate(const char *parentName, int closeResult) {
  resetState();
  conCloseResult = closeResult;
  conHistory = utlCreateDList();

  registerActions();
  buildDialog(parentName);
  conResetOutput();
  TrovaShowXY(conDialog, 50, 50);

  registerLuaFunctions();
  // The table printer keeps the walker it was created with, whatever the
  // global lcPrintTable holds later; the reference keeps it alive.
  lua_beginblock();
  lua_pushobject(lua_getglobal("lcPrintTable"));
  conPrintTableRef = lua_ref(1);
  lua_endblock();

  luaConsoleEnterCommandStr("lcAbout()");
  conLcAbout();
}

int luaConsoleShow(void) {
  TrovaShow(conDialog);
  return TROVA_DEFAULT;
}

void luaConsoleKill(void) {
  conFlushOutput();
  if (lua_state && conPrintTableRef != -1) lua_unref(conPrintTableRef);
  conPrintTableRef = -1;
  utlKillDList(conHistory, free);
  conHistory = nullptr;
  conHistoryCursor = nullptr;
  TrovaDestroy(conDialog);
  conDialog = conCommandLine = conOutput = nullptr;
}
