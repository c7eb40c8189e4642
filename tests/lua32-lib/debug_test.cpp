// The debug library and the traceback error method of the I/O library.
#include <string>

#include "lauxlib.h"
#include "lib_fixture.h"
#include "lualib.h"
#include "luadebug.h"

namespace {

// Checks what the debug library reports about functions, stack levels and local variables, and the
// exact text that errors produce. Most cases are table rows: a chunk is evaluated in the inherited
// Lua fixture and its results or error message are compared as one string. The traceback tests
// instead install the I/O library's own error method and read what it passes to the alert text
// collected by the fixture. The last tests call the auxiliary functions that format chunk names
// directly, with small buffer sizes. Debug information is switched on after the base set-up and,
// like the hooks, reset before the base tear-down, since these settings belong to the current Lua
// state.
class Debug : public LuaLib {
 protected:
  void SetUp() override {
    LuaLib::SetUp();
    lua_setdebug(1);
  }
  void TearDown() override {
    lua_setdebug(0);
    lua_setcallhook(nullptr);
    lua_setlinehook(nullptr);
    LuaLib::TearDown();
  }
};

class DebugResults : public Debug, public ::testing::WithParamInterface<EvalCase> {};

TEST_P(DebugResults, Results) { EXPECT_EQ(eval(GetParam().expr), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Library, DebugResults,
    ::testing::Values(
        EvalCase{"FuncinfoOfCFunction", "t = funcinfo(print) return t.kind, t.where, t.name, t.source, t.def_line", "C|global|print|nil|nil"},
        EvalCase{"FuncinfoOfGlobalLuaFunction", "\nfunction foo() end\nt = funcinfo(foo) return t.kind, t.def_line, t.where, t.name", "Lua|2|global|foo"},
        EvalCase{"FuncinfoOfAnonymousFunction", "t = funcinfo(function() end) return t.kind, t.where, t.name", "Lua|nil|nil"},
        EvalCase{"FuncinfoSourceIsTheChunk", "t = funcinfo(function() end) return strsub(t.source, 1, 19)", "t = funcinfo(functi"},
        EvalCase{"GetstackLevelZeroIsGetstack", "t = getstack(0) return t.kind, t.name, t.func == getstack", "C|getstack|1"},
        EvalCase{"GetstackLevelOneIsTheChunk", "t = getstack(1) return t.kind, t.current, t.def_line", "chunk|1|nil"},
        EvalCase{"GetstackOutOfRange", "getstack(100), getstack(-1)", "nil|nil"},
        EvalCase{"GetlocalListsAll", "function f(a, b)\n  local c = 3\n  return getlocal(1)\nend\n"
                 "t = f(1, 2) return t.a, t.b, t.c",
                 "1|2|3"},
        EvalCase{"GetlocalByIndex", "function f(a, b)\n  local c = 3\n  return getlocal(1, 2)\nend\nreturn f(1, 'two')", "two|b"},
        EvalCase{"GetlocalByName", "function f(a, b)\n  local c = 3\n  return getlocal(1, 'c')\nend\nreturn f(1, 2)", "3"},
        EvalCase{"GetlocalIndexOutOfRange", "function f(a)\n  return getlocal(1, 9)\nend\nreturn f(1)", "nil"},
        EvalCase{"GetlocalRepeatedNameGivesLast", "function f(x, x)\n  return getlocal(1, 'x')\nend\nreturn f(1, 2)", "2"},
        EvalCase{"GetlocalLevelOutOfRange", "getlocal(50)", "nil"},
        EvalCase{"SetlocalByName", "function f()\n  local x = 1\n  setlocal(1, 'x', 5)\n  return x\nend\nreturn f()", "5"},
        EvalCase{"SetlocalByIndex", "function f(a)\n  setlocal(1, 1, 7)\n  return a\nend\nreturn f(1)", "7"},
        EvalCase{"SetlocalOfCaller", "function g()\n  setlocal(2, 'v', 'changed')\nend\nfunction f()\n  local v = 1\n  g()\n"
                 "  return v\nend\nreturn f()",
                 "changed"},
        EvalCase{"LineHookSeesEveryLine", "lines = ''\nsetlinehook(function(l) lines = lines .. l .. ' ' end)\nx = 1\ny = 2\n"
                 "setlinehook()\nreturn lines",
                 "3 4 5 "},
        EvalCase{"CallHookLog", "log = ''\nfunction h(f, s, l) if f then log = log .. 'call ' .. l .. ';' "
                 "else log = log .. 'ret;' end end\nfunction sq(x) return x * x end\n"
                 "setcallhook(h)\nsq(2)\nsetcallhook()\nreturn log",
                 "ret;call 3;ret;call -1;"}),
    RowName());

class DebugErrors : public Debug, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(DebugErrors, Message) { EXPECT_EQ(error_of(GetParam().chunk), GetParam().message); }

// An unknown variable name is an error, while an index beyond the last local gives nil in the
// table above. A level out of range differs too: getlocal returns nil, but setlocal rejects its
// argument.
INSTANTIATE_TEST_SUITE_P(
    Texts, DebugErrors,
    ::testing::Values(ErrorCase{"FuncinfoOfNumber", "funcinfo(1)", "bad argument #1 to function `funcinfo' (function expected)"},
                      ErrorCase{"GetlocalUnknownName", "getlocal(1, 'zz')", "no local variable `zz' at given level"},
                      ErrorCase{"SetlocalLevelOutOfRange", "setlocal(50, 'x', 1)", "bad argument #1 to function `setlocal' (level out of range)"},
                      ErrorCase{"SetlocalUnknownName", "setlocal(1, 'nonexist', 1)", "no local variable `nonexist' at given level"},
                      ErrorCase{"GetstackWithoutLevel", "getstack()", "bad argument #1 to function `getstack' (number expected)"}),
    RowName());

// The I/O library's error method: message and stack, handed to _ALERT at once.
class Traceback : public LuaLib {
 protected:
  void SetUp() override {
    LuaLib::SetUp();
    // Replaces the handler only after the base set-up, so that nothing done there can override it.
    lua_pushcfunction(saved_method());
    lua_setglobal("_ERRORMESSAGE");
  }
  void TearDown() override {
    // Needed even for tests that never call lua_setdebug, because a chunk may switch debugging on
    // itself with $debug.
    lua_setdebug(0);
    LuaLib::TearDown();
  }
  // The method the I/O library installed, taken from a fresh state.
  static lua_CFunction saved_method() {
    // The lambda runs once, on first use. The result is a plain C function pointer, so it stays
    // valid after the state it was read from is closed.
    static lua_CFunction method = [] {
      // The current state must be put aside first, since lua_open creates a new one only when none
      // is current. It is restored after the temporary state is closed.
      lua_State *old = lua_setstate(nullptr);
      lua_open();
      lua_iolibopen();
      lua_CFunction f = lua_getcfunction(lua_getglobal("_ERRORMESSAGE"));
      lua_close();
      lua_setstate(old);
      return f;
    }();
    return method;
  }
  int run_named(const std::string &text, const char *name) {
    // The block releases the references to Lua values that the call creates on the C side.
    lua_beginblock();
    int status = lua_dobuffer(text.data(), static_cast<int>(text.size()), name);
    lua_endblock();
    return status;
  }
};

TEST_F(Traceback, GlobalFunctionsAndMainOfAFile) {
  lua_setdebug(1);
  EXPECT_EQ(1, run_named("function f()\n  local a = nil return a.x\nend\nfunction g()\n  f()\nend\ng()\n", "@e2.lua"));
  EXPECT_EQ(alerts,
            "lua error: indexed expression not a table\n"
            "Active Stack:\n"
            "  function `f' at line 2 [file `e2.lua']\n"
            "  function `g' at line 5 [file `e2.lua']\n"
            "  main of file `e2.lua' at line 7\n");
}

TEST_F(Traceback, CFunctionAndAnonymousFunction) {
  // A function stored in a table field has no global name, so it is identified by its definition
  // line, 3, and its chunk. The chunk text is cut at its first newline, leaving `$debug...'.
  EXPECT_EQ(1, run("$debug\nlocal t = {}\nt.f = function()\n error('in field')\nend\nt.f()\n"));
  EXPECT_EQ(alerts,
            "lua error: in field\n"
            "Active Stack:\n"
            "  function `error' [(C code)]\n"
            "  function <3:string `$debug...'> at line 4\n"
            "  main of string `$debug...' at line 6\n");
}

TEST_F(Traceback, TagMethodWithoutDebugInformation) {
  EXPECT_EQ(1, run("x = 2 ^ {}"));
  EXPECT_EQ(alerts,
            "lua error: bad argument #2 to function `pow' (number expected)\n"
            "Active Stack:\n"
            "  `pow' tag method [(C code)]\n"
            "  main of string `x = 2 ^ {}'\n");
}

TEST_F(Traceback, NoStackForASyntaxErrorAndNullForANonString) {
  EXPECT_EQ(1, run("x = = 1"));
  EXPECT_EQ(alerts.rfind("lua error: ", 0), 0u);
  EXPECT_EQ(alerts.find("Active Stack"), std::string::npos);
  // Alerts accumulate, so the syntax error text must go before the next comparison. The second
  // chunk calls the method as an ordinary function, which is why it ends with status 0.
  alerts.clear();
  EXPECT_EQ(0, run("_ERRORMESSAGE(nil)"));
  EXPECT_EQ(alerts, "lua error: (null)\nActive Stack:\n  main of string `_ERRORMESSAGE(nil)'\n");
}

TEST_F(Traceback, MessageCutAt200Bytes) {
  EXPECT_EQ(1, run("error(strrep('m', 300))"));
  // The prefix "lua error: " has 11 characters, then come 200 of the 300 letters and the newline.
  EXPECT_EQ(alerts.substr(0, 11 + 200 + 1), "lua error: " + std::string(200, 'm') + "\n");
}

TEST_F(Traceback, LongListingEndsWithDots) {
  EXPECT_EQ(1, run("function r(n) if n == 0 then error('deep') end r(n - 1) end r(200)"));
  const std::string tail = "  ...\n";
  ASSERT_GE(alerts.size(), tail.size());
  EXPECT_EQ(alerts.substr(alerts.size() - tail.size()), tail);
  std::string listed = alerts.substr(0, alerts.size() - tail.size());
  EXPECT_GT(listed.size(), 1348u);
  // Starting the search at size - 2 skips the final newline and finds the one before it, which
  // leaves the listing without its last entry. Together the two bounds show that the listing stops
  // right after the first entry that takes it past 1348 characters.
  std::string before_last = listed.substr(0, listed.rfind('\n', listed.size() - 2) + 1);
  EXPECT_LE(before_last.size(), 1348u);
}

struct ChunkIdCase {
  const char *name;
  const char *source;
  int len;
  const char *expected;
};

void PrintTo(const ChunkIdCase &c, std::ostream *os) { *os << c.name; }

class ChunkId : public ::testing::TestWithParam<ChunkIdCase> {};

TEST_P(ChunkId, Text) {
  // Has to be at least as large as the biggest len in the table, which is 80, because len is the
  // only limit the function is told.
  char out[128];
  luaL_chunkid(out, GetParam().source, GetParam().len);
  EXPECT_EQ(std::string(out), GetParam().expected);
}

// The length includes the terminator: in LongStringIsCut, "string `abc...'" is 15 characters,
// which with the zero byte fills 16 exactly. A string is also cut at its first newline, however
// much room is left, and a source that begins with a parenthesis is reported as C code even if it
// is Lua text.
INSTANTIATE_TEST_SUITE_P(
    Sources, ChunkId,
    ::testing::Values(ChunkIdCase{"OneLineString", "x = = 1", 80, "string `x = = 1'"},
                      ChunkIdCase{"StringWithNewlineIsCut", "x = = 1\n", 80, "string `x = = 1...'"},
                      ChunkIdCase{"StringStartingWithNewline", "\nx = = 1", 80, "string `...'"}, ChunkIdCase{"FileSource", "@e2.lua", 60, "file `e2.lua'"},
                      ChunkIdCase{"LongFileNameIsCut", "@abcdefghij", 16, "file `abc'"}, ChunkIdCase{"CSource", "(C)", 60, "(C code)"},
                      ChunkIdCase{"ParenthesisStartIsCCode", "(x) = 1", 80, "(C code)"}, ChunkIdCase{"LongStringIsCut", "abcdefghij", 16, "string `abc...'"},
                      ChunkIdCase{"TwoCharacterString", "ab", 16, "string `ab'...'"}, ChunkIdCase{"OneCharacterString", "a", 16, "string `a'"},
                      ChunkIdCase{"ThreeCharacterStringIsCut", "abc", 16, "string `abc...'"}),
    RowName());

TEST(FileSource, NamesAndStdin) {
  char out[32];
  luaL_filesource(out, "f.lua", sizeof out);
  EXPECT_STREQ(out, "@f.lua");
  luaL_filesource(out, nullptr, sizeof out);
  EXPECT_STREQ(out, "@(stdin)");
  // The limit passed is smaller than the real buffer on purpose: 10 bytes hold the @, eight
  // characters of the name and the terminator.
  luaL_filesource(out, "a-very-long-file-name-that-does-not-fit.lua", 10);
  EXPECT_STREQ(out, "@a-very-l");
}

}  // namespace
