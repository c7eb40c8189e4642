// Command evaluation: a global's name prints the global; anything else is
// tried silently as an expression and, failing that, run as a statement.
// Also the console's print and its error reporter (_ERRORMESSAGE, _ALERT).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "con_guards.h"
#include "con_state.h"

using console::state;

lua_Object conGetGlobal(const char *name) {
  lua_Object raw = lua_rawgetglobal(name);
  const int tag = lua_tag(raw);
  if (tag != -6 && tag > -7) return raw;   // only nil and user tags take a getglobal method
  lua_Object method = lua_gettagmethod(tag, "getglobal");
  if (lua_isnil(method)) return raw;
  // The method may raise an error, which outside a protected call would end
  // the program: call it protected and silent; a failure counts as nil.
  console::ErrorMethodSwap silent(conSilentError);
  lua_pushstring(name);
  lua_pushobject(raw);
  return lua_callfunction(method) == 0 ? lua_lua2C(1) : LUA_NOOBJECT;
}

void luaConsoleEnterCommand(const char *command) {
  {
    console::LuaBlock block;
    console::CommandOutput commandOutput;
    console::CaretHold hold;

    // The caller's text (the command line's own value, say) may change while
    // the command runs.
    const std::string copy = command;
    luaConsoleEnterCommandStr(copy.c_str());

    lua_Object value = conGetGlobal(copy.c_str());
    if (value != LUA_NOOBJECT && !lua_isnil(value)) {
      state.printLevel = 0;
      luaConsolePrintObject(copy.c_str(), value);
    } else {
      conTryCommand(copy.c_str());
    }
    // A command nested in a held run still shows its output at its end.
    if (!hold.took()) conFlushOutput();
  }

  TrovaSetAttribute(state.commandLine, "VALUE", "");
  TrovaSetFocus(state.commandLine);
}

void conTryCommand(const char *command) {
  std::string expression = "return (";
  expression += command;
  expression += ')';

  bool tried;
  {
    console::ErrorMethodSwap silent(conSilentError);
    tried = lua_dostring(expression.c_str()) == 0;
    if (tried) conPrintResults();
  }
  if (!tried) lua_dostring(command);
}

void conPrintResults() {
  // Every result is taken before the first one prints: printing a table runs
  // Lua code, which replaces the results the interpreter hands to C.
  std::vector<lua_Object> results;
  for (int i = 1; lua_lua2C(i) != LUA_NOOBJECT; ++i) results.push_back(lua_lua2C(i));
  int n = 1;
  for (lua_Object result : results) {
    console::LuaBlock block;
    char label[32] = "";
    if (results.size() > 1) snprintf(label, sizeof label, "<%d\xB0 return>", n);
    state.printLevel = 0;
    luaConsolePrintObject(label, result);
    ++n;
  }
}

void conSilentError() {}

void conPrint() {
  std::string line;
  for (int i = 1;; ++i) {
    console::LuaBlock block;
    lua_Object arg = lua_lua2C(i);
    if (arg == LUA_NOOBJECT) break;
    if (i > 1) line += '\t';
    if (lua_isstring(arg))
      line += lua_getstring(arg);
    else if (lua_isnil(arg))
      line += "nil";
    else if (lua_istable(arg))
      line += "<table>";
    else if (lua_iscfunction(arg))
      line += "<cfunction>";
    else if (lua_isfunction(arg))
      line += "<function>";
    else if (lua_isuserdata(arg))
      line += "<userdata>";
    else
      line += "<unknown>";
  }
  luaConsoleEnterMessage(line.c_str());
}

void conErrorMessage() {
  lua_Object arg = lua_lua2C(1);
  const char *message = lua_isstring(arg) ? lua_getstring(arg) : "(no messsage)";
  // The report is one line of at most 199 characters: a longer message is cut
  // so that the line still ends with its line feed.
  char report[200];
  snprintf(report, sizeof report, "lua: %.193s\n", message);
  luaConsoleEnterMessage(report);
}
