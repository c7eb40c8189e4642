// The "Lua Notepad" window: element tree, creation, showing and destruction.
#include "notepad_state.h"
#include "velmorakit.h"

namespace {

using notepad::state;

// The exported actions take no element; the toolkit passes one.
int saveDlgAction(TrovaHandle *) { return luaNotepadSaveDlg(); }
int loadDlgAction(TrovaHandle *) { return luaNotepadLoadDlg(); }
// New and Ctrl+Del clear the text as one user edit, which Ctrl+Z takes back;
// luaNotepadClear, called by programs, sets the text as programs do.
int clearAction(TrovaHandle *) {
  TrovaSetAttribute(state.text, "UNDOABLEVALUE", "");
  return TROVA_DEFAULT;
}

void registerCallbacks() {
  TrovaSetFunction("luaNotepadSaveDlg", saveDlgAction);
  TrovaSetFunction("luaNotepadLoadDlg", loadDlgAction);
  TrovaSetFunction("luaNotepadClear", clearAction);
  TrovaSetFunction("luaNotepadClose", notepad::closeCallback);
  // Key callbacks also receive the key code; the toolkit stores every
  // callback in the one-argument form.
  TrovaSetFunction("luaNotepadNotify", TROVA_CB(notepad::notifyCallback));
  TrovaSetFunction("luaNotepadRun", notepad::runCallback);
}

// Logo, new/open/save, "Do String", and the line indicator at the right edge.
TrovaHandle *buildToolbar() {
  state.lineLabel = TrovaSetAttributes(TrovaLabel(""), "SIZE=30");
  TrovaHandle *toolbar = TrovaHbox(
      TrovaSetAttributes(TrovaLabel(nullptr), "IMAGE=LuaButton"),
      TrovaSetAttributes(TrovaFill(), "EXPAND=NO, SIZE=10"),
      TrovaSetAttributes(TrovaButton(nullptr, "luaNotepadClear"),
                         "TIP=\"Clears the text contents.  Ctrl+Del\", IMAGE=utlNewButton"),
      TrovaSetAttributes(TrovaButton(nullptr, "luaNotepadLoadDlg"),
                         "TIP=\"Loads a text file from disk.\", IMAGE=utlOpenButton"),
      TrovaSetAttributes(TrovaButton(nullptr, "luaNotepadSaveDlg"),
                         "TIP=\"Saves the text to disk.\", IMAGE=utlSaveButton"),
      TrovaSetAttributes(TrovaFill(), "EXPAND=NO, SIZE=20"),
      TrovaSetAttributes(TrovaButton("Do String", "luaNotepadRun"),
                         "TIP=\"Executes the LUA code in the notepad. Ctrl+R\", SIZE=45"),
      TrovaFill(),
      TrovaLabel("Line:"),
      state.lineLabel,
      nullptr);
  return TrovaSetAttributes(toolbar, "MARGIN=0x0, GAP=0, ALIGNMENT=ACENTER");
}

void buildDialog(const char *parentName) {
  TrovaHandle *toolbar = buildToolbar();
  state.text = TrovaSetAttributes(TrovaMultiLine("luaNotepadNotify"), "EXPAND=YES");
  TrovaHandle *vbox = TrovaSetAttributes(TrovaVbox(toolbar, state.text, nullptr), "MARGIN=5x5, GAP=5");
  TrovaSetAttribute(state.text, "FONT", "COURIER_NORMAL_12");
  TrovaSetAttribute(state.text, "K_ANY", "luaNotepadNotify");
  TrovaSetAttributes(state.text, "SYNTAX=LUA, LINENUMBERS=YES");
  notepad::watchCaret();

  state.dialog = TrovaDialog(vbox);
  // The caller's name need not outlive this call: the toolkit keeps a copy.
  if (parentName) TrovaStoreAttribute(state.dialog, "PARENTDIALOG", parentName);
  TrovaSetAttribute(state.dialog, "CLOSE_CB", "luaNotepadClose");
  TrovaSetAttribute(state.dialog, "TITLE", "Lua Notepad");
  TrovaSetAttribute(state.dialog, "K_cDEL", "luaNotepadClear");
  TrovaSetAttribute(state.dialog, "K_cR", "luaNotepadRun");
  TrovaSetHandle("luaNotepad", state.dialog);
  TrovaSetAttribute(state.dialog, "SIZE", "300x200");
  TrovaSetAttribute(state.dialog, "ICON", "LuaIcon");
}

}  // namespace

namespace notepad {

int closeCallback(TrovaHandle *) { return luaNotepadConfirmClose(state.closeResult); }

}  // namespace notepad

extern "C" {

void luaNotepadCreate(const char *parentName, int closeResult) {
  state = notepad::State{};
  registerCallbacks();
  buildDialog(parentName);
  notepad::registerLuaFunctions();
  state.closeResult = closeResult;
  state.lastLineShown = 0;
  notepad::bindFindKeys();
  notepad::watchChanges();
  TrovaShowXY(state.dialog, 270, 220);
}

int luaNotepadShow(void) {
  TrovaShow(state.dialog);
  return TROVA_DEFAULT;
}

void luaNotepadKill(void) {
  TrovaDestroy(state.dialog);
  state = notepad::State{};
}

}  // extern "C"
