// Private to the notepad: the module state its files share, and the line
// indicator helpers used by the text operations.
#ifndef NOTEPAD_STATE_H
#define NOTEPAD_STATE_H

#include <string>

#include "velmorakit.h"

#define NOTEPAD_HIDDEN __attribute__((visibility("hidden")))

namespace notepad {

// Size of the path buffer shared by the load and save dialogs: what the Lua
// file dialog may write into it.
constexpr int kFileNameSize = UTL_LUAFILE_BUFSIZE;
static_assert(kFileNameSize >= 1024);
// Size of the buffer the formatting variants print into.
constexpr int kFormatSize = 65536;

struct State {
  TrovaHandle *dialog;     // the "luaNotepad" dialog
  TrovaHandle *text;       // the multi-line text that owns the notepad's text
  TrovaHandle *lineLabel;  // shows the caret's line
  int closeResult;         // what the close callback returns
  int lastLineShown;       // 0 until the label is first written
  int lastColumnShown;     // the column the line label shows beside the line
  std::string file;        // the file the text was last loaded from or saved to; "" for none
};

extern NOTEPAD_HIDDEN State state;

// The last path chosen in either file dialog; "*.lua" until then. Outlives
// the window: luaNotepadCreate does not reset it.
extern NOTEPAD_HIDDEN char fileName[kFileNameSize];

// Writes line into the line label when it differs from what the label shows.
NOTEPAD_HIDDEN void showLine(int line);
// Shows the caret's current line.
NOTEPAD_HIDDEN void updateLine();
// The caret's line as the text element reports it (1 when it can not be read).
NOTEPAD_HIDDEN int caretLine();
// Keeps the line label current after every caret move of the text element.
NOTEPAD_HIDDEN void watchCaret();

// Toolkit callbacks that are not exported.
NOTEPAD_HIDDEN int closeCallback(TrovaHandle *self);
NOTEPAD_HIDDEN int notifyCallback(TrovaHandle *self, int key);
NOTEPAD_HIDDEN int runCallback(TrovaHandle *self);

// The title shows the file's name and a mark while the text is modified.
NOTEPAD_HIDDEN bool isModified();
NOTEPAD_HIDDEN void showTitle();
NOTEPAD_HIDDEN void watchChanges();
// The text now matches path's contents: it is not modified, and its file is path.
NOTEPAD_HIDDEN void holdFile(const char *path);

// Asks "Save changes to the notepad text?" when the text is modified: true
// when it may go (nothing to save, saved, or discarded), false on Cancel or a
// save that did not happen.
NOTEPAD_HIDDEN bool mayDropText();
// The save dialog, then the save: true when the text was written.
NOTEPAD_HIDDEN bool saveThroughDialog();

// Ctrl+F, Ctrl+H and Ctrl+G on the dialog.
NOTEPAD_HIDDEN void bindFindKeys();

// Registers the lnShow/lnpad* globals.
NOTEPAD_HIDDEN void registerLuaFunctions();

}  // namespace notepad

#endif
