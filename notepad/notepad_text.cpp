// Reading and changing the notepad's text. The text element owns the text;
// the notepad keeps no copy of its own.
#include <stdarg.h>
#include <stdio.h>

#include "notepad_state.h"
#include "velmorakit.h"

namespace {

using notepad::state;

// Formats into the caller's buffer of kFormatSize bytes, cutting a longer
// text at kFormatSize - 1 characters.
void formatInto(char *buffer, const char *fmt, va_list args) {
  vsnprintf(buffer, notepad::kFormatSize, fmt, args);
}

}  // namespace

extern "C" {

const char *luaNotepadGet(void) { return TrovaGetAttribute(state.text, "VALUE"); }

void luaNotepadSet(const char *text) {
  TrovaStoreAttribute(state.text, "VALUE", text);
  notepad::updateLine();
}

void luaNotepadAdd(const char *text) {
  // A caret past any text lands at its end, where APPEND then inserts.
  TrovaSetAttribute(state.text, "CARET", "65535,65535");
  TrovaStoreAttribute(state.text, "APPEND", text);
  notepad::updateLine();
}

void luaNotepadInsert(const char *text) {
  TrovaStoreAttribute(state.text, "APPEND", text);
  notepad::updateLine();
}

int luaNotepadClear(void) {
  // The caret callback brings the line label to line 1.
  TrovaSetAttribute(state.text, "VALUE", "");
  return TROVA_DEFAULT;
}

void luaNotepadSetf(const char *fmt, ...) {
  char buffer[notepad::kFormatSize];
  va_list args;
  va_start(args, fmt);
  formatInto(buffer, fmt, args);
  va_end(args);
  luaNotepadSet(buffer);
}

void luaNotepadAddf(const char *fmt, ...) {
  char buffer[notepad::kFormatSize];
  va_list args;
  va_start(args, fmt);
  formatInto(buffer, fmt, args);
  va_end(args);
  luaNotepadAdd(buffer);
}

void luaNotepadInsertf(const char *fmt, ...) {
  char buffer[notepad::kFormatSize];
  va_list args;
  va_start(args, fmt);
  formatInto(buffer, fmt, args);
  va_end(args);
  luaNotepadInsert(buffer);
}

}  // extern "C"
