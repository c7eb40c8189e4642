// Loading and saving the notepad's text, directly or through the Lua file dialog.
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <new>
#include <string>

#include "notepad_state.h"
#include "velmorakit.h"

namespace {

struct FreeText {
  void operator()(char *text) const { free(text); }
};

// The first line says what failed, the second which file and why.
void reportFileError(const char *what, const char *path, const char *reason) {
  std::string message = std::string(what) + "\n" + path + ": " + reason;
  TrovaMessage("Error!", message.c_str());
}

void reportLoadError(const char *path, const char *reason) {
  reportFileError("Can not load file.", path, reason);
}

// Writes the text to path: true when it was written.
bool saveTo(const char *path) {
  const char *text = luaNotepadGet();
  if (!utlSaveTextFile(path, text ? text : "")) {
    reportFileError("Can not save file.", path, utlFileError());
    return false;
  }
  notepad::holdFile(path);
  return true;
}

}  // namespace

namespace notepad {

// Proposes the buffer's text: "*.lua" at first, then the last path chosen.
bool saveThroughDialog() { return utlGetLuaFile(fileName, 1) == 1 && saveTo(fileName); }

}  // namespace notepad

extern "C" {

void luaNotepadLoad(const char *path) {
  int length = 0;
  std::unique_ptr<char, FreeText> text(utlLoadTextFileLength(path, &length));
  if (!text) {
    reportLoadError(path, utlFileError());
    return;
  }
  // The text element holds text up to its first NUL: a file holding one would
  // be cut short, and the cut text saved back over it.
  if (memchr(text.get(), '\0', static_cast<size_t>(length))) {
    reportLoadError(path, "it holds a NUL byte, so it is not a text file");
    return;
  }
  try {
    TrovaStoreAttribute(notepad::state.text, "VALUE", text.get());
  } catch (const std::bad_alloc &) {
    // The text element keeps its former text; the message needs the memory back.
    text.reset();
    reportLoadError(path, "not enough memory");
    return;
  }
  notepad::updateLine();
  notepad::holdFile(path);
}

void luaNotepadSave(const char *path) { saveTo(path); }

// Unsaved changes are offered for saving before another file replaces them.
int luaNotepadLoadDlg(void) {
  if (!notepad::mayDropText()) return TROVA_DEFAULT;
  if (utlGetLuaFile(notepad::fileName, 0) == 1) luaNotepadLoad(notepad::fileName);
  return TROVA_DEFAULT;
}

int luaNotepadSaveDlg(void) {
  notepad::saveThroughDialog();
  return TROVA_DEFAULT;
}

}  // extern "C"
