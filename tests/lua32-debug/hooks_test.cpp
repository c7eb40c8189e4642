// Line and call hooks: the traces the line-mark rules predict.
#include <gtest/gtest.h>

#include <string>

#include "../support/row_name.h"
#include "lua.h"
#include "luadebug.h"

namespace {

std::string trace;

void line_hook(int line) {
  trace += "line " + std::to_string(line) + "\n";
  // inside a line hook the running function is level 0 and its current line is this line
  if (lua_currentline(lua_stackedfunction(0)) != line) trace += "WRONG CURRENT LINE\n";
}

std::string source_kind(const char *source) {
  if (source[0] == '@' || source[0] == '(') return source;
  return "string";
}

void call_hook(lua_Function f, char *source, int line) {
  if (f == LUA_NOOBJECT) {
    trace += "return\n";
    return;
  }
  char *name;
  char *kind = lua_getobjname(f, &name);
  trace += "call " + source_kind(source) + " " + std::to_string(line);
  if (*kind) trace += std::string(" ") + kind + " " + name;
  if (lua_currentline(f) != -1) trace += " (current line set!)";
  trace += "\n";
}

void write_function() {}

void callback_function() {   // callback(f): calls f from C
  lua_Object f = lua_getparam(1);
  lua_callfunction(f);
}

void fail_function() { lua_error("failed in C"); }

void protect_function() {   // protect(f): calls f protected, returns 1 on success
  lua_Object f = lua_getparam(1);
  if (lua_callfunction(f) == 0) lua_pushnumber(1);
}

void run_function() { lua_dostring(lua_getstring(lua_getparam(1))); }

class Hooks : public ::testing::Test {
 protected:
  void SetUp() override {
    trace.clear();
    lua_open();
    lua_register("write", write_function);
    lua_register("callback", callback_function);
    lua_register("fail", fail_function);
    lua_register("protect", protect_function);
    lua_register("run", run_function);
    lua_pushnil();
    lua_seterrormethod();
    lua_setdebug(1);
  }
  void TearDown() override {
    lua_setlinehook(nullptr);
    lua_setcallhook(nullptr);
    lua_close();
  }
  std::string traced(const std::string &chunk, bool lines = true, bool calls = true) {
    trace.clear();
    if (lines) lua_setlinehook(line_hook);
    if (calls) lua_setcallhook(call_hook);
    lua_beginblock();
    lua_dobuffer(chunk.data(), static_cast<int>(chunk.size()), "@t.lua");
    lua_endblock();
    lua_setlinehook(nullptr);
    lua_setcallhook(nullptr);
    return trace;
  }
};

struct TraceCase {
  const char *name;
  const char *chunk;
  const char *expected;
  bool calls;
};
void PrintTo(const TraceCase &c, std::ostream *os) { *os << c.name; }

class LineMarks : public Hooks, public ::testing::WithParamInterface<TraceCase> {};

TEST_P(LineMarks, Trace) { EXPECT_EQ(traced(GetParam().chunk, true, GetParam().calls), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Listings, LineMarks,
    ::testing::Values(
        TraceCase{"WhileLoopLines", "i = 0\nwhile\ni < 1\ndo\ni = i + 1\nend\nz = 1", "line 1\nline 3\nline 5\nline 6\nline 3\nline 7\n", false},
        TraceCase{"IfFalseSkipsThen", "x = nil\nif\nx\nthen\ny = 1\nend\nz = 1", "line 1\nline 3\nline 6\nline 7\n", false},
        TraceCase{"IfTrueRunsThen", "x = 1\nif\nx\nthen\ny = 1\nend\nz = 1", "line 1\nline 3\nline 5\nline 7\n", false},
        TraceCase{"FunctionBodyAfterCall", "function f()\nx = 1\nend\nf()", "line 1\nline 4\nline 2\nline 3\n", false},
        TraceCase{"CallArgumentsOnOwnLines", "write(\n1\n)", "line 1\nline 2\nline 3\n", false},
        TraceCase{"OneLineLoopHasOneMark", "i = 0 while i < 3 do i = i + 1 end", "line 1\n", false},
        TraceCase{"RepeatLoopLines", "i = 0\nrepeat\ni = i + 1\nuntil i == 2\nz = 1", "line 1\nline 3\nline 4\nline 3\nline 4\nline 5\n", false},
        TraceCase{"IfElseTakesThen", "x = 1\nif x then y = 1\nelse\ny = 2\nend\nz = 1", "line 1\nline 2\nline 6\n", false},
        TraceCase{"IfElseTakesElse", "x = nil\nif x then y = 1\nelse\ny = 2\nend\nz = 1", "line 1\nline 2\nline 4\nline 5\nline 6\n", false},
        TraceCase{"DoBlockLines", "do\nx = 1\nend\ny = 2", "line 2\nline 3\nline 4\n", false},
        TraceCase{"EmptyReturnMarksEnd", "function f()\nreturn\nend\nf()", "line 1\nline 4\nline 3\n", false},
        TraceCase{"ConstructorOverLines", "t = {\n1,\n2\n}", "line 1\nline 2\nline 3\nline 4\n", false},
        TraceCase{"LocalAssignmentOverLines", "local a,\nb = 1,\n2", "line 1\nline 2\nline 3\n", false},
        TraceCase{"AndConditionOverLines", "i, j = 0, 5\nwhile i < 2 and\nj > i\ndo\ni = i + 1\nend\nif j and\nnil then\nz = 1\nend",
                  "line 1\nline 2\nline 3\nline 5\nline 6\nline 2\nline 3\nline 5\nline 6\nline 2\nline 7\nline 8\nline 10\n", false}),
    RowName());

INSTANTIATE_TEST_SUITE_P(
    Calls, LineMarks,
    ::testing::Values(
        // the reference listing: a file, a global Lua function and a C function
        TraceCase{"ReferenceListing", "function square(x)\n  return x * x\nend\nlocal t = {}\nlocal i = 1\nwhile i <= 2 do\n"
                  "  t[i] = square(i)\n  i = i + 1\nend\nwrite(t[1] + t[2], \"\\n\")\n",
                  "call @t.lua 0\nline 1\nline 4\nline 5\nline 6\nline 7\ncall @t.lua 1 global square\nline 2\n"
                  "return\nline 8\nline 9\nline 6\nline 7\ncall @t.lua 1 global square\nline 2\nreturn\n"
                  "line 8\nline 9\nline 6\nline 10\ncall (C) -1 global write\nreturn\nreturn\n", true},
        // a C function calling back into Lua: hooks fire for the inner function
        TraceCase{"CFunctionCallingBack", "callback(function()\nx = 1\nend)",
                  "call @t.lua 0\nline 1\nline 3\ncall (C) -1 global callback\ncall @t.lua 1\nline 2\nline 3\n"
                  "return\nreturn\nreturn\n", true},
        // a chunk run from inside a chunk is a main chunk of its own
        TraceCase{"ChunkRunFromChunk", "run('y = 1')\nz = 2",
                  "call @t.lua 0\nline 1\ncall (C) -1 global run\ncall string 0\nline 1\nreturn\nreturn\nline 2\n"
                  "return\n", true},
        // frames left by an error get no return event; the protected C function does
        TraceCase{"ErrorLeavesNoReturnEvent", "function f()\nfail()\nend\nprotect(f)\nz = 1",
                  "call @t.lua 0\nline 1\nline 4\ncall (C) -1 global protect\ncall @t.lua 1 global f\nline 2\n"
                  "call (C) -1 global fail\nreturn\nline 5\nreturn\n", true}),
    RowName());

TEST_F(Hooks, TagMethodsAreReportedWithTheirEvent) {
  std::string t = traced("t = {}\nm = function(t, k)\nreturn 1\nend\n", false, false);
  lua_beginblock();
  lua_pushobject(lua_getglobal("m"));
  lua_settagmethod(lua_tag(lua_getglobal("t")), "index");
  lua_pushnil();
  lua_setglobal("m");
  lua_endblock();
  EXPECT_EQ(traced("x = t.a", false, true), "call @t.lua 0\ncall @t.lua 2 tag-method index\nreturn\nreturn\n");
}

// A Lua method of a table read is a call as any other: its call, its lines and
// its return, whichever instruction reads; the reader's lines go on after it.
TEST_F(Hooks, ReadMethodsAreTracedAsCalls) {
  traced("t = {}\nm = function(t, k)\nif k == 'f' then return m end\nreturn k\nend\n", false, false);
  lua_beginblock();
  lua_pushobject(lua_getglobal("m"));
  lua_settagmethod(lua_tag(lua_getglobal("t")), "index");
  lua_endblock();
  EXPECT_EQ(traced("x = t.a\ny = t[1]\nlocal l = t\nz = l.b\nw = t:f(1)", true, true),
            "call @t.lua 0\nline 1\ncall @t.lua 2 global m\nline 3\nline 4\nreturn\n"
            "line 2\ncall @t.lua 2 global m\nline 3\nline 4\nreturn\n"
            "line 3\nline 4\ncall @t.lua 2 global m\nline 3\nline 4\nreturn\n"
            "line 5\ncall @t.lua 2 global m\nline 3\nreturn\ncall @t.lua 2 global m\nline 3\nline 4\nreturn\n"
            "return\n");
}

TEST_F(Hooks, NoLineEventsWithoutDebugInformation) {
  lua_setdebug(0);
  EXPECT_EQ(traced("x = 1\ny = 2", true, false), "");
  EXPECT_EQ(traced("$debug\nx = 1\ny = 2", true, false), "line 2\nline 3\n");
  EXPECT_EQ(lua_setdebug(0), 0);   // the directive's effect ends with its chunk
}

TEST_F(Hooks, SetDebugReturnsThePreviousValue) {
  EXPECT_EQ(lua_setdebug(7), 1);
  EXPECT_EQ(lua_setdebug(0), 7);
}

void error_hook(int line) {
  trace += "line " + std::to_string(line) + "\n";
  if (line == 2) lua_error(nullptr);
}

TEST_F(Hooks, ErrorWithoutMessageInsideAHook) {
  int reported = 0;
  static int *counter;
  counter = &reported;
  lua_pushcfunction([] { (*counter)++; });
  lua_seterrormethod();
  trace.clear();
  lua_setlinehook(error_hook);
  EXPECT_EQ(lua_dostring("x = 1\ny = 2\nz = 3"), 1);
  lua_setlinehook(nullptr);
  EXPECT_EQ(trace, "line 1\nline 2\n");
  EXPECT_EQ(reported, 0);
  EXPECT_EQ(lua_dostring("x = 1\nreturn 5"), 0);   // the interpreter is fine afterwards
}

void self_removing_hook(int line) {
  trace += "line " + std::to_string(line) + "\n";
  if (line == 2) lua_setlinehook(nullptr);
}

void installing_call_hook(lua_Function f, char *, int) {
  trace += f == LUA_NOOBJECT ? "return\n" : "call\n";
  lua_setlinehook(line_hook);
  lua_setcallhook(nullptr);
}

TEST_F(Hooks, HooksChangedInsideHooks) {
  trace.clear();
  lua_setlinehook(self_removing_hook);
  lua_dostring("x = 1\ny = 2\nz = 3");
  EXPECT_EQ(trace, "line 1\nline 2\n");
  trace.clear();
  lua_setcallhook(installing_call_hook);
  lua_dostring("x = 1\ny = 2");
  lua_setlinehook(nullptr);
  EXPECT_EQ(trace, "call\nline 1\nline 2\n");
}

// A hook may run Lua code itself; hooks then fire for that code too.
void lua_running_hook(int line) {
  trace += "line " + std::to_string(line) + "\n";
  static bool inside = false;
  if (inside) return;
  inside = true;
  lua_beginblock();
  lua_dostring("hooked = (hooked or 0) + 1");
  lua_endblock();
  inside = false;
}

TEST_F(Hooks, HooksFireInsideHooks) {
  trace.clear();
  lua_setlinehook(lua_running_hook);
  lua_dostring("x = 1\ny = 2");
  lua_setlinehook(nullptr);
  EXPECT_EQ(trace, "line 1\nline 1\nline 2\nline 1\n");
  lua_beginblock();
  EXPECT_EQ(lua_getnumber(lua_getglobal("hooked")), 2);
  lua_endblock();
}

// A hook that begins blocks and never ends them does not disturb the C code
// around the run: each run's own block ends where it began, so runs repeated
// far beyond the stack's size all succeed and leave the stack as it was.
void leaking_line_hook(int) { lua_beginblock(); }

TEST_F(Hooks, BlocksThatAHookLeavesOpenEndWithTheRun) {
  lua_setlinehook(leaking_line_hook);
  int failures = 0;
  for (int k = 0; k < 20000; ++k) {
    lua_beginblock();
    if (lua_dostring("x = 1\ny = 2\nz = x + y") != 0) ++failures;
    lua_endblock();
  }
  lua_setlinehook(nullptr);
  EXPECT_EQ(failures, 0);
  lua_beginblock();
  EXPECT_EQ(lua_getnumber(lua_getglobal("z")), 3);
  lua_endblock();
}

// Without a line hook, functions compiled with line information run without
// their marks; the current line is still known, and a hook set in the middle
// of a function takes effect in that same activation.
void sethook_function() { lua_setlinehook(line_hook); }
void unhook_function() { lua_setlinehook(nullptr); }
void curline_function() { trace += "current " + std::to_string(lua_currentline(lua_stackedfunction(1))) + "\n"; }
void error_line_function() {
  trace += "error at " + std::to_string(lua_currentline(lua_stackedfunction(1))) + "\n";
}

TEST_F(Hooks, HookSetOrRemovedInsideARunningFunction) {
  lua_register("sethook", sethook_function);
  lua_register("unhook", unhook_function);
  EXPECT_EQ(traced("x = 1\nsethook()\ny = 2\nz = 3", false, false), "line 3\nline 4\n");
  EXPECT_EQ(traced("x = 1\nunhook()\ny = 2\nz = 3", true, false), "line 1\nline 2\n");
  // set inside a loop: the loop continues with line events
  EXPECT_EQ(traced("i = 0\nwhile i < 2 do\ni = i + 1\nif i == 1 then sethook() end\nend", false, false),
            "line 5\nline 2\nline 3\nline 4\nline 5\nline 2\n");
  // a caller continues with marks after its callee set the hook
  EXPECT_EQ(traced("function f()\nsethook()\nend\nf()\nx = 1", false, false), "line 3\nline 5\n");
}

TEST_F(Hooks, CurrentLineWithoutHooks) {
  lua_register("cur", curline_function);
  EXPECT_EQ(traced("x = 1\n\ncur()\nfunction f()\nlocal a = 1\ncur()\nend\nf()", false, false),
            "current 3\ncurrent 6\n");
  lua_pushcfunction(error_line_function);
  lua_seterrormethod();
  EXPECT_EQ(traced("x = 1\ny = {}\nz = y + 1\n", false, false), "error at 3\n");
  EXPECT_EQ(traced("function f(t)\nlocal a = 2\nreturn t.x.y\nend\nf({})", false, false), "error at 3\n");
}

}  // namespace
