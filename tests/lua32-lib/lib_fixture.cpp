/*
 * Runs Lua chunks for the tests and turns the outcome into text that can be compared. SetUp opens
 * the libraries first and then registers its own _ALERT and _ERRORMESSAGE, so that these replace
 * what the libraries set. While a chunk runs, reports collect in the static strings; afterwards
 * eval returns either those or the described results.
 */
#include "lib_fixture.h"

#include <vector>

#include "lualib.h"

// Static because the registered handlers are plain C functions without access to the test object.
std::string LuaLib::errors;
std::string LuaLib::alerts;

namespace {

void record_error() {
  lua_Object m = lua_getparam(1);
  if (!LuaLib::errors.empty()) LuaLib::errors += "\n";
  LuaLib::errors += lua_isstring(m) ? lua_getstring(m) : "(non-string)";
}

void record_alert() {
  lua_Object m = lua_getparam(1);
  if (lua_isstring(m)) LuaLib::alerts.append(lua_getstring(m), static_cast<size_t>(lua_strlen(m)));
}

std::string describe(lua_Object o) {
  if (lua_isnil(o)) return "nil";
  // Tags -1 and -2 are number and string. Their text is taken with its length, so NUL bytes
  // survive.
  if (lua_tag(o) == -1 || lua_tag(o) == -2)
    return std::string(lua_getstring(o), static_cast<size_t>(lua_strlen(o)));
  lua_pushobject(o);
  if (lua_callfunction(lua_getglobal("tostring")) != 0) return "<tostring failed>";
  return lua_getstring(lua_getresult(1));
}

}  // namespace

void PrintTo(const EvalCase &c, std::ostream *os) { *os << c.name; }
void PrintTo(const ErrorCase &c, std::ostream *os) { *os << c.name; }

std::string describe_results() {
  std::vector<lua_Object> results;
  // All results are fetched before the first is described, since describe may call tostring, which
  // replaces the results of the last call.
  for (int i = 1; lua_getresult(i) != LUA_NOOBJECT; i++) results.push_back(lua_getresult(i));
  std::string out;
  for (size_t i = 0; i < results.size(); i++) {
    if (i) out += "|";
    out += describe(results[i]);
  }
  return out;
}

void LuaLib::SetUp() {
  errors.clear();
  alerts.clear();
  lua_open();
  lua_userinit();
  lua_register("_ALERT", record_alert);
  lua_register("_ERRORMESSAGE", record_error);
}

void LuaLib::TearDown() { lua_close(); }

std::string LuaLib::eval(const std::string &expr) {
  errors.clear();
  lua_beginblock();
  // The word counts wherever it stands, even inside a function body or a string.
  std::string chunk = expr.find("return") == std::string::npos ? "return " + expr : expr;
  std::string out;
  if (lua_dostring(chunk.c_str()) != 0)
    out = "<error: " + errors + ">";
  else
    out = describe_results();
  // The results are described before this line because object handles are valid only inside their
  // block.
  lua_endblock();
  return out;
}

int LuaLib::run(const std::string &chunk) {
  lua_beginblock();
  int status = lua_dostring(chunk.c_str());
  lua_endblock();
  return status;
}

std::string LuaLib::error_of(const std::string &chunk) {
  errors.clear();
  lua_beginblock();
  int status = lua_dostring(chunk.c_str());
  lua_endblock();
  if (status == 0) return "<no error>";
  return errors;
}
