// Loading and saving the notepad's text, directly or through the Lua file dialog.
#include <stdlib.h>

#include "notepad_state.h"
#include "velmorakit.h"

extern "C" {

void luaNotepadLoad(const char *path) {
  char *text = utlLoadTextFile(path);
  if (!text) {
    TrovaMessage("Error!", "Can not load file.");
    return;
  }
  TrovaStoreAttribute(notepad::state.text, "VALUE", text);
  notepad::updateLine();
  free(text);
}

void luaNotepadSave(const char *path) {
  const char *text = luaNotepadGet();
  if (!utlSaveTextFile(path, text ? text : "")) TrovaMessage("Error!", "Can not save file.");
}

int luaNotepadLoadDlg(void) {
  if (utlGetLuaFile(notepad::fileName, 0) == 1) luaNotepadLoad(notepad::fileName);
  return TROVA_DEFAULT;
}

// Proposes the buffer's text: "*.lua" at first, then the last path chosen.
int luaNotepadSaveDlg(void) {
  if (utlGetLuaFile(notepad::fileName, 1) == 1) luaNotepadSave(notepad::fileName);
  return TROVA_DEFAULT;
}

}  // extern "C"
