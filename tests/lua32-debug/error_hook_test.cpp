// The error hook: which errors reach it, what it sees of the stack that
// raised them, and that it runs before the error method.
#include <gtest/gtest.h>

#include <string>

#include "lua.h"
#include "luadebug.h"
#include "lualib.h"

namespace {

std::string trace;

// Notes the message, the innermost Lua function's current line and the value
// of its first local, as a debugger would show them.
void noting_hook(const char *message) {
  trace += std::string("hook: ") + message;
  for (int level = 0;; ++level) {
    lua_Function f = lua_stackedfunction(level);
    if (f == LUA_NOOBJECT) break;
    int line = lua_currentline(f);
    if (line <= 0) continue;
    trace += " at line " + std::to_string(line);
    char *name = nullptr;
    lua_Object v = lua_getlocal(f, 1, &name);
    if (v != LUA_NOOBJECT && lua_isnumber(v))
      trace += std::string(", ") + name + " = " + std::to_string(static_cast<int>(lua_getnumber(v)));
    break;
  }
  trace += "\n";
}

void noting_method() { trace += std::string("method: ") + lua_getstring(lua_getparam(1)) + "\n"; }

void fail_function() { lua_error("failed in C"); }
void unwind_function() { lua_error(nullptr); }

// Raises an error of its own while the first one is being given to it.
void raising_hook(const char *message) {
  trace += std::string("hook: ") + message + "\n";
  lua_dostring("error('inside the hook')");
}

// Replaces the error it is given by an unwinding without a message.
void unwinding_hook(const char *) {
  trace += "hook unwinds\n";
  lua_error(nullptr);
}

class ErrorHook : public ::testing::Test {
 protected:
  void SetUp() override {
    trace.clear();
    lua_open();
    lua_setdebug(1);
    lua_register("fail", fail_function);
    lua_register("unwind", unwind_function);
    lua_pushcclosure(noting_method, 0);
    lua_seterrormethod();
    lua_seterrorhook(noting_hook);
  }
  void TearDown() override { lua_close(); }
};

struct Case {
  const char *name;
  const char *chunk;
  const char *trace;
};
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class ErrorHookRaise : public ErrorHook, public ::testing::WithParamInterface<Case> {};

TEST_P(ErrorHookRaise, SeesTheErrorBeforeTheMethodWithTheStackThatRaisedIt) {
  EXPECT_NE(lua_dostring(GetParam().chunk), 0);
  EXPECT_EQ(trace, GetParam().trace);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ErrorHookRaise,
    ::testing::Values(
        Case{"ErrorFunction", "function f(x)\n  local y = 2\n  error('boom')\nend\nf(7)",
             "hook: boom at line 3, x = 7\nmethod: boom\n"},
        Case{"FailedOperation", "function f(x)\n  return x + {}\nend\nf(4)",
             "hook: unexpected type in arithmetic operation at line 2, x = 4\n"
             "method: unexpected type in arithmetic operation\n"},
        Case{"CFunctionWithAMessage", "local a = 5\nfail()",
             "hook: failed in C at line 2, a = 5\nmethod: failed in C\n"},
        Case{"CaughtByDostring", "local a = 1\ndostring('local b = 3\\nerror(\"inner\")')\nerror('outer')",
             "hook: inner at line 2, b = 3\nmethod: inner\nhook: outer at line 3, a = 1\nmethod: outer\n"},
        Case{"UnwindingWithoutAMessage", "local a = 1\nunwind()", ""}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST_F(ErrorHook, SwitchedOffOnlyTheMethodReports) {
  EXPECT_EQ(lua_seterrorhook(nullptr), noting_hook);
  EXPECT_NE(lua_dostring("error('quiet')"), 0);
  EXPECT_EQ(trace, "method: quiet\n");
}

TEST_F(ErrorHook, AnErrorRaisedInsideTheHookIsNotGivenToItAgain) {
  lua_seterrorhook(raising_hook);
  EXPECT_NE(lua_dostring("local a = 1\nerror('first')"), 0);
  // The hook's own error reaches the method; the first error goes on after it.
  EXPECT_EQ(trace, "hook: first\nmethod: inside the hook\nmethod: first\n");
  // The interpreter is whole: a later chunk runs and its error reaches the hook.
  EXPECT_EQ(lua_dostring("x = 1 + 1"), 0);
  EXPECT_NE(lua_dostring("error('again')"), 0);
  EXPECT_EQ(trace,
            "hook: first\nmethod: inside the hook\nmethod: first\n"
            "hook: again\nmethod: inside the hook\nmethod: again\n");
}

TEST_F(ErrorHook, AHookThatUnwindsEndsTheChunkWithoutTheMethod) {
  lua_seterrorhook(unwinding_hook);
  EXPECT_NE(lua_dostring("error('replaced')\nreached = 1"), 0);
  EXPECT_EQ(trace, "hook unwinds\n");
  lua_beginblock();
  EXPECT_TRUE(lua_isnil(lua_getglobal("reached")));
  lua_endblock();
  EXPECT_EQ(lua_dostring("y = 2"), 0);
}

}  // namespace
