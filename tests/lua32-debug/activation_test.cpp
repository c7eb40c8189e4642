// Activation records: stacked functions, function info, object names, locals.
#include <gtest/gtest.h>

#include <string>

#include "../support/row_name.h"
#include "lua.h"
#include "luadebug.h"

namespace {

// The registered C functions append their findings here, and run() clears it and returns it, so a
// result covers one chunk.
std::string seen;

// Tables and functions are handled first because lua_getstring gives NULL for them, which
// std::string must not be built from. Numbers come back as text.
std::string value_text(lua_Object o) {
  if (lua_isnil(o)) return "nil";
  if (lua_istable(o)) return "table";
  if (lua_isfunction(o)) return "function";
  return lua_getstring(o);
}

// Level 0 is the C function that is running, 1 its caller and 2 the caller's caller. The level
// must hold a Lua function, because the loop reads name after the last local and a C function
// leaves it unset.
void list_locals_at(int level) {
  lua_Function f = lua_stackedfunction(level);
  std::string s;
  char *name;
  for (int i = 1;; i++) {
    lua_Object v = lua_getlocal(f, i, &name);
    // Past the last visible local, lua_getlocal returns no object and sets name to NULL; the
    // marker text would make a listing differ if it did not.
    if (v == LUA_NOOBJECT) {
      if (name != nullptr) s += "(name not cleared)";
      break;
    }
    if (!s.empty()) s += " ";
    s += std::string(name) + "=" + value_text(v);
  }
  // The newline is added even without locals, so an empty listing reads "\n" and differs from no
  // call at all.
  seen += s + "\n";
}

void locals_function() { list_locals_at(1); }
void outer_locals_function() { list_locals_at(2); }

void setlocal_function() {   // setloc(n, v): assigns local n of the caller, returns 1 or nil
  lua_Object n = lua_getparam(1);
  // lua_setlocal takes the value from the top of the stack, so it has to be pushed before the
  // call.
  lua_pushobject(lua_getparam(2));
  if (lua_setlocal(lua_stackedfunction(1), static_cast<int>(lua_getnumber(n)))) lua_pushnumber(1);
}

void info_function() {   // info(level): source, linedefined and current line of that level
  lua_Function f = lua_stackedfunction(static_cast<int>(lua_getnumber(lua_getparam(1))));
  // Levels beyond the outermost function, and negative ones, hold no function.
  if (f == LUA_NOOBJECT) {
    seen += "none\n";
    return;
  }
  char *source;
  int line;
  lua_funcinfo(f, &source, &line);
  char *name;
  char *kind = lua_getobjname(f, &name);
  // A source that is neither a file (@) nor a name such as (C) is reduced to "string". A function
  // without a name has an empty kind and a NULL name, which leaves two spaces before NULL.
  seen += std::string(source[0] == '@' || source[0] == '(' ? source : "string") + " " + std::to_string(line) +
          " " + std::to_string(lua_currentline(f)) + " " + kind + " " + (name ? name : "NULL") + "\n";
}

void funcinfo_function() {   // funcinfo(v): raises for non-functions
  char *source;
  int line;
  lua_funcinfo(lua_getparam(1), &source, &line);
  lua_pushstring(source);
  lua_pushnumber(line);
}

void nups_function() { lua_pushnumber(lua_nups(lua_getparam(1))); }

void clocals_function() {   // a C function has no locals, and *name is left as it was
  char *name = const_cast<char *>("unchanged");
  lua_Object v = lua_getlocal(lua_stackedfunction(0), 1, &name);
  seen += std::string(v == LUA_NOOBJECT ? "noobject " : "value ") + name + "\n";
}

std::string errors;
// The error method receives the message as its first parameter. The text is kept until the next
// SetUp, not cleared by run().
void record_error() { errors += lua_getstring(lua_getparam(1)); }

class Activation : public ::testing::Test {
 protected:
  void SetUp() override {
    seen.clear();
    errors.clear();
    lua_open();
    lua_register("locals", locals_function);
    lua_register("outerlocals", outer_locals_function);
    lua_register("setloc", setlocal_function);
    lua_register("info", info_function);
    lua_register("funcinfo", funcinfo_function);
    lua_register("nups", nups_function);
    lua_register("clocals", clocals_function);
    // lua_seterrormethod takes the function just pushed.
    lua_pushcfunction(record_error);
    lua_seterrormethod();
    // Debug information is generated while a chunk is compiled, so this has to be on before the
    // first run().
    lua_setdebug(1);
  }
  void TearDown() override { lua_close(); }
  std::string run(const std::string &chunk, const char *name = "@a.lua") {
    seen.clear();
    lua_beginblock();
    if (lua_dobuffer(chunk.data(), static_cast<int>(chunk.size()), name) != 0) seen += "<error: " + errors + ">";
    lua_endblock();
    return seen;
  }
};

struct LocalsCase {
  const char *name;
  const char *chunk;
  const char *expected;
};
void PrintTo(const LocalsCase &c, std::ostream *os) { *os << c.name; }

class Locals : public Activation, public ::testing::WithParamInterface<LocalsCase> {};

TEST_P(Locals, Listing) { EXPECT_EQ(run(GetParam().chunk), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Visibility, Locals,
    ::testing::Values(
        LocalsCase{"ParametersAndLocal", "function f(a, b)\nlocal c = 3\nlocals()\nend\nf(1, 2)", "a=1 b=2 c=3\n"},
        LocalsCase{"LocalVisibleAfterItsStatement", "function f(a)\nlocal y = 20 locals()\nlocals()\nend\nf(1)", "a=1\na=1 y=20\n"},
        LocalsCase{"VarargParameterIsArg", "function f(a, ...)\nlocals()\nend\nf(1, 2)", "a=1 arg=table\n"},
        LocalsCase{"BlockLocalEndsWithBlock", "function f()\nlocal x = 1\ndo local y = 2\nend\nlocals()\nend\nf()", "x=1\n"},
        LocalsCase{"RepeatedLocalNameListedTwice", "function f()\nlocal x = 1\nlocal x = 2\nlocals()\nend\nf()", "x=1 x=2\n"},
        LocalsCase{"MainChunkLocal", "local m = 5\nlocals()", "m=5\n"},
        LocalsCase{"CallerLocals", "function g()\nouterlocals()\nend\nfunction f(p)\nlocal q = 7\ng()\nend\nf(6)", "p=6 q=7\n"},
        LocalsCase{"NodebugHidesLocals", "$nodebug\nfunction f(a)\nlocals()\nend\nf(1)", "\n"},
        LocalsCase{"CFunctionHasNoLocals", "clocals()", "noobject unchanged\n"}),
    RowName());

TEST_F(Activation, SetLocalAssignsParametersAndVisibleLocals) {
  // f has two locals, so setloc(3, 30) assigns nothing, pushes nothing and leaves z nil. The last
  // locals() runs in the main chunk, which has none, hence the empty line.
  EXPECT_EQ(run("function f(a)\nlocal b = 2\nx = setloc(1, 10)\ny = setloc(2, 20)\nz = setloc(3, 30)\n"
                "locals()\nend\nf(1)\nlocals()"),
            "a=10 b=20\n\n");
  lua_beginblock();
  EXPECT_EQ(lua_getnumber(lua_getglobal("x")), 1);
  EXPECT_EQ(lua_getnumber(lua_getglobal("y")), 1);
  EXPECT_TRUE(lua_isnil(lua_getglobal("z")));
  lua_endblock();
  // a local declared on the same line is not visible yet, so it cannot be set
  EXPECT_EQ(run("function f()\nlocal v = 1 w = setloc(1, 5)\nlocals()\nend\nf()"), "v=1\n");
}

TEST_F(Activation, StackedFunctionsAndTheirInfo) {
  EXPECT_EQ(run("function f()\ninfo(0)\ninfo(1)\ninfo(2)\ninfo(3)\nend\nf()"),
            "(C) -1 -1 global info\n@a.lua 1 3 global f\n@a.lua 0 7  NULL\nnone\n");
  EXPECT_EQ(run("x = function\n(a)\ninfo(1)\nend\nx()"), "@a.lua 2 3 global x\n");
  EXPECT_EQ(run("info(1)", nullptr), "string 0 1  NULL\n");
  EXPECT_EQ(run("info(-1)"), "none\n");
}

TEST_F(Activation, FuncInfoOfValues) {
  EXPECT_EQ(run("function g() end\na, b = funcinfo(g)\nc, d = funcinfo(funcinfo)\n"), "");
  lua_beginblock();
  EXPECT_STREQ(lua_getstring(lua_getglobal("a")), "@a.lua");
  EXPECT_EQ(lua_getnumber(lua_getglobal("b")), 1);
  EXPECT_STREQ(lua_getstring(lua_getglobal("c")), "(C)");
  EXPECT_EQ(lua_getnumber(lua_getglobal("d")), -1);
  lua_endblock();
  EXPECT_EQ(run("funcinfo(1)"), "<error: API error - `funcinfo' called with a non-function value>");
}

TEST_F(Activation, ObjectNames) {
  lua_beginblock();
  char *name;
  // A global is found by searching for the value, so no call needs to be active.
  EXPECT_STREQ(lua_getobjname(lua_getglobal("info"), &name), "global");
  EXPECT_STREQ(name, "info");
  lua_dostring("return function() end");
  lua_Object anon = lua_getresult(1);
  EXPECT_STREQ(lua_getobjname(anon, &name), "");
  EXPECT_EQ(name, nullptr);
  // Once installed as a method of a fresh tag, the same function, unnamed until now, is reported
  // by its event.
  lua_pushobject(anon);
  lua_settagmethod(lua_newtag(), "gettable");
  EXPECT_STREQ(lua_getobjname(anon, &name), "tag-method");
  EXPECT_STREQ(name, "gettable");
  lua_endblock();
}

TEST_F(Activation, UpvalueCounts) {
  // f captures %a and %b, which makes two upvalues; a plain C function has none.
  EXPECT_EQ(run("a, b = 1, 2 f = function() return %a + %b end x = nups(f) y = nups(nups)"), "");
  lua_beginblock();
  EXPECT_EQ(lua_getnumber(lua_getglobal("x")), 2);
  EXPECT_EQ(lua_getnumber(lua_getglobal("y")), 0);
  // lua_pushcclosure takes the pushed number as its single upvalue.
  lua_pushnumber(1);
  lua_pushcclosure(nups_function, 1);
  EXPECT_EQ(lua_nups(lua_pop()), 1);
  lua_endblock();
}

TEST_F(Activation, CurrentLineOfPlainValuesIsMinusOne) {
  run("function f() end");
  lua_beginblock();
  // f is defined but not running, so it has no current line. Outside a call from Lua, level 0 is
  // empty too.
  EXPECT_EQ(lua_currentline(lua_getglobal("f")), -1);
  EXPECT_EQ(lua_stackedfunction(0), static_cast<lua_Function>(LUA_NOOBJECT));
  lua_endblock();
}

}  // namespace
