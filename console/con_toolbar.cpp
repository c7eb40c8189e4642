// The toolbar's actions ("Do File...", the Output and Global List menus) and
// the small Lua wrappers around the console's exported functions.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "con_guards.h"
#include "con_state.h"

namespace {

// The path buffer of Do File; it starts as "*.lua". The file dialog never
// writes more than UTL_LUAFILE_BUFSIZE bytes into it.
constexpr size_t kPathBufferSize = 1512;
static_assert(kPathBufferSize >= UTL_LUAFILE_BUFSIZE);

// A menu built anew at each press, popped up modally and released after.
void popupMenu(const char *first, const char *firstAction, const char *second,
               const char *secondAction) {
  TrovaHandle *menu = TrovaMenu(TrovaItem(first, firstAction), TrovaItem(second, secondAction), nullptr);
  TrovaPopup(menu, -5, -5);
  TrovaDestroy(menu);
}

void callGlobal(const char *name) {
  console::LuaBlock block;
  lua_callfunction(conGetGlobal(name));
}

}  // namespace

int luaConsoleRunFile(void) {
  std::vector<char> path(kPathBufferSize, '\0');
  strcpy(path.data(), "*.lua");
  if (!utlGetLuaFile(path.data(), 0)) return TROVA_DEFAULT;
  char *name = utlGetFileTitle(path.data());
  luaConsoleEnterCommandStrf("dofile(\"%s\")", name);
  {
    UtlRunScope run;
    lua_dofile(path.data());
  }
  free(name);
  return TROVA_DEFAULT;
}

int luaConsoleOutput(void) {
  popupMenu("Clear\tCtrl+Del", "luaConsoleClearOutput", "Buffer Size...", "luaConsoleOutputSizeDlg");
  return TROVA_DEFAULT;
}

int luaConsoleList(void) {
  popupMenu("Functions", "luaConsoleListFunc", "Variables", "luaConsoleListVar");
  return TROVA_DEFAULT;
}

int luaConsoleListFunc(void) {
  luaConsoleEnterCommandStr("lcListFunc()");
  callGlobal("lcListFunc");
  return TROVA_DEFAULT;
}

int luaConsoleListVar(void) {
  luaConsoleEnterCommandStr("lcListVar()");
  callGlobal("lcListVar");
  return TROVA_DEFAULT;
}

int conRunFileAction(TrovaHandle *) { return luaConsoleRunFile(); }
int conOutputAction(TrovaHandle *) { return luaConsoleOutput(); }
int conListAction(TrovaHandle *) { return luaConsoleList(); }
int conListFuncAction(TrovaHandle *) { return luaConsoleListFunc(); }
int conListVarAction(TrovaHandle *) { return luaConsoleListVar(); }
int conOutputSizeDlgAction(TrovaHandle *) { return luaConsoleOutputSizeDlg(); }
int conClearOutputAction(TrovaHandle *) { return luaConsoleClearOutput(); }

void conLcEnterMessage() {
  if (const char *text = lua_getstring(lua_lua2C(1))) luaConsoleEnterMessage(text);
}

void conLcEnterCommandStr() {
  if (const char *text = lua_getstring(lua_lua2C(1))) luaConsoleEnterCommandStr(text);
}

void conLcEnterCommand() {
  if (const char *text = lua_getstring(lua_lua2C(1))) luaConsoleEnterCommand(text);
}

void conLcHoldCaret() {
  // Truncated toward zero; a number past the int range still means "hold".
  double x = lua_getnumber(lua_lua2C(1));
  int hold = x != x ? 0 : x >= INT_MAX ? INT_MAX : x <= INT_MIN ? INT_MIN : static_cast<int>(x);
  conSetHoldCaret(hold);
}

void conLcShow() { luaConsoleShow(); }

void conLcClearOutput() { luaConsoleClearOutput(); }
