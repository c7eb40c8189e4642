// The line indicator: the caret's line and column in the toolbar's line label,
// kept current by the text element's caret callback after every key, click
// and change of the text.
#include <stdio.h>

#include "notepad_state.h"
#include "velmorakit.h"

namespace {

using notepad::state;

// The toolkit's key codes of the arrows that move the caret by one line.
constexpr int kKeyUp = 328;
constexpr int kKeyDown = 336;

struct Caret {
  int line = 1;
  int column = 1;
};

Caret readCaret() {
  Caret c;
  const char *caret = TrovaGetAttribute(state.text, "CARET");
  if (caret) sscanf(caret, "%d,%d", &c.line, &c.column);
  return c;
}

// "12 Col:5" after the "Line:" label: the line first, as the label always had it.
void show(int line, int column) {
  if (line == state.lastLineShown && column == state.lastColumnShown) return;
  TrovaSetfAttribute(state.lineLabel, "TITLE", "%d Col:%d", line, column);
  state.lastLineShown = line;
  state.lastColumnShown = column;
}

// The toolkit calls this after the caret moved, the text already changed.
int caretCallback(TrovaHandle *, int line, int column) {
  show(line, column);
  return TROVA_DEFAULT;
}

}  // namespace

namespace notepad {

int caretLine() { return readCaret().line; }

void showLine(int line) { show(line, readCaret().column); }

void updateLine() {
  Caret c = readCaret();
  show(c.line, c.column);
}

void watchCaret() {
  TrovaSetFunction("luaNotepadCaret", TROVA_CB(caretCallback));
  TrovaSetAttribute(state.text, "CARET_CB", "luaNotepadCaret");
}

// Runs before the key takes effect, so an Up or Down is anticipated here;
// the caret callback shows where every key really left the caret.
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
