// Break on Error: a pause at the line that raised an error, with the stack and
// the locals of the failure, before the report; Play gives the normal report;
// errors caught inside the command break too; Stop's unwinding never does.
#include <QWidget>

#include "dbg_fixture.h"

namespace dbgtest {
namespace {

class BreakOnErrorTest : public DebuggerTest {
 protected:
  void SetUp() override {
    DebuggerTest::SetUp();
    EXPECT_EQ(attr(toggle("Break on Error"), "VALUE"), "OFF") << "off until the user turns it on";
  }
  void TearDown() override {
    if (attr(toggle("Break on Error"), "VALUE") == "ON") trovatest::click(toggle("Break on Error"));
    DebuggerTest::TearDown();
  }
  void breakOnError() {
    trovatest::click(toggle("Break on Error"));
    EXPECT_EQ(attr(toggle("Break on Error"), "VALUE"), "ON");
  }
};

const char *kNested =
    "function inner(x)\n"
    "  local y = x * 2\n"
    "  error(\"deep \" .. y)\n"
    "end\n"
    "function outer(a)\n"
    "  local b = a + 1\n"
    "  inner(b)\n"
    "end\n"
    "outer(4)\n"
    "after_error = 1\n";

TEST_F(BreakOnErrorTest, AnErrorInANestedCallPausesAtItsLineThenPlayGivesTheReport) {
  const std::string path = writeFile(dir / "nested_error.lua", kNested);
  runLua("after_error = nil");
  breakOnError();
  activate();
  runCommand(dofileCommand(path), [&](int n) {
    switch (n) {
      case 0:
        trovatest::click(playButton());
        return true;
      case 1: {
        EXPECT_EQ(label(), "[ " + path + " ]");
        EXPECT_EQ(caretLine(), 3);
        EXPECT_EQ(items(stackList()),
                  (std::vector<std::string>{"error", "inner", "outer", "<main>", "dofile", "<main>"}));
        EXPECT_EQ(attr(stackList(), "VALUE"), "2") << "the level that raised the error is selected";
        EXPECT_EQ(items(localsList()), (std::vector<std::string>{"x = 5", "y = 10"}));
        EXPECT_EQ(attr(errorLabel(), "TITLE"), "Error: deep 10");
        EXPECT_TRUE(trovatest::widget(errorLabel())->isVisible());
        EXPECT_EQ(output().find("lua: deep"), std::string::npos) << "paused before the report";
        trovatest::clickRow(stackList(), 2);
        EXPECT_EQ(items(localsList()), (std::vector<std::string>{"a = 4", "b = 5"}));
        // An error inside the pause (an invalid Set... entry) does not break again.
        trovatest::clickRow(localsList(), 0);
        std::string boxText;
        answerScanfReading(nullptr, "6*");
        trovatest::answerMessage(nullptr, &boxText);
        trovatest::click(setLocalButton());
        EXPECT_EQ(boxText, "Invalid Expression.");
        trovatest::click(playButton());
        return true;
      }
    }
    return false;
  });
  EXPECT_EQ(count(output(), "lua: deep 10"), 1) << output();
  EXPECT_NE(output().find("Stack:\n  1| error (C)\n  2| inner, at line 3\n"), std::string::npos) << output();
  EXPECT_TRUE(luaNil("after_error"));
  EXPECT_EQ(title(), "Lua Debug (Active)");
  EXPECT_FALSE(trovatest::widget(errorLabel())->isVisible());
  EXPECT_EQ(attr(errorLabel(), "TITLE"), "");
}

TEST_F(BreakOnErrorTest, OffTheErrorIsReportedWithoutAPause) {
  const std::string path = writeFile(dir / "nested_error.lua", kNested);
  activate();
  int pauses = 0;
  runCommand(dofileCommand(path), [&](int) {
    ++pauses;
    trovatest::click(playButton());
    return true;
  });
  EXPECT_EQ(pauses, 1) << "only the command's first line";
  EXPECT_EQ(count(output(), "lua: deep 10"), 1) << output();
}

// Errors caught inside the command (dostring, call with "x") pause too, and
// the command goes on after Play; a failed operation pauses as error() does.
TEST_F(BreakOnErrorTest, ErrorsCaughtInsideTheCommandBreakAndTheCommandGoesOn) {
  runLua("caught_done = nil");
  breakOnError();
  activate();
  const std::string command =
      "local q = 1\n"
      "dostring(\"local inside = 7\\nerror('caught')\")\n"
      "call(function(v) local w = v + {} end, {3}, \"x\")\n"
      "caught_done = 1\n";
  std::vector<std::string> seen;
  runCommand(command, [&](int n) {
    if (n > 0) {
      seen.push_back(std::to_string(caretLine()) + " " + attr(errorLabel(), "TITLE"));
      seen.push_back(items(localsList()).empty() ? "" : items(localsList())[0]);
    }
    trovatest::click(playButton());
    return n <= 2;
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"2 Error: caught", "inside = 7",
                                            "3 Error: unexpected type in arithmetic operation", "v = 3"}));
  EXPECT_EQ(luaNumber("caught_done"), 1);
  EXPECT_EQ(title(), "Lua Debug (Active)");
}

// With "Skip Caught" on, an error that a dostring inside the command catches
// passes without a pause; one that ends the command still pauses.
TEST_F(BreakOnErrorTest, SkipCaughtPassesOverErrorsCaughtInsideTheCommand) {
  runLua("caught_done = nil");
  breakOnError();
  trovatest::click(toggle("Skip Caught"));
  activate();
  std::vector<std::string> seen;
  runCommand("dostring(\"error('caught')\")\ncaught_done = 1\nerror('uncaught')\n", [&](int n) {
    if (n > 0) seen.push_back(std::to_string(caretLine()) + " " + attr(errorLabel(), "TITLE"));
    trovatest::click(playButton());
    return n <= 1;
  });
  trovatest::click(toggle("Skip Caught"));
  EXPECT_EQ(seen, (std::vector<std::string>{"3 Error: uncaught"}));
  EXPECT_EQ(luaNumber("caught_done"), 1);
  EXPECT_EQ(count(output(), "lua: uncaught"), 1) << output();
}

// Stop at the error pause ends the command without the error's report; the
// unwinding that follows (errors without a message) never pauses.
TEST_F(BreakOnErrorTest, StopAtTheErrorEndsTheCommandAndTheUnwindingNeverBreaks) {
  const std::string path = writeFile(dir / "nested_error.lua", kNested);
  breakOnError();
  activate();
  runCommand("dostring(" + luaQuoted("dofile(" + luaQuoted(path) + ")") + ") after_error = 2", [&](int n) {
    switch (n) {
      case 0:
        trovatest::click(playButton());
        return true;
      case 1:
        EXPECT_EQ(caretLine(), 3);
        trovatest::click(stopButton());
        return true;
    }
    return false;
  });
  EXPECT_EQ(count(output(), "debug: Last command interrupted!"), 1) << output();
  EXPECT_EQ(output().find("lua: deep"), std::string::npos) << output();
  EXPECT_TRUE(luaNil("after_error")) << "the dostring that caught the unwinding did not let the command go on";
  EXPECT_EQ(title(), "Lua Debug (Active)");
}

}  // namespace
}  // namespace dbgtest
