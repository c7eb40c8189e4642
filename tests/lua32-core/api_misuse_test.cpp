// Plausible misuse of the C API never crashes: calls without an open state,
// lua_close while Lua runs, NULL names, handles kept past their block, and
// values that C keeps across a collection.
#include <cstring>
#include <functional>
#include <string>

#include "core_fixture.h"
#include "luadebug.h"

namespace {

// ---------- no open state: one line on standard error, nothing done ----------

struct NoStateCase {
  const char *name;
  std::function<bool()> call;   // true when the result is the documented failure value
  const char *message;
};

std::ostream &operator<<(std::ostream &os, const NoStateCase &c) { return os << c.name; }

class NoState : public ::testing::TestWithParam<NoStateCase> {
 protected:
  void SetUp() override {
    lua_open();   // a state that existed and was closed
    lua_close();
  }
};

TEST_P(NoState, WritesOneLineAndDoesNothing) {
  ASSERT_EQ(lua_state, nullptr);
  ::testing::internal::CaptureStderr();
  bool failed_value = GetParam().call();
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(failed_value);
  EXPECT_EQ(err, std::string("API error - ") + GetParam().message + " called with no open state\n");
  EXPECT_EQ(lua_state, nullptr);
  lua_open();   // and a new state works as ever
  EXPECT_EQ(lua_dostring("x = 1"), 0);
  lua_close();
}

INSTANTIATE_TEST_SUITE_P(
    AfterClose, NoState,
    ::testing::Values(
        NoStateCase{"Dostring", [] { return lua_dostring("x = 1") == 1; }, "lua_dostring"},
        NoStateCase{"Dofile", [] { return lua_dofile("/dev/null") == 1; }, "lua_dofile"},
        NoStateCase{"Getglobal", [] { return lua_getglobal("print") == LUA_NOOBJECT; }, "lua_getglobal"},
        NoStateCase{"Pushnumber", [] { lua_pushnumber(1); return true; }, "lua_pushnumber"},
        NoStateCase{"Pushstring", [] { lua_pushstring("s"); return true; }, "lua_pushlstring"},
        NoStateCase{"Setglobal", [] { lua_setglobal("x"); return true; }, "lua_setglobal"},
        NoStateCase{"Beginblock", [] { lua_beginblock(); return true; }, "lua_beginblock"},
        NoStateCase{"Callfunction", [] { return lua_callfunction(1) == 1; }, "lua_callfunction"},
        NoStateCase{"Nextvar", [] { return lua_nextvar(nullptr) == nullptr; }, "lua_nextvar"},
        NoStateCase{"Ref", [] { return lua_ref(1) == -1; }, "lua_ref"},
        NoStateCase{"Newtag", [] { return lua_newtag() == 0; }, "lua_newtag"},
        NoStateCase{"Collectgarbage", [] { return lua_collectgarbage(0) == 0; }, "lua_collectgarbage"},
        NoStateCase{"Stackedfunction", [] { return lua_stackedfunction(0) == LUA_NOOBJECT; },
                    "lua_stackedfunction"},
        NoStateCase{"Setlinehook", [] { return lua_setlinehook(nullptr) == nullptr; }, "lua_setlinehook"}),
    [](const ::testing::TestParamInfo<NoStateCase> &info) { return std::string(info.param.name); });

// Asking about a handle without a state answers as for LUA_NOOBJECT, and
// ending a block that is gone is ignored, both silently.
TEST(NoStateQueries, AnswerAsForNoObject) {
  lua_open();
  lua_close();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(lua_isnil(1), 0);
  EXPECT_EQ(lua_getstring(1), nullptr);
  EXPECT_EQ(lua_tag(1), -6);
  lua_endblock();
  lua_close();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// ---------- misuse while a state is open: errors through lua_error ----------

void closer_function() {
  lua_close();
  lua_pushstring("after close");
}

void null_name_function() {   // null_name(n): one call with a NULL name
  switch (static_cast<int>(lua_getnumber(lua_getparam(1)))) {
    case 1: lua_getglobal(nullptr); break;
    case 2: lua_pushnumber(1); lua_setglobal(nullptr); break;
    case 3: lua_rawgetglobal(nullptr); break;
    case 4: lua_pushnumber(1); lua_rawsetglobal(nullptr); break;
    case 5: lua_gettagmethod(0, nullptr); break;
    case 6: lua_pushnil(); lua_settagmethod(0, nullptr); break;
  }
}

class ApiMisuse : public Core {
 protected:
  void SetUp() override {
    Core::SetUp();
    lua_register("closer", closer_function);
    lua_register("null_name", null_name_function);
  }
};

TEST_F(ApiMisuse, CloseWhileLuaRunsIsRefused) {
  EXPECT_EQ(error_of("x = closer()"), "API error - lua_close called while Lua code is running");
  EXPECT_NE(lua_state, nullptr);
  EXPECT_EQ(output_of("out('alive', x)"), "alive\tnil\n");
}

TEST_F(ApiMisuse, CloseFromAGcMethodIsRefused) {
  run("T = newtag() settagmethod(T, 'gc', closer) x = settag({}, T) x = nil");
  errors.clear();
  lua_collectgarbage(0);
  EXPECT_EQ(errors, "API error - lua_close called while Lua code is running");
  EXPECT_EQ(output_of("out('alive')"), "alive\n");
  errors.clear();
  run("y = settag({}, T)");
  lua_close();   // the methods run at close cannot close it a second time
  EXPECT_EQ(lua_state, nullptr);
  EXPECT_EQ(errors, "API error - lua_close called while Lua code is running");
  lua_open();    // for TearDown
}

TEST_F(ApiMisuse, NullNamesAreErrors) {
  EXPECT_EQ(error_of("null_name(1)"), "API error - NULL global name");
  EXPECT_EQ(error_of("null_name(2)"), "API error - NULL global name");
  EXPECT_EQ(error_of("null_name(3)"), "API error - NULL global name");
  EXPECT_EQ(error_of("null_name(4)"), "API error - NULL global name");
  EXPECT_EQ(error_of("null_name(5)"), "API error - NULL event name");
  EXPECT_EQ(error_of("null_name(6)"), "API error - NULL event name");
}

TEST_F(ApiMisuse, DebugQueriesAcceptNullResults) {
  lua_register("ask", [] {
    lua_Function caller = lua_stackedfunction(1);
    lua_funcinfo(caller, nullptr, nullptr);
    lua_getlocal(caller, 1, nullptr);
    lua_getobjname(caller, nullptr);
    lua_pushnumber(lua_currentline(caller));
  });
  EXPECT_EQ(output_of("function f(a) return ask() end out(f(1))"), "-1\n");
}

// A handle whose block has ended names no value any more, whatever the
// collector did with the value since.
TEST_F(ApiMisuse, HandlesOfAnEndedBlockCountAsNoObject) {
  run("s = 'a string made at run time: ' .. 42");
  lua_beginblock();
  lua_Object s = lua_getglobal("s");
  EXPECT_STREQ(lua_getstring(s), "a string made at run time: 42");
  lua_endblock();
  run("s = nil");
  lua_collectgarbage(0);
  EXPECT_EQ(lua_getstring(s), nullptr);
  EXPECT_EQ(lua_isstring(s), 0);
  EXPECT_EQ(lua_strlen(s), 0);
  EXPECT_EQ(lua_tag(s), -6);
  EXPECT_EQ(lua_callfunction(s), 1);
}

// Results stay valid, within their block, across collections and other chunks.
TEST_F(ApiMisuse, ResultsSurviveCollections) {
  lua_beginblock();
  ASSERT_EQ(lua_dostring("return 'ab' .. 'cd', {k = 'v' .. 1}"), 0);
  lua_Object text = lua_getresult(1);
  lua_Object table = lua_getresult(2);
  ASSERT_EQ(lua_dostring("local i = 0 while i < 3000 do local t = {i .. 'g'} i = i + 1 end"), 0);
  lua_collectgarbage(0);
  EXPECT_STREQ(lua_getstring(text), "abcd");
  lua_pushobject(table);
  lua_pushstring("k");
  EXPECT_STREQ(lua_getstring(lua_gettable()), "v1");
  lua_endblock();
}

// walk_clearing(): a C traversal of the globals, one block per step, that
// removes the globals whose names start with "tmp_" and collects at once.
void walk_clearing_function() {
  lua_beginblock();
  int visited = 0;
  for (char *name = lua_nextvar(nullptr); name; name = lua_nextvar(name)) {
    lua_endblock();
    lua_beginblock();
    visited++;
    if (std::strncmp(name, "tmp_", 4) == 0) {
      lua_pushnil();
      lua_setglobal(name);
      lua_collectgarbage(0);
    }
  }
  lua_endblock();
  lua_pushnumber(visited);
}

// The name lua_nextvar gave stays readable until the next call, so going on
// from a global just removed is the ordinary error, not a read of freed memory.
TEST_F(ApiMisuse, NextvarNameOfARemovedGlobal) {
  lua_register("walk_clearing", walk_clearing_function);
  EXPECT_EQ(error_of("setglobal('tmp_' .. 'made', 1) walk_clearing()"),
                     "bad argument #1 to function `walk_clearing' (variable name expected)");
  EXPECT_EQ(output_of("out(walk_clearing() > 30)"), "1\n");   // nothing left to remove
}

}  // namespace
