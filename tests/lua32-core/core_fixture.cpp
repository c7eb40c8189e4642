/*
 * Gives each test a fresh Lua state and turns what a chunk prints or reports into strings that can
 * be compared. Lua calls out_function and record_error as plain C functions without a test object,
 * so both append to static strings. Those are cleared in SetUp and again by the helpers that
 * return them.
 */
#include "core_fixture.h"

std::string Core::output;
std::string Core::errors;

void PrintTo(const ChunkCase &c, std::ostream *os) { *os << c.name; }

std::string Core::describe(lua_Object o) {
  if (o == LUA_NOOBJECT) return "<none>";
  if (lua_isnil(o)) return "nil";
  if (lua_isstring(o)) {
    lua_pushobject(o);   // convert a copy: the caller's slot stays a number
    // Popping the copy gives it a slot of its own, which lua_getstring may convert.
    lua_Object copy = lua_pop();
    return std::string(lua_getstring(copy), static_cast<size_t>(lua_strlen(copy)));
  }
  if (lua_istable(o)) return "table";
  if (lua_isfunction(o)) return "function";
  if (lua_isuserdata(o)) return "userdata";
  return "?";
}

namespace {

void out_function() {
  std::string line;
  for (int i = 1; lua_getparam(i) != LUA_NOOBJECT; i++) {
    if (i > 1) line += "\t";
    line += Core::describe(lua_getparam(i));
  }
  Core::output += line + "\n";
}

void record_error() {
  lua_Object m = lua_getparam(1);
  if (!Core::errors.empty()) Core::errors += "\n";
  Core::errors += lua_isstring(m) ? lua_getstring(m) : "(non-string)";
}

}  // namespace

void Core::install_error_recorder() {
  lua_pushcfunction(record_error);
  lua_seterrormethod();
}

void Core::SetUp() {
  output.clear();
  errors.clear();
  lua_open();
  lua_register("out", out_function);
  install_error_recorder();
}

void Core::TearDown() { lua_close(); }

int Core::run(const std::string &chunk) {
  // Releases the handles the chunk leaves, so its results cannot be read after run returns.
  lua_beginblock();
  int status = lua_dostring(chunk.c_str());
  lua_endblock();
  return status;
}

std::string Core::output_of(const std::string &chunk) {
  output.clear();
  errors.clear();
  if (run(chunk) != 0) return output + "<error: " + errors + ">";
  return output;
}

std::string Core::error_of(const std::string &chunk) {
  errors.clear();
  if (run(chunk) == 0) return "<no error>";
  return errors;
}
