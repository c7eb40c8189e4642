// Command evaluation: global names, the silent expression trial, statements,
// errors, and the console's print and error reporter.
#include "console_fixture.h"

namespace contest {
namespace {

struct CommandCase {
  const char *name;
  const char *setup;     // Lua run before, outside the console (may be "")
  const char *command;
  const char *expected;  // the pane's whole text after the command
};

// Each row is a test of its own with its own SetUp and TearDown, so a global that one row sets,
// such as x, does not reach the next.
class Command : public ConsoleTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(Command, PaneShowsEchoAndResult) {
  const CommandCase &c = GetParam();
  // An empty setup string means the row needs no Lua run before its command.
  if (*c.setup) lua(c.setup);
  clear();
  enter(c.command);
  EXPECT_EQ(output(), c.expected) << c.command;
}

// Each expected text begins with the echo, except for lcClearOutput(): the echo is written before
// the command runs, so the command wipes it too. "x " with its blank is no plain name, so its
// value prints with an empty name, as " = 10". "1), (2" compiles only because the trial encloses
// the text in parentheses, which turns it into two arguments and so two labelled results. An error
// ends in two line feeds, one for the message and one for the empty line after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Command,
    ::testing::Values(
        CommandCase{"GlobalNamePrintsUnderItsName", "x = 10", "x", "> x\nx = 10\n"},
        CommandCase{"TrailingBlankGoesToTheTrial", "x = 10", "x ", "> x \n = 10\n"},
        CommandCase{"ExpressionPrintsWithAnEmptyName", "", "1+2", "> 1+2\n = 3\n"},
        CommandCase{"AssignmentIsAStatement", "", "x = 1", "> x = 1\n"},
        CommandCase{"TwoResultsCarryLabels", "", "1), (2", "> 1), (2\n<1\xB0 return> = 1\n<2\xB0 return> = 2\n"},
        CommandCase{"UndefinedNamePrintsNil", "", "undefinedName", "> undefinedName\n = nil\n"},
        CommandCase{"CommentAloneIsAnEmptyStatement", "", "-- just a comment", "> -- just a comment\n"},
        CommandCase{"StringGlobalKeepsItsQuotes", "s = '10'", "s", "> s\ns = \"10\"\n"},
        CommandCase{"WholeNumberGlobal", "s = 10", "s", "> s\ns = 10\n"},
        CommandCase{"FractionGlobal", "s = 2.5", "s", "> s\ns = 2.5\n"},
        CommandCase{"TinyFraction", "", "1e-7", "> 1e-7\n = 1e-07\n"},
        CommandCase{"FractionWithSixteenDigits", "", "1/3", "> 1/3\n = 0.3333333333333333\n"},
        CommandCase{"FractionOfSeventeenDigits", "", "0.089677", "> 0.089677\n = 0.08967700000000001\n"},
        CommandCase{"NegativeFraction", "", "-2.75", "> -2.75\n = -2.75\n"},
        CommandCase{"NegativeNumber", "", "-7", "> -7\n = -7\n"},
        CommandCase{"WholeNumberPast32Bits", "", "2^40", "> 2^40\n = 1099511627776\n"},
        CommandCase{"StringWithLineFeedSpansLines", "", "'two\\nlines'", "> 'two\\nlines'\n = \"two\nlines\"\n"},
        CommandCase{"PrintOfMixedArguments", "", "print(1, 'a', nil, {})", "> print(1, 'a', nil, {})\n1\ta\tnil\t<table>\n"},
        CommandCase{"PrintWithoutArguments", "", "print()", "> print()\n\n"},
        CommandCase{"PrintOfFunctions", "", "print(print, function() end)", "> print(print, function() end)\n<cfunction>\t<function>\n"},
        CommandCase{"PrintOfNumbers", "", "print(2.5, 10)", "> print(2.5, 10)\n2.5\t10\n"},
        CommandCase{"CFunctionGlobal", "", "print", "> print\nprint = <cfunction>\n"},
        CommandCase{"ErrorIsReported", "", "error('boom')", "> error('boom')\nlua: boom\n\n"},
        CommandCase{"AlertIsReported", "", "_ALERT('alert')", "> _ALERT('alert')\nlua: alert\n\n"},
        CommandCase{"AlertWithoutTextSaysNoMessage", "", "_ALERT({})", "> _ALERT({})\nlua: (no messsage)\n\n"},
        CommandCase{"ReturnStatementPrintsItsResults", "", "return 1, 2",
                    "> return 1, 2\n<1\xB0 return> = 1\n<2\xB0 return> = 2\n"},
        CommandCase{"StatementEndingInAReturn", "", "local a = 4 return a * 2", "> local a = 4 return a * 2\n = 8\n"},
        CommandCase{"ReturnOfATable", "", "return {7}", "> return {7}\n = \n{\n  [1] = 7\n}\n"},
        CommandCase{"StatementWithoutReturnPrintsNothing", "", "local a = 4", "> local a = 4\n"},
        CommandCase{"ClearOutputEmptiesThePane", "", "lcClearOutput()", ""},
        CommandCase{"TableAmongSeveralResults", "", "{1}), (2", "> {1}), (2\n<1\xB0 return> = \n{\n  [1] = 1\n}\n<2\xB0 return> = 2\n"}),
    [](const ::testing::TestParamInfo<Command::ParamType> &i) { return std::string(i.param.name); });

// The comment also swallows the closing parenthesis that the expression trial puts behind the
// text, so the trial fails to compile. The text then runs as a statement, and a bare 1+2 is a
// syntax error there.
TEST_F(ConsoleTest, ACommentAtTheEndMakesAStatement) {
  clear();
  enter("1+2 -- three");
  const std::string out = output();
  // Finding the text at position 0 makes this a prefix test. The wording of the syntax error is
  // left open; only the echo, the "lua: " in front and the empty line at the end are fixed.
  EXPECT_EQ(out.rfind("> 1+2 -- three\nlua: ", 0), 0u) << out;
  EXPECT_EQ(out.find(" = 3"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 2), "\n\n") << out;
}

TEST_F(ConsoleTest, ASyntaxErrorIsReportedWithAnEmptyLineAfter) {
  clear();
  enter("x = = 1");
  const std::string out = output();
  EXPECT_EQ(out.rfind("> x = = 1\nlua: ", 0), 0u) << out;
  // The echo holds the same text at position 2 and ends at 9. Searching from 12 skips that copy,
  // so a match can only come from the message.
  EXPECT_NE(out.find("x = = 1", 12), std::string::npos) << out;   // the message names the chunk
  EXPECT_EQ(out.substr(out.size() - 2), "\n\n") << out;
}

// An expression that compiles is the command: it runs once, its error is
// reported once, and the statement form is never tried after it.
TEST_F(ConsoleTest, AFailingExpressionRunsOnceAndReportsOnce) {
  // The counter and the printed line both betray a second run: if the statement form were tried
  // after the failure, cnt would reach 2 and the pane would show another "bump called".
  lua("cnt = 0 function bump() cnt = cnt + 1 print('bump called', cnt) error('oops') end");
  clear();
  enter("bump()");
  EXPECT_EQ(output(), "> bump()\nbump called\t1\nlua: oops\n\n");
  EXPECT_EQ(lua_getnumber(lua_getglobal("cnt")), 1);
}

// Commands that are no expression still run as statements, once.
TEST_F(ConsoleTest, StatementsRunOnceAfterTheExpressionFormFailsToCompile) {
  lua("n = 0 x = 1");
  clear();
  enter("n = n + 1");
  enter("if x then print(x) n = n + 1 end");
  enter("n = n + 1 error('late')");
  EXPECT_EQ(output(),
            "> n = n + 1\n> if x then print(x) n = n + 1 end\n1\n> n = n + 1 error('late')\n"
            "lua: late\n\n");
  // The third command fails only after its increment, so n goes 1, 2, 3. Running any of the
  // commands twice would push it past 3.
  EXPECT_EQ(lua_getnumber(lua_getglobal("n")), 3);
}

// A command issued by a program reports its error as a typed one does, also
// when it is issued while the results of another command print.
TEST_F(ConsoleTest, ACommandIssuedByAProgramReportsItsError) {
  clear();
  enter("lcEnterCommand(\"error('x')\")");
  EXPECT_EQ(output(), "> lcEnterCommand(\"error('x')\")\n> error('x')\nlua: x\n\n");

  // The console calls lcPrintVar for the entries of a table it prints. This replacement issues a
  // command from there, so the nested echo and its error land between the braces of the outer
  // result.
  lua("function lcPrintVar(k, v) lcEnterCommand('error(\"from the printer\")') end");
  clear();
  enter("{1}");
  EXPECT_EQ(output(), "> {1}\n = \n{\n> error(\"from the printer\")\nlua: from the printer\n\n}\n");
  // The printer's own errors stay silent, and the method is restored.
  lua("lcPrintVar = nil");
  clear();
  enter("{1}");
  // With lcPrintVar set to nil the call for the entry fails. The braces still print, the entry is
  // missing and no message appears.
  EXPECT_EQ(output(), "> {1}\n = \n{\n}\n");
  clear();
  lua_dostring("error('outside')");
  EXPECT_EQ(output(), "lua: outside\n\n");
}

TEST_F(ConsoleTest, ErrorMethodIsRestoredAfterEveryKindOfCommand) {
  lua_CFunction before = lua_getcfunction(lua_getglobal("_ERRORMESSAGE"));
  // Without this check a missing reporter would compare equal to itself below, null with null, and
  // the loop would prove nothing.
  ASSERT_NE(before, nullptr);
  // The commands take different ways through the console: an expression, a statement, a run-time
  // error, a syntax error, several results and a table.
  for (const char *command : {"1+2", "x = 1", "error('e')", "x = = 1", "1), (2", "{}"}) {
    luaConsoleEnterCommand(command);
    EXPECT_EQ(lua_getcfunction(lua_getglobal("_ERRORMESSAGE")), before) << command;
  }
  // And it is the console's reporter: an error outside the console lands in the pane.
  clear();
  lua_dostring("error('outside')");
  EXPECT_EQ(output(), "lua: outside\n\n");
}

TEST_F(ConsoleTest, ALongErrorMessageIsCutToOneLineOf199Characters) {
  clear();
  std::string message(300, 'm');
  // The message goes in through a global so that the command, and with it the echo, stays short
  // and only the error text is long.
  lua_pushstring(message.c_str());
  lua_setglobal("longMessage");
  luaConsoleEnterCommand("error(longMessage)");
  // "lua: " takes 5 characters, the message 193 and the line feed 1, which makes 199. The second
  // line feed is the empty line after the error and does not count.
  EXPECT_EQ(output(), "> error(longMessage)\nlua: " + std::string(193, 'm') + "\n\n");
}

TEST_F(ConsoleTest, PrintKeepsALineLongerThanTenThousandCharacters) {
  clear();
  // strrep builds the long text while the command runs, so the echo stays short. All 12,000
  // characters must arrive, and the tab and second argument behind them too.
  enter("print(strrep('p', 12000), 1)");
  EXPECT_EQ(output(), "> print(strrep('p', 12000), 1)\n" + std::string(12000, 'p') + "\t1\n");
}

// The nested command echoes and prints its result before the outer one goes on to its own print,
// so the pane shows the order in which things ran.
TEST_F(ConsoleTest, CommandsNestedInACommandShowTheirOutput) {
  clear();
  enter("lcEnterCommand('1+1') print('after')");
  EXPECT_EQ(output(), "> lcEnterCommand('1+1') print('after')\n> 1+1\n = 2\nafter\n");
}

}  // namespace
}  // namespace contest

namespace contest {
namespace {

// The tag method turns the undefined global into a string, so the name test takes it as defined
// and prints it under its name. Without the method an undefined name prints as " = nil" with no
// name in front.
TEST_F(ConsoleTest, AGetglobalTagMethodTakesPartInTheNameTest) {
  lua("settagmethod(tag(nil), 'getglobal', function(n) return 'default' end)");
  clear();
  enter("anything");
  EXPECT_EQ(output(), "> anything\nanything = \"default\"\n");
}

// The text is no plain name, so the method fails when the assignment reads undefinedThing. The
// message must appear once, and the sum entered next must evaluate as usual.
TEST_F(ConsoleTest, AFailingGetglobalTagMethodIsReportedAndTheConsoleGoesOn) {
  lua("settagmethod(tag(nil), 'getglobal', function(n) error('undefined ' .. n) end)");
  clear();
  enter("y = undefinedThing");
  EXPECT_EQ(output(), "> y = undefinedThing\nlua: undefined undefinedThing\n\n");
  clear();
  enter("1+2");
  EXPECT_EQ(output(), "> 1+2\n = 3\n");
}

}  // namespace
}  // namespace contest
