// The question asked before unsaved text would be lost: when a close ends the
// program, and before a file is loaded over the text through the dialog.
// Functions that programs call never ask.
#include "notepad_state.h"
#include "velmorakit.h"

namespace notepad {

bool mayDropText() {
  if (!isModified()) return true;
  switch (TrovaQuestion("Lua Notepad", "Save changes to the notepad text?", "Save", "Discard", "Cancel")) {
    case 1: return saveThroughDialog();
    case 2: return true;
    default: return false;
  }
}

}  // namespace notepad

extern "C" int luaNotepadConfirmClose(int closeResult) {
  // Only a close that ends the program loses the text; before the notepad
  // exists (or after it is gone) there is nothing to keep.
  if (closeResult != TROVA_CLOSE || !notepad::state.text) return closeResult;
  return notepad::mayDropText() ? closeResult : TROVA_IGNORE;
}
