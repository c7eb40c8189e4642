// Command evaluation: a global's name prints the global; anything else runs
// as an expression when it compiles as one, and as a statement otherwise.
// Also the console's print and its error reporter (_ERRORMESSAGE, _ALERT).
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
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

namespace {

// The error method a command reports through, installed for the command's
// life: the one in force, unless that is the silent method (a command issued
// while results print, or from a getglobal tag method, or typed during a pause
// there); then the enclosing command's, or the console's own reporter when no
// command encloses it. So every command reports its errors as a typed one.
class ReportingMethod {
 public:
  ReportingMethod() : outer_(state.commandErrorMethod) {
    lua_Object inForce = lua_rawgetglobal("_ERRORMESSAGE");
    if (lua_getcfunction(inForce) == conSilentError) {
      if (outer_ != LUA_NOOBJECT)
        lua_pushobject(outer_);
      else
        lua_pushcclosure(conErrorMessage, 0);
      replaced_ = lua_seterrormethod();
      inForce = lua_rawgetglobal("_ERRORMESSAGE");
    }
    state.commandErrorMethod = inForce;
  }
  ~ReportingMethod() {
    state.commandErrorMethod = outer_;
    if (replaced_ == LUA_NOOBJECT) return;
    lua_pushobject(replaced_);
    lua_seterrormethod();
  }
  ReportingMethod(const ReportingMethod &) = delete;
  ReportingMethod &operator=(const ReportingMethod &) = delete;

 private:
  lua_Object outer_;
  lua_Object replaced_ = LUA_NOOBJECT;   // the silent method, while another is in force
};

// The compile check's chunk name: the call hook knows the chunk by it.
constexpr char kCheckName[] = "console compile check";
bool checkEnteredChunk;
std::string *checkError;   // where the check's error method writes; may be null

void endCheckAtEntry(lua_Function, char *source, int linedefined) {
  if (linedefined != 0 || source == nullptr || strcmp(source, kCheckName) != 0) return;
  checkEnteredChunk = true;
  lua_error(nullptr);   // no message, so no report: the chunk ends unrun
}

void recordCheckError() {
  const char *message = lua_getstring(lua_lua2C(1));
  if (checkError) *checkError = message ? message : "";
}

// Whether the command is echoed by the evaluation or was shown already.
enum class Echo { ByEvaluation, AlreadyShown };

void runCommand(const char *command, Echo echo, bool typed);

}  // namespace

// Nothing of the text runs: the call hook ends the chunk as it is entered,
// before its first instruction. The debugger's hooks are out meanwhile, so it
// sees nothing of the check. A check may run nested in another (a command
// typed while the interrupt hook lets the toolkit run), so each one puts the
// outer check's record back.
bool conCompiles(const std::string &text, std::string *error) {
  if (text.size() > static_cast<size_t>(INT_MAX)) return false;
  const bool outerEntered = checkEnteredChunk;
  std::string *const outerError = checkError;
  bool entered;
  {
    console::ErrorMethodSwap recording(recordCheckError);
    console::DebugHooksSwap hooks(nullptr, endCheckAtEntry);
    checkEnteredChunk = false;
    checkError = error;
    lua_dobuffer(text.data(), static_cast<int>(text.size()), kCheckName);
    entered = checkEnteredChunk;
  }
  checkEnteredChunk = outerEntered;
  checkError = outerError;
  return entered;
}

namespace {

void enterCommand(const char *command, Echo echo, bool typed) {
  try {
    runCommand(command, echo, typed);
  } catch (const std::bad_alloc &) {
    // The pane or the text model could not take the text: the command ends
    // here, with its guards undone, and the program goes on.
    conReportOutOfMemory();
  }
}

void runCommand(const char *command, Echo echo, bool typed) {
  // A command starts with the windows' reserve in hand when memory allows.
  if (state.commandErrorMethod == LUA_NOOBJECT) conHoldMemoryReserve();
  {
    UtlRunScope run;   // the windows stay alive while it runs; Esc ends it
    console::LuaBlock block;
    console::CommandOutput commandOutput;
    console::CaretHold hold;
    ReportingMethod reporting;

    // The caller's text (the command line's own value, say) may change while
    // the command runs.
    const std::string copy = command;
    if (echo == Echo::ByEvaluation)
      luaConsoleEnterCommandStr(copy.c_str());
    else
      conRecordCommand(copy.c_str());
    // Written before it runs: a command that never returns is kept too.
    if (typed) {
      state.historyTyped = true;
      conSaveHistory();
    }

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

}  // namespace

void luaConsoleEnterCommand(const char *command) { enterCommand(command, Echo::ByEvaluation, false); }

void conEnterTypedCommand(const char *command, bool shown) {
  enterCommand(command, shown ? Echo::AlreadyShown : Echo::ByEvaluation, true);
}

// The expression form runs only when it compiles, and is then the command: it
// runs once, whatever happens in it (an error, Stop in the debugger), and the
// statement form is never tried after it.
void conTryCommand(const char *command) {
  std::string expression = "return (";
  expression += command;
  expression += ')';

  if (!conCompiles(expression, nullptr)) {
    // A statement that ends with a return prints its results as an
    // expression does; any other prints nothing.
    if (lua_dostring(command) != 0) return;
    console::ErrorMethodSwap silent(conSilentError);
    conPrintResults();
    return;
  }
  // Named after the command, as the statement form's chunk would be, so that an
  // error report and its stack read the same in both forms.
  if (lua_dobuffer(expression.data(), static_cast<int>(expression.size()), command) != 0) return;
  console::ErrorMethodSwap silent(conSilentError);   // errors while results print stay silent
  conPrintResults();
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
  // The interpreter's report of a failed allocation: give the windows their
  // reserve back first, so that this report and what follows find room.
  if (strcmp(message, "not enough memory") == 0) conReleaseMemoryReserve();
  // The report is one line of at most 199 characters: a longer message is cut
  // so that the line still ends with its line feed.
  char report[200];
  snprintf(report, sizeof report, "lua: %.193s\n", message);
  luaConsoleEnterMessage(report);
}
