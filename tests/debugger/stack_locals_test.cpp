// The call stack view and the local watch of a paused command: the list of
// levels, selecting a level, "Print" and "Print All", the locals' texts,
// "Print" of a local and "Set..." with valid, invalid and empty expressions.
#include <map>
#include <set>

#include "dbg_fixture.h"

namespace dbgtest {
namespace {

using StackLocalsTest = DebuggerTest;

TEST_F(StackLocalsTest, StackListsTheLevelsAndPrintsThem) {
  activate();
  const std::string path = fixture("nested.lua");
  const std::string command = dofileCommand(path);
  runCommand(command, [&](int n) {
    if (n < 6) {  // into inner's line 3: command, 1, 5, 10, 6, 2
      trovatest::click(stepButton());
      return true;
    }
    EXPECT_EQ(caretLine(), 3);
    EXPECT_EQ(items(stackList()),
              (std::vector<std::string>{"inner", "outer", "<main>", "dofile", "<main>"}));
    EXPECT_EQ(attr(stackList(), "VALUE"), "1");
    EXPECT_EQ(items(localsList()), (std::vector<std::string>{"x = 1", "y = 2"}));
    EXPECT_EQ(attr(printLevelButton(), "ACTIVE"), "YES");
    EXPECT_EQ(attr(printStackButton(), "ACTIVE"), "YES");

    luaConsoleClearOutput();
    trovatest::click(printStackButton());
    EXPECT_EQ(output(),
              "Stack:\n"
              "  0| inner, at line 3\n"
              "    [defined in the file \"nested.lua\" at line 1]\n"
              "  1| outer, at line 6\n"
              "    [defined in the file \"nested.lua\" at line 5]\n"
              "  2| <main>, at line 10\n"
              "    [defined in the file \"nested.lua\"]\n"
              "  3| dofile (C)\n"
              "  4| <main>, at line 1\n"
              "    [defined in the string \"" + command + "\"...]\n"
              "\n");

    // The file's main chunk has no local visible yet at line 10.
    trovatest::clickRow(stackList(), 2);
    EXPECT_TRUE(items(localsList()).empty());
    EXPECT_EQ(attr(printLocalButton(), "ACTIVE"), "NO");
    EXPECT_EQ(attr(setLocalButton(), "ACTIVE"), "NO");
    luaConsoleClearOutput();
    trovatest::click(printLevelButton());
    EXPECT_EQ(output(), "Stack Level 2:\n<main>, at line 10\n    [defined in the file \"nested.lua\"]\n\n");

    trovatest::clickRow(stackList(), 1);
    EXPECT_EQ(items(localsList()), (std::vector<std::string>{"a = 1"}));
    luaConsoleClearOutput();
    trovatest::click(printLevelButton());
    EXPECT_EQ(output(), "Stack Level 1:\nouter, at line 6\n    [defined in the file \"nested.lua\" at line 5]\n\n");
    trovatest::click(playButton());
    return true;
  });
  EXPECT_EQ(luaNumber("result"), 8);
  EXPECT_TRUE(items(stackList()).empty());
}

// The names and definition lines of a tag method, of a nameless function in a
// string chunk and of a string chunk whose first line is empty.
TEST_F(StackLocalsTest, ReportsNameTagMethodsNamelessFunctionsAndStringChunks) {
  activate();
  const std::string command = dofileCommand(fixture("levels.lua"));
  const std::string commandLevel = "    [defined in the string \"" + command + "\"...]\n";
  struct Expected {
    std::vector<std::string> items;
    std::string report;
  };
  const std::map<std::string, Expected> expected = {
      {"index",
       {{"index", "<main>", "dofile", "<main>"},
        "Stack:\n"
        "  0| \"index\" tag method, at line 3\n"
        "    [defined in the file \"levels.lua\" at line 2]\n"
        "  1| <main>, at line 7\n"
        "    [defined in the file \"levels.lua\"]\n"
        "  2| dofile (C)\n"
        "  3| <main>, at line 1\n" + commandLevel + "\n"}},
      {"<noname>",
       {{"<noname>", "<main>", "dostring", "<main>", "dofile", "<main>"},
        "Stack:\n"
        "  0| <no name>, at line 3\n"
        "    [defined in a string at line 2]\n"
        "  1| <main>, at line 6\n"
        "    [defined in a string]\n"
        "  2| dostring (C)\n"
        "  3| <main>, at line 8\n"
        "    [defined in the file \"levels.lua\"]\n"
        "  4| dofile (C)\n"
        "  5| <main>, at line 1\n" + commandLevel + "\n"}},
  };
  std::set<std::string> seen;
  runCommand(command, [&](int) {
    const std::vector<std::string> stack = items(stackList());
    auto it = stack.empty() ? expected.end() : expected.find(stack[0]);
    if (it != expected.end() && seen.insert(it->first).second) {
      SCOPED_TRACE(it->first);
      EXPECT_EQ(stack, it->second.items);
      luaConsoleClearOutput();
      trovatest::click(printStackButton());
      EXPECT_EQ(output(), it->second.report);
    }
    trovatest::click(stepButton());
    return true;
  });
  EXPECT_EQ(seen, (std::set<std::string>{"index", "<noname>"}));
}

TEST_F(StackLocalsTest, AnotherFunctionAtTheSameDepthIsListedUnderItsOwnName) {
  activate();
  // Lines run: 1 4 7 [2 3] 8 [5 6]; from first's line 2, three lines more
  // reach second's line 5, at the same depth.
  runCommand(dofileCommand(fixture("same_depth.lua")), [&](int n) {
    if (n == 4) {
      EXPECT_EQ(caretLine(), 2);
      EXPECT_EQ(items(stackList())[0], "first");
      EXPECT_EQ(items(localsList()), (std::vector<std::string>{}));
      setNumberField({"3"});
    }
    if (n == 5) {
      EXPECT_EQ(caretLine(), 5);
      EXPECT_EQ(items(stackList()), (std::vector<std::string>{"second", "<main>", "dofile", "<main>"}));
      setNumberField({"1"});
    }
    trovatest::click(stepButton());
    return true;
  });
  EXPECT_EQ(title(), "Lua Debug (Active)");
}

TEST_F(StackLocalsTest, LocalsAreListedPrintedAndSet) {
  activate();
  lua_CFunction methodBefore = nullptr;
  runCommand(dofileCommand(fixture("locals.lua")), [&](int n) {
    if (n < 4) {  // into show's line 3: command, 1, 6, 2
      trovatest::click(stepButton());
      return true;
    }
    EXPECT_EQ(caretLine(), 3);
    EXPECT_EQ(items(localsList()),
              (std::vector<std::string>{"s = abc", "n = 3", "f = 2.5", "t = <table>", "z = <nil>",
                                        "q = 2.50", "mark = 1"}));
    EXPECT_EQ(attr(localsList(), "VALUE"), "1");
    methodBefore = lua_getcfunction(lua_rawgetglobal("_ERRORMESSAGE"));
    EXPECT_NE(methodBefore, nullptr);

    // Print of a table: the console's printer shows its contents.
    trovatest::clickRow(localsList(), 3);
    luaConsoleClearOutput();
    trovatest::click(printLocalButton());
    EXPECT_NE(output().find("[\"x\"] = 1"), std::string::npos) << output();

    // Set... of a number: the field starts with its text.
    std::string initial;
    trovatest::clickRow(localsList(), 1);
    answerScanfReading(&initial, "6*7");
    trovatest::click(setLocalButton());
    EXPECT_EQ(initial, "3");
    EXPECT_EQ(items(localsList())[1], "n = 42");
    EXPECT_EQ(attr(localsList(), "VALUE"), "2");

    // An invalid and an empty expression change nothing and print nothing.
    luaConsoleClearOutput();
    for (const char *entry : {"6*", ""}) {
      SCOPED_TRACE(entry);
      std::string boxTitle, boxText;
      answerScanfReading(nullptr, entry);
      trovatest::answerMessage(&boxTitle, &boxText);
      trovatest::click(setLocalButton());
      EXPECT_EQ(boxTitle, "Error!");
      EXPECT_EQ(boxText, "Invalid Expression.");
      EXPECT_EQ(items(localsList())[1], "n = 42");
    }
    EXPECT_EQ(output(), "");

    // A cancelled dialog changes nothing; a table's field starts empty.
    trovatest::clickRow(localsList(), 3);
    initial = "unset";
    answerScanfReading(&initial, "", false);
    trovatest::click(setLocalButton());
    EXPECT_EQ(initial, "");
    EXPECT_EQ(items(localsList())[3], "t = <table>");

    // A string keeps its text, number-like or not.
    trovatest::clickRow(localsList(), 5);
    answerScanfReading(&initial, "\"hi\" .. 1");
    trovatest::click(setLocalButton());
    EXPECT_EQ(initial, "2.50");
    EXPECT_EQ(items(localsList())[5], "q = hi1");

    // The error method in force before Set... (the one the paused expression
    // reports through) is in force again.
    EXPECT_EQ(lua_getcfunction(lua_rawgetglobal("_ERRORMESSAGE")), methodBefore);
    luaConsoleClearOutput();
    runLua("dostring(\"error('after set')\")");
    EXPECT_EQ(count(output(), "lua: after set"), 1);

    trovatest::click(playButton());
    return true;
  });
  EXPECT_EQ(luaNumber("seen_n"), 42);
}

// Numbers that are not whole show the interpreter's own text (what tostring
// gives), in the list and in the field of Set...; whole ones as before.
TEST_F(StackLocalsTest, NumbersShowTheInterpretersOwnText) {
  struct Row {
    const char *name;
    const char *expression;
    const char *text;
  };
  const Row rows[] = {
      {"tiny", "1e-7", "1e-07"},
      {"sum with rounding", "0.1 + 0.2", "0.3"},
      {"many digits", "0.089677 + 0.000000000000000003", "0.08967700000000001"},
      {"negative fraction", "-2.25", "-2.25"},
      {"whole", "42", "42"},
      {"whole beyond 32 bits", "2^40", "1099511627776"},
  };
  std::string params, args;
  for (size_t i = 0; i < std::size(rows); ++i) {
    params += (i ? ", v" : "v") + std::to_string(i);
    args += (i ? ", " : "") + std::string(rows[i].expression);
  }
  const std::string file = writeFile(
      dir / "numbers.lua", "function show(" + params + ")\n  seen_n = 1\nend\nshow(" + args + ")\n");
  activate();
  runCommand(dofileCommand(file) + ";", [&](int n) {
    if (n < 3) {  // into show's line 2: the command, then lines 1 and 4
      trovatest::click(stepButton());
      return true;
    }
    EXPECT_EQ(caretLine(), 2);
    const std::vector<std::string> listed = items(localsList());
    EXPECT_EQ(listed.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows) && i < listed.size(); ++i) {
      SCOPED_TRACE(rows[i].name);
      EXPECT_EQ(listed[i], "v" + std::to_string(i) + " = " + rows[i].text);
      std::string initial;
      trovatest::clickRow(localsList(), static_cast<int>(i));
      answerScanfReading(&initial, "", false);
      trovatest::click(setLocalButton());
      EXPECT_EQ(initial, rows[i].text);
    }
    trovatest::click(playButton());
    return true;
  });
  EXPECT_EQ(luaNumber("seen_n"), 1);
}

// A Set... while a command is paused in its expression form leaves the
// error method as it was: the command's error is reported once.
TEST_F(StackLocalsTest, AnErrorAfterSetIsReportedOnce) {
  runLua("function inner(t)\n  return t.a.b\nend\n"
         "function outer()\n  local k = 1\n  k = k + 1\n  return inner({})\nend\n");
  activate();
  luaConsoleClearOutput();
  runCommand("outer()", [&](int n) {
    if (n < 2) {  // into outer, to the line where k is visible
      trovatest::click(stepButton());
      return true;
    }
    if (n == 2) {
      EXPECT_EQ(items(localsList()), std::vector<std::string>{"k = 1"});
      trovatest::clickRow(localsList(), 0);
      answerScanfReading(nullptr, "5");
      trovatest::click(setLocalButton());
      EXPECT_EQ(items(localsList()), std::vector<std::string>{"k = 5"});
    }
    trovatest::click(playButton());
    return true;
  });
  EXPECT_EQ(count(output(), "lua: "), 1) << output();
  EXPECT_EQ(count(output(), "Stack:"), 1) << output();
}

}  // namespace
}  // namespace dbgtest
