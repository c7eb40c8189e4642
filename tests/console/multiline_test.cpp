// Commands typed over several lines: Enter on a text that ends too early keeps
// it pending, the pane shows each line, the command runs once it is complete,
// Esc abandons it, and the history keeps it as one entry.
#include "console_fixture.h"

namespace contest {
namespace {

TEST_F(ConsoleTest, AFunctionTypedLineByLineIsDefinedAndThenCalled) {
  clear();
  enter("function twice(n)");
  EXPECT_EQ(line(), "");
  EXPECT_EQ(output(), "> function twice(n)\n");
  enter("  local d = n * 2");
  enter("  return d");
  EXPECT_EQ(output(), "> function twice(n)\n>>   local d = n * 2\n>>   return d\n");
  EXPECT_TRUE(lua_isnil(lua_getglobal("twice"))) << "nothing runs before the text is complete";
  enter("end");
  EXPECT_TRUE(lua_isfunction(lua_getglobal("twice")));
  enter("twice(21)");
  EXPECT_EQ(output(),
            "> function twice(n)\n>>   local d = n * 2\n>>   return d\n>> end\n> twice(21)\n = 42\n");

  // The history holds the whole function as one entry, before the call.
  pressKey(Qt::Key_Up);
  EXPECT_EQ(line(), "twice(21)");
  pressKey(Qt::Key_Up);
  EXPECT_EQ(line(), "function twice(n)\n  local d = n * 2\n  return d\nend");
  pressKey(Qt::Key_Up);
  EXPECT_EQ(line(), "lcAbout()");
}

struct PendingCase {
  const char *name;
  std::vector<std::string> lines;   // entered one after the other
  const char *expected;             // the pane afterwards
};

class Pending : public ConsoleTest, public ::testing::WithParamInterface<PendingCase> {};

TEST_P(Pending, RunsAsOneTextWhenComplete) {
  clear();
  for (const std::string &l : GetParam().lines) enter(l.c_str());
  EXPECT_EQ(output(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Pending,
    ::testing::Values(
        PendingCase{"OpenConstructor", {"t = {1,", "2}", "t[2]"}, "> t = {1,\n>> 2}\n> t[2]\n = 2\n"},
        PendingCase{"OpenCall", {"print(1,", "2)"}, "> print(1,\n>> 2)\n1\t2\n"},
        PendingCase{"UnfinishedLongString", {"s = [[one", "two]]", "s"},
                    "> s = [[one\n>> two]]\n> s\ns = \"one\ntwo\"\n"},
        PendingCase{"AnEmptyLineInside", {"if 1 then", "", "print('in')", "end"},
                    "> if 1 then\n>> \n>> print('in')\n>> end\nin\n"},
        PendingCase{"AnExpressionOverTwoLines", {"1 +", "2"}, "> 1 +\n>> 2\n = 3\n"},
        // Only an early end keeps a text pending: other errors are reported at once.
        PendingCase{"OtherErrorsAreReportedAtOnce", {"x = = 1"},
                    "> x = = 1\nlua: <expression> expected;\n  last token read: `=' at line 1 in "
                    "string `x = = 1'\n\n"},
        PendingCase{"AnErrorInALaterLine", {"if 1 then", "x = = 1"},
                    "> if 1 then\n>> x = = 1\nlua: <expression> expected;\n  last token read: `=' at "
                    "line 2 in string `if 1 then...'\n\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ConsoleTest, EscAbandonsThePendingCommand) {
  clear();
  enter("function never()");
  enter("  x = 1");
  trovatest::type(commandLine(), "half typed");
  pressKey(Qt::Key_Escape);
  EXPECT_EQ(line(), "");
  enter("end");   // a new command now, and not a valid one
  EXPECT_TRUE(lua_isnil(lua_getglobal("never")));
  const std::string out = output();
  EXPECT_EQ(out.rfind("> function never()\n>>   x = 1\n> end\nlua: ", 0), 0u) << out;
  // The abandoned text is in no history entry.
  pressKey(Qt::Key_Up);
  EXPECT_EQ(line(), "end");
  pressKey(Qt::Key_Up);
  EXPECT_EQ(line(), "lcAbout()");
}

TEST_F(ConsoleTest, ARecalledMultiLineCommandRunsAgainAsOneText) {
  clear();
  enter("n = (n or 0) + 1; if n then");
  enter("print('run', n)");
  enter("end");
  pressKey(Qt::Key_Up);
  pressKey(Qt::Key_Return);
  EXPECT_EQ(output(),
            "> n = (n or 0) + 1; if n then\n>> print('run', n)\n>> end\nrun\t1\n"
            "> n = (n or 0) + 1; if n then\n>> print('run', n)\n>> end\nrun\t2\n");
  EXPECT_EQ(line(), "");
}

// Commands issued by programs never wait for more: an incomplete one is
// reported as the Part's evaluation reports it.
TEST_F(ConsoleTest, AProgramIssuedCommandIsNeverKeptPending) {
  clear();
  luaConsoleEnterCommand("function f()");
  const std::string out = output();
  EXPECT_EQ(out.rfind("> function f()\nlua: `end' expected;", 0), 0u) << out;
  enter("1+1");
  EXPECT_EQ(output().substr(out.size()), "> 1+1\n = 2\n");
}

}  // namespace
}  // namespace contest
