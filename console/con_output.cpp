// The output pane: appending lines under the size limit, shrinking the limit,
// the size dialog, clearing and the caret hold.
//
// The console keeps the pane's text in a model of its own (pane.text from
// pane.start on) and hands it whole to the element. Dropping old lines only
// moves pane.start; the dropped front is compacted away once it is at least as
// long as the text kept, so each message costs time in proportion to its own
// length and not to the pane's.
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "con_batching.h"
#include "con_state.h"
#include "luadebug.h"

using console::state;

namespace {

struct PaneModel {
  std::string text;    // the pane's text starts at start
  size_t start = 0;
  bool dirty = false;  // holds text the element has not received

  // The batching of a command's lines (con_batching.h).
  bool deferring = false;   // the command started without debug hooks
  long commandMessages = 0; // messages written since the command started
  std::chrono::steady_clock::time_point lastStore;
};

PaneModel pane;

size_t paneLength() { return pane.text.size() - pane.start; }
const char *paneData() { return pane.text.c_str() + pane.start; }

void dropFront(size_t count) {
  pane.start += count;
  if (pane.start >= paneLength()) {
    pane.text.erase(0, pane.start);
    pane.start = 0;
  }
}

void replacePane(std::string text) {
  pane.text = std::move(text);
  pane.start = 0;
}

void moveCaretToEnd() { TrovaSetAttribute(state.output, "CARET", "65535,65535"); }

void storePane() {
  TrovaStoreAttribute(state.output, "VALUE", paneData());
  pane.dirty = false;
  pane.lastStore = std::chrono::steady_clock::now();
}

bool mayDefer() {
  using namespace console::batching;
  if (state.holdCaret == 0 || !pane.deferring || ++pane.commandMessages <= kShownAtOnce)
    return false;
  if (std::chrono::steady_clock::now() - pane.lastStore >= kMaxLag) return false;
  return !conDebugHooksInstalled();
}

}  // namespace

bool conDebugHooksInstalled() {
  lua_LineHookFunction line = lua_setlinehook(nullptr);
  lua_setlinehook(line);
  lua_CHFunction call = lua_setcallhook(nullptr);
  lua_setcallhook(call);
  return line != nullptr || call != nullptr;
}

std::string conFormatV(const char *fmt, va_list args) {
  char small[512];
  va_list again;
  va_copy(again, args);
  int n = vsnprintf(small, sizeof small, fmt, args);
  if (n < 0) {
    va_end(again);
    return std::string();
  }
  if (static_cast<size_t>(n) < sizeof small) {
    va_end(again);
    return std::string(small, static_cast<size_t>(n));
  }
  std::string out(static_cast<size_t>(n), '\0');
  vsnprintf(out.data(), out.size() + 1, fmt, again);
  va_end(again);
  return out;
}

void conResetOutput() {
  pane = PaneModel();
  if (state.output) TrovaSetAttribute(state.output, "VALUE", "");
}

void conFlushOutput() {
  if (pane.dirty) storePane();
}

int conBeginCommandOutput() {
  const int outer = pane.deferring;
  // With the debugger's hooks in place the toolkit runs during the command
  // (and goes on running in a pause, when the hooks are taken out), so the
  // pane must follow every line.
  pane.deferring = !conDebugHooksInstalled();
  pane.commandMessages = 0;
  return outer;
}

void conEndCommandOutput(int outer) { pane.deferring = outer != 0; }

void conSetHoldCaret(int hold) {
  // The switch changes first, so that a pane that can not take the text
  // (an allocation failing) still leaves the hold released.
  state.holdCaret = hold;
  if (hold == 0) {
    conFlushOutput();
    moveCaretToEnd();
  }
}

void luaConsoleEnterMessage(const char *text) {
  const long long V = static_cast<long long>(paneLength());
  const long long L = static_cast<long long>(strlen(text));
  const long long M = state.outputSize;
  const char *keep = text;     // the part of the message that stays
  long long keepLength = L;

  if (V + L > M) {
    const long long E = V + L - M;   // characters too many
    if (E <= V) {
      // Old text leaves in whole lines: up to the first LF at index E or more.
      const void *lf = memchr(paneData() + E, '\n', static_cast<size_t>(V - E));
      if (lf)
        dropFront(static_cast<size_t>(static_cast<const char *>(lf) - paneData()) + 1);
      else
        dropFront(static_cast<size_t>(V));
    } else {
      // The message alone passes the limit: keep its newest M - 2 characters.
      dropFront(static_cast<size_t>(V));
      keepLength = M >= 2 ? M - 2 : 0;
      keep = text + (L - keepLength);
    }
  }
  pane.text.append(keep, static_cast<size_t>(keepLength));
  pane.text.push_back('\n');

  if (mayDefer()) {
    pane.dirty = true;
    return;
  }
  storePane();
  if (state.holdCaret == 0) moveCaretToEnd();
}

void luaConsoleEnterMessagef(const char *fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = conFormatV(fmt, args);
  va_end(args);
  luaConsoleEnterMessage(text.c_str());
}

int luaConsoleOutputSize(int size) {
  const int previous = state.outputSize;
  if (size <= 0) return previous;   // 0 asks; a negative limit is refused the same way
  state.outputSize = size;
  if (size >= previous) return previous;

  const char *t = paneData();
  if (paneLength() <= static_cast<size_t>(size)) return previous;
  // Keep the lines that end before index size; the rest of the text goes.
  int n = size - 1;
  while (n > 0 && t[n] != '\n') --n;
  std::string kept(t, static_cast<size_t>(n));
  kept.push_back('\n');
  replacePane(std::move(kept));
  storePane();
  if (state.holdCaret == 0) moveCaretToEnd();
  return previous;
}

int luaConsoleOutputSizeDlg(void) {
  int value = luaConsoleOutputSize(0);
  if (TrovaScanf("Console Output\nSize: %5.10%d\n", &value) != -1) luaConsoleOutputSize(value);
  return TROVA_DEFAULT;
}

const char *luaConsoleGetOutput(void) {
  conFlushOutput();
  const char *value = TrovaGetAttribute(state.output, "VALUE");
  return value ? value : "";
}

int luaConsoleClearOutput(void) {
  pane.text.clear();
  pane.start = 0;
  pane.dirty = false;
  TrovaSetAttribute(state.output, "VALUE", "");
  return TROVA_DEFAULT;
}
