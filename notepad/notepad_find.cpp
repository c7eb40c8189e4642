// Find and replace (Ctrl+F, Ctrl+H) and go to line (Ctrl+G) in the notepad.
#include "notepad_state.h"
#include "velmorakit.h"

namespace {

using notepad::state;

int findAction(TrovaHandle *) {
  TrovaFindReplace(state.text, 0);
  return TROVA_IGNORE;
}

int replaceAction(TrovaHandle *) {
  TrovaFindReplace(state.text, 1);
  return TROVA_IGNORE;
}

// Asks for a line, proposing the caret's, and puts the caret at its start.
int goToLineAction(TrovaHandle *) {
  int line = notepad::caretLine();
  if (TrovaScanf("Go to Line\nLine: %7.7%d\n", &line) == 1) {
    TrovaSetfAttribute(state.text, "CARET", "%d,1", line);
    TrovaSetFocus(state.text);
    notepad::updateLine();
  }
  return TROVA_IGNORE;
}

}  // namespace

namespace notepad {

void bindFindKeys() {
  TrovaSetFunction("luaNotepadFind", findAction);
  TrovaSetFunction("luaNotepadReplace", replaceAction);
  TrovaSetFunction("luaNotepadGoToLine", goToLineAction);
  TrovaSetAttribute(state.dialog, "K_cF", "luaNotepadFind");
  TrovaSetAttribute(state.dialog, "K_cH", "luaNotepadReplace");
  TrovaSetAttribute(state.dialog, "K_cG", "luaNotepadGoToLine");
}

}  // namespace notepad
