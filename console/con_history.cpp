// The command line and its history: recording and echoing commands, Enter,
// Esc, and the Up and Down walk through the history.
#include <cstdarg>
#include <string>

#include "con_state.h"

TrovaHandle *conCommandLine;
utlDList *conHistory;
utlDListNode *conHistoryCursor;
int conUpShowsCursor;   // 1: the cursor is what the next Up shows; 0: what is on show

void luaConsoleEnterCommandStr(const char *command) {
  utlDListInsertBottom(conHistory, utlStrDup(command));
  conHistoryCursor = conHistory->tail;
  conUpShowsCursor = 1;
  luaConsoleEnterMessagef("> %s", command);
}

void luaConsoleEnterCommandStrf(const char *fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string command = conFormatV(fmt, args);
  va_end(args);
  luaConsoleEnterCommandStr(command.c_str());
}

int luaConsoleEnterKey(void) {
  const char *command = TrovaGetAttribute(conCommandLine, "VALUE");
  if (command && *command) luaConsoleEnterCommand(command);
  return TROVA_DEFAULT;
}

int luaConsoleClear(void) {
  TrovaSetAttribute(conCommandLine, "VALUE", "");
  return TROVA_DEFAULT;
}

int luaConsoleUpList(void) {
  if (conHistory->head == nullptr) return TROVA_IGNORE;
  if (!conUpShowsCursor) {
    if (conHistoryCursor == conHistory->head) return TROVA_IGNORE;   // the oldest is on show
    conHistoryCursor = conHistoryCursor->previous;
    conUpShowsCursor = 1;
  }
  TrovaStoreAttribute(conCommandLine, "VALUE", static_cast<const char *>(conHistoryCursor->data));
  if (conHistoryCursor->previous) {
    conHistoryCursor = conHistoryCursor->previous;
    conUpShowsCursor = 1;
  } else {
    conUpShowsCursor = 0;
  }
  return TROVA_IGNORE;
}

int luaConsoleDownList(void) {
  if (conHistory->head == nullptr) return TROVA_IGNORE;
  if (conUpShowsCursor) {
    if (conHistoryCursor == conHistory->tail) return TROVA_IGNORE;   // already past the newest
    conHistoryCursor = conHistoryCursor->next;
    conUpShowsCursor = 0;
  }
  utlDListNode *next = conHistoryCursor->next;
  if (next) {
    conHistoryCursor = next;
    conUpShowsCursor = 0;
    TrovaStoreAttribute(conCommandLine, "VALUE", static_cast<const char *>(next->data));
  } else {
    conHistoryCursor = conHistory->tail;
    conUpShowsCursor = 1;
    TrovaSetAttribute(conCommandLine, "VALUE", "");
  }
  return TROVA_IGNORE;
}

int conEnterKeyAction(TrovaHandle *) { return luaConsoleEnterKey(); }
int conClearAction(TrovaHandle *) { return luaConsoleClear(); }
int conUpListAction(TrovaHandle *) { return luaConsoleUpList(); }
int conDownListAction(TrovaHandle *) { return luaConsoleDownList(); }
