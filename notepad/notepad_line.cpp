// The line indicator: the caret's line in the toolbar's line label.
#include <stdio.h>

#include "notepad_state.h"
#include "velmorakit.h"

namespace {

using notepad::state;

// The toolkit's key codes of the arrows that move the caret by one line.
constexpr int kKeyUp = 328;
constexpr int kKeyDown = 336;

}  // namespace

namespace notepad {

int caretLine() {
  int line = 1, column = 1;
  const char *caret = TrovaGetAttribute(state.text, "CARET");
  if (caret) sscanf(caret, "%d,%d", &line, &column);
  return line;
}

void showLine(int line) {
  if (line == state.lastLineShown) return;
  TrovaSetfAttribute(state.lineLabel, "TITLE", "%d", line);
  state.lastLineShown = line;
}

void updateLine() { showLine(caretLine()); }

// Runs before the key takes effect, so an Up or Down is anticipated here;
// other moves show at the next key.
int notifyCallback(TrovaHandle *, int key) {
  int line = caretLine();
  if (key == kKeyUp) line -= 1;
  if (key == kKeyDown) line += 1;
  if (line < 1) line = 1;
  const char *text = luaNotepadGet();
  int lines = utlStrLines(text ? text : "");
  if (line > lines) line = lines;
  showLine(line);
  return TROVA_DEFAULT;
}

}  // namespace notepad
