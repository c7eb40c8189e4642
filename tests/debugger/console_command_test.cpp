// Stop at a breakpoint inside a console command that is an expression: the
// command ends with one message and the debugger does not pause again.
#include "dbg_fixture.h"

namespace dbgtest {
namespace {

using ConsoleCommandTest = DebuggerTest;


void addBreak(const std::string &file, const std::string &line) {
  answerMenuReading(nullptr, "Add File...");
  trovatest::answerFileDialog(file);
  answerScanfReading(nullptr, line);
  trovatest::click(buttonByTitle("Breakpoints >>"));
  trovatest::pump();
}

struct StopCase {
  const char *name;
  const char *command;   // "%s" stands for the quoted path of dbg.lua
};

class StopAtABreakpoint : public ConsoleCommandTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopAtABreakpoint, EndsTheCommandWithOneMessage) {
  const std::string lib = writeFile(dir / "add.lua",
                                    "function add(a, b)\n"
                                    "  local s = a + b\n"
                                    "  added = (added or 0) + 1\n"
                                    "  return s\n"
                                    "end\n");
  const std::string dbg = writeFile(dir / "dbg.lua", "add(1, 2)\nafter_add = 1\n");
  runLua("dofile(" + luaQuoted(lib) + ")");
  addBreak(lib, "2");
  activate();
  luaConsoleClearOutput();

  std::string command = GetParam().command;
  if (size_t at = command.find("%s"); at != std::string::npos) command.replace(at, 2, luaQuoted(dbg));
  int pauses = 0;
  runCommand(command, [&](int n) {
    ++pauses;
    switch (n) {
      case 0:   // the command's first line
        trovatest::click(playButton());
        return true;
      case 1:   // the breakpoint in add
        EXPECT_EQ(label(), "[ " + lib + " ]");
        EXPECT_EQ(caretLine(), 2);
        trovatest::click(stopButton());
        return true;
    }
    return false;   // a second run of the command would pause here
  });
  EXPECT_EQ(pauses, 2);
  EXPECT_EQ(count(output(), kInterrupted), 1) << output();
  EXPECT_EQ(output(), "> " + command + "\n" + kInterrupted + "\n");
  EXPECT_TRUE(luaNil("added"));
  EXPECT_TRUE(luaNil("after_add"));
  EXPECT_EQ(title(), "Lua Debug (Active)");
}

INSTANTIATE_TEST_SUITE_P(Commands, StopAtABreakpoint,
                         ::testing::Values(StopCase{"CallOfAFunction", "add(1,2)"},
                                           StopCase{"DofileOfAFile", "dofile(%s)"}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dbgtest
