// The value printer: every format, tables nested and self-containing,
// functions from strings and files, lcPrintVar, lcPrintFuncVar, the lists.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "console_fixture.h"

namespace contest {
namespace {

// Two spaces of indentation per table level, so level 0 gives an empty string and level 3 gives
// six spaces.
std::string blanks(int level) { return std::string(2 * level, ' '); }

// Splits at line feeds and drops them. A final line feed adds no empty last entry, while an empty
// line in the middle stays: "a\n\nb\n" gives "a", "", "b".
std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// One command and the exact pane text it must leave, echo included. An empty setup means that no
// Lua code runs beforehand.
struct PrintCase {
  // Becomes part of the test's name, so it must be unique in the list and hold only letters and
  // digits.
  const char *name;
  const char *setup;
  const char *command;
  const char *expected;
};

class Print : public ConsoleTest, public ::testing::WithParamInterface<PrintCase> {};

// The setup runs before the pane is cleared, so whatever it may print stays out of the compared
// text.
TEST_P(Print, PaneShowsTheValue) {
  const PrintCase &c = GetParam();
  if (*c.setup) lua(c.setup);
  clear();
  enter(c.command);
  EXPECT_EQ(output(), c.expected) << c.command;
}

// A bare global prints after its own name, as in "t = ", while another expression has an empty
// name and starts with " = ". In the bracketed key form a string key keeps its quotes, which tells
// ["10"] from [10].
INSTANTIATE_TEST_SUITE_P(
    Cases, Print,
    ::testing::Values(
        PrintCase{"TableOfTwo", "t = {1, 2}", "t", "> t\nt = \n{\n  [1] = 1\n  [2] = 2\n}\n"},
        PrintCase{"EmptyTable", "e = {}", "e", "> e\ne = \n{\n}\n"},
        PrintCase{"NestedTable", "n = {a = {b = 'x'}}", "n",
                  "> n\nn = \n{\n  [\"a\"] = \n  {\n    [\"b\"] = \"x\"\n  }\n}\n"},
        PrintCase{"FractionKeyAndValue", "k = {[2.5] = 0.5}", "k", "> k\nk = \n{\n  [2.5] = 0.5\n}\n"},
        PrintCase{"StringKeyThatReadsAsANumber", "k = {['10'] = 10}", "k", "> k\nk = \n{\n  [\"10\"] = 10\n}\n"},
        PrintCase{"FunctionFromAString", "function fs()\nend", "fs", "> fs\nfs = <function> [defined in a string at line 1]\n"},
        PrintCase{"FunctionDefinedAtLine3", "x = 1\n\nfunction f3() end", "f3",
                  "> f3\nf3 = <function> [defined in a string at line 3]\n"},
        PrintCase{"LuaTagMethod", "T = newtag() settagmethod(T, 'index', function(t, i) return 1 end)",
                  "gettagmethod(T, 'index')",
                  "> gettagmethod(T, 'index')\n = <function> (\"index\" tag method) [defined in a "
                  "string at line 1]\n"},
        PrintCase{"CTagMethod", "", "gettagmethod(tag(1), 'pow')",
                  "> gettagmethod(tag(1), 'pow')\n = <cfunction> (\"pow\" tag method)\n"},
        PrintCase{"PrintVarWithoutKeyForm", "", "lcPrintVar('k', 5)", "> lcPrintVar('k', 5)\nk = 5\n"},
        PrintCase{"PrintVarStringKey", "", "lcPrintVar('k', 5, 1)", "> lcPrintVar('k', 5, 1)\n[\"k\"] = 5\n"},
        PrintCase{"PrintVarNumberKeyWithNilThird", "", "lcPrintVar(3, 'v', nil)", "> lcPrintVar(3, 'v', nil)\n[3] = \"v\"\n"},
        PrintCase{"PrintVarTableKey", "", "lcPrintVar({}, 1, 1)", "> lcPrintVar({}, 1, 1)\n[<table>] = 1\n"},
        PrintCase{"PrintFuncVarCFunction", "", "lcPrintFuncVar('p', print)", "> lcPrintFuncVar('p', print)\np  (C)\n"},
        PrintCase{"PrintFuncVarNumberName", "", "lcPrintFuncVar(7, function() end)", "> lcPrintFuncVar(7, function() end)\n7\n"},
        PrintCase{"PrintFuncVarNumberAsFunction", "", "lcPrintFuncVar('p', 2)",
                  "> lcPrintFuncVar('p', 2)\nlua: lcPrintFuncVar: invalid parameters.\n\n"},
        PrintCase{"PrintFuncVarMissingFunction", "", "lcPrintFuncVar('p')",
                  "> lcPrintFuncVar('p')\nlua: lcPrintFuncVar: invalid parameters.\n\n"},
        PrintCase{"PrintFuncVarTableName", "", "lcPrintFuncVar({}, print)",
                  "> lcPrintFuncVar({}, print)\nlua: lcPrintFuncVar: invalid parameters.\n\n"},
        PrintCase{"EnterMessageNumber", "", "lcEnterMessage(12)", "> lcEnterMessage(12)\n12\n"},
        PrintCase{"EnterMessageTable", "", "lcEnterMessage({})", "> lcEnterMessage({})\n"},
        PrintCase{"EnterMessageNothing", "", "lcEnterMessage()", "> lcEnterMessage()\n"}),
    [](const ::testing::TestParamInfo<Print::ParamType> &i) { return std::string(i.param.name); });

// A number that is not whole prints with the interpreter's own text, the one
// print and tostring give; whole numbers keep their integer form.
TEST_F(ConsoleTest, FractionsPrintAsTostringWritesThem) {
  for (const char *expression : {"0.1+0.2", "1e-7", "1/3", "2^0.5", "-1e-300/7", "1e-300", "0.5^40"}) {
    SCOPED_TRACE(expression);
    // The interpreter supplies the expected text, so the test fixes no digits of its own. It is
    // copied into a std::string because the C string belongs to Lua, which may collect it once
    // more code runs.
    lua((std::string("shown = tostring(") + expression + ")").c_str());
    const std::string shown = lua_getstring(lua_getglobal("shown"));
    clear();
    enter(expression);
    EXPECT_EQ(output(), std::string("> ") + expression + "\n = " + shown + "\n");
  }
  clear();
  // The same rule holds inside a table: 0.1+0.2 shows as 0.3, not as the 17-digit
  // 0.30000000000000004, and the whole number 4 gets no decimal point.
  enter("{0.1+0.2, 4}");
  EXPECT_EQ(output(), "> {0.1+0.2, 4}\n = \n{\n  [1] = 0.3\n  [2] = 4\n}\n");
}

TEST_F(ConsoleTest, ASelfContainingTableStopsAtLevelSix) {
  // The table is its own field, so a walk without a depth limit would never end.
  lua("t = {} t.self = t");
  clear();
  enter("t");
  std::string expected = "> t\nt = \n{\n";
  // The outermost brace is level 0 and these five rounds open levels 1 to 5. At level 6 the
  // message stands in place of another table, so six braces are open and the loop below closes
  // levels 5 down to 0.
  for (int level = 1; level <= 5; ++level)
    expected += blanks(level) + "[\"self\"] = \n" + blanks(level) + "{\n";
  expected += blanks(6) + "{table too deep}\n";
  for (int level = 5; level >= 0; --level) expected += blanks(level) + "}\n";
  EXPECT_EQ(output(), expected);
  // The level is back at 0 for the next value.
  clear();
  enter("1");
  EXPECT_EQ(output(), "> 1\n = 1\n");
}

TEST_F(ConsoleTest, ThePrinterKeepsItsWalkerAndClosesTheBraceAfterAnError) {
  // Replacing the global lcPrintTable does not change how tables print.
  lua("lcPrintTable = nil t = {1}");
  clear();
  enter("t");
  EXPECT_EQ(output(), "> t\nt = \n{\n  [1] = 1\n}\n");
  // An error inside the walk is reported, and the brace still closes.
  lua("function lcPrintVar() error('no') end");
  clear();
  enter("t");
  // The walk calls the global lcPrintVar for the element, so the replacement's error lands between
  // the braces. The report is its message and an empty line, then the closing brace follows.
  EXPECT_EQ(output(), "> t\nt = \n{\nlua: no\n\n}\n");
  clear();
  // The failing lcPrintVar is still in place here, so this also shows that a plain value at the
  // top does not go through that global.
  enter("1");
  EXPECT_EQ(output(), "> 1\n = 1\n");
}

TEST_F(ConsoleTest, AFunctionFromAFileShowsTheFileNameAndLine) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("velmora-console-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path file = dir / "funcs.lua";
  // The temporary stream closes at the end of this statement, so the whole text is on disk before
  // lua_dofile reads it.
  std::ofstream(file) << "-- a file of functions\n\nfunction fromFile(a)\n  return a\nend\n";
  ASSERT_EQ(lua_dofile(file.c_str()), 0);
  clear();
  enter("fromFile");
  // Just the file's name appears, without its directory. The line is 3 because a comment and an
  // empty line come before the function.
  EXPECT_EQ(output(), "> fromFile\nfromFile = <function> [defined in the file \"funcs.lua\" at line 3]\n");
  fs::remove_all(dir);
}

TEST_F(ConsoleTest, ALongKeyKeepsItsWholeText) {
  clear();
  // The third argument asks for the bracketed key form, and all 600 characters must come back
  // uncut.
  enter("lcPrintVar(strrep('k', 600), 1, 1)");
  EXPECT_EQ(output(), "> lcPrintVar(strrep('k', 600), 1, 1)\n[\"" + std::string(600, 'k') + "\"] = 1\n");
}

TEST_F(ConsoleTest, UserdataShowsItsTag) {
  // Static, so the address stored in the global u stays valid after the test body returns.
  static int item;
  int tag = lua_newtag();
  lua_pushusertag(&item, tag);
  lua_setglobal("u");
  clear();
  enter("u");
  EXPECT_EQ(output(), "> u\nu = <userdata> (tag = " + std::to_string(tag) + ")\n");
}

TEST_F(ConsoleTest, PrintObjectUsesTheGivenNameAtLevelZero) {
  clear();
  // The block bounds the life of the Lua objects popped inside it. No command is entered, so the
  // pane shows no echo, and the empty name leaves " = 3".
  lua_beginblock();
  lua_pushstring("text");
  luaConsolePrintObject("name", lua_pop());
  lua_pushnumber(3);
  luaConsolePrintObject("", lua_pop());
  lua_pushnil();
  luaConsolePrintObject("z", lua_pop());
  lua_endblock();
  EXPECT_EQ(output(), "name = \"text\"\n = 3\nz = nil\n");
}

// The number 10 and the string "10" must give different answers, which lua_isstring cannot provide
// because it accepts numbers too. The empty string still counts as a string.
TEST_F(ConsoleTest, RawIsStringTellsStringsFromNumbers) {
  lua_beginblock();
  lua_pushnumber(10);
  EXPECT_EQ(lua_rawisstring(lua_pop()), 0);
  lua_pushnil();
  EXPECT_EQ(lua_rawisstring(lua_pop()), 0);
  lua_pushstring("");
  EXPECT_EQ(lua_rawisstring(lua_pop()), 1);
  lua_pushstring("10");
  EXPECT_EQ(lua_rawisstring(lua_pop()), 1);
  lua_endblock();
}

TEST_F(ConsoleTest, LcListFuncListsEveryGlobalFunctionSortedByName) {
  lua("function myLuaFunction() end function AnUpperCaseFirst() end");
  std::vector<std::pair<std::string, bool>> functions;   // name, is a C function
  lua_beginblock();
  // A null name starts the walk over the globals, each name leads to the next, and null ends it.
  // The value comes as the second result.
  for (char *name = lua_nextvar(nullptr); name; name = lua_nextvar(name)) {
    lua_Object value = lua_getresult(2);
    if (lua_isfunction(value)) functions.emplace_back(name, lua_iscfunction(value) != 0);
  }
  lua_endblock();
  // Pairs compare by name first, in byte order, so "AnUpperCaseFirst" comes before
  // "myLuaFunction".
  std::sort(functions.begin(), functions.end());
  std::vector<std::string> expected{"> lcListFunc()", ""};
  for (const auto &[name, isC] : functions) expected.push_back(name + (isC ? "  (C)" : ""));
  clear();
  enter("lcListFunc()");
  const std::vector<std::string> got = lines(output());
  EXPECT_EQ(got, expected);
  // These names are looked for separately, because the comparison above would also pass if the
  // walk and the listing both missed them.
  EXPECT_NE(std::find(got.begin(), got.end(), "print  (C)"), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), "myLuaFunction"), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), "lcListFunc"), got.end());
}

TEST_F(ConsoleTest, LcListVarListsTheOtherGlobalsWithTheValuePrinter) {
  lua("listedTable = {7} listedString = 'abc'");
  clear();
  enter("lcListVar()");
  const std::string out = output();
  const std::vector<std::string> got = lines(out);
  // Stops the test here if the output is too short for the two indexed reads below.
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[0], "> lcListVar()");
  EXPECT_EQ(got[1], "");
  // The leading line feed ties the match to the start of a line, so the text cannot be found
  // inside another value.
  EXPECT_NE(out.find("\n_VERSION = \"Lua 3.2\"\n"), std::string::npos);
  EXPECT_NE(out.find("\nPI = 3.141592653589793\n"), std::string::npos);
  EXPECT_NE(out.find("\nlistedString = \"abc\"\n"), std::string::npos);
  EXPECT_NE(out.find("\nlistedTable = \n{\n  [1] = 7\n}\n"), std::string::npos);
  // This one search rules out both <function> and <cfunction>.
  EXPECT_EQ(out.find("function>"), std::string::npos);
  EXPECT_EQ(out.find("\nprint"), std::string::npos);
  // Sorted by name.
  EXPECT_LT(out.find("\nPI = "), out.find("\n_VERSION = "));
  // The order is by byte value, not alphabetical: "P" is 80, "_" is 95 and "l" is 108.
  EXPECT_LT(out.find("\n_VERSION = "), out.find("\nlistedString = "));
  EXPECT_LT(out.find("\nlistedString = "), out.find("\nlistedTable = "));
  // The caret was released at the end.
  EXPECT_STREQ(TrovaGetAttribute(pane(), "CARET"),
               (std::to_string(got.size() + 1) + ",1").c_str());
}

}  // namespace
}  // namespace contest
