// The command line's keys, all in one place: Enter runs a command or keeps an
// incomplete one pending, Esc empties the line (and abandons a pending
// command), Up and Down walk the history, Tab completes a name.
#include <string>

#include "con_state.h"

using console::state;

int luaConsoleEnterKey(void) {
  const char *value = TrovaGetAttribute(state.commandLine, "VALUE");
  conEnterLine(value ? value : "");
  return TROVA_DEFAULT;
}

int luaConsoleClear(void) {
  conAbandonPendingCommand();
  TrovaSetAttribute(state.commandLine, "VALUE", "");
  return TROVA_DEFAULT;
}

int conEnterKeyAction(TrovaHandle *) { return luaConsoleEnterKey(); }
int conClearAction(TrovaHandle *) { return luaConsoleClear(); }
int conUpListAction(TrovaHandle *) { return luaConsoleUpList(); }
int conDownListAction(TrovaHandle *) { return luaConsoleDownList(); }
int conCompleteAction(TrovaHandle *) { return conCompleteName(); }
