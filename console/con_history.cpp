// The command history: recording and echoing commands, and the Up and Down
// walk through the entries.
#include <cstdarg>
#include <string>

#include "con_state.h"

using console::state;

// Appends at the tail, so the list runs oldest to newest, and restarts the walk there. The cursor
// means little without upShowsCursor: when set, the next Up shows the cursor's own entry; when
// clear, that entry is already on show.
void conRecordCommand(const char *command) {
  utlDListInsertBottom(state.history, utlStrDup(command));
  state.historyCursor = state.history->tail;
  state.upShowsCursor = 1;
}

void luaConsoleEnterCommandStr(const char *command) {
  conRecordCommand(command);
  luaConsoleEnterMessagef("> %s", command);
}

void luaConsoleEnterCommandStrf(const char *fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string command = conFormatV(fmt, args);
  va_end(args);
  luaConsoleEnterCommandStr(command.c_str());
}

int luaConsoleUpList(void) {
  if (state.history->head == nullptr) return TROVA_IGNORE;
  if (!state.upShowsCursor) {
    if (state.historyCursor == state.history->head) return TROVA_IGNORE;   // the oldest is on show
    state.historyCursor = state.historyCursor->previous;
    state.upShowsCursor = 1;
  }
  TrovaStoreAttribute(state.commandLine, "VALUE", static_cast<const char *>(state.historyCursor->data));
  // Moves on to what the next Up will show: with A, B, C recorded, the first Up shows C and leaves
  // the cursor on B.
  if (state.historyCursor->previous) {
    state.historyCursor = state.historyCursor->previous;
    state.upShowsCursor = 1;
  } else {
    state.upShowsCursor = 0;
  }
  return TROVA_IGNORE;
}

int luaConsoleDownList(void) {
  if (state.history->head == nullptr) return TROVA_IGNORE;
  // Here the cursor is one entry older than the one on show, so it first returns to that one: with
  // B on show it goes from A to B, and C comes next.
  if (state.upShowsCursor) {
    if (state.historyCursor == state.history->tail) return TROVA_IGNORE;   // already past the newest
    state.historyCursor = state.historyCursor->next;
    state.upShowsCursor = 0;
  }
  utlDListNode *next = state.historyCursor->next;
  if (next) {
    state.historyCursor = next;
    state.upShowsCursor = 0;
    TrovaStoreAttribute(state.commandLine, "VALUE", static_cast<const char *>(next->data));
  } else {
    // Same position as after recording a command, so the next Up shows the newest entry again.
    state.historyCursor = state.history->tail;
    state.upShowsCursor = 1;
    TrovaSetAttribute(state.commandLine, "VALUE", "");
  }
  return TROVA_IGNORE;
}
