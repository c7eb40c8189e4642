// Run control while console commands run under the hooks: the pause at the
// first line, Play, Pause, Stop and its unwinding, the "Active" toggle during a
// pause, closing the window, and the error method.
#include <QWidget>

#include "dbg_fixture.h"

namespace dbgtest {
namespace {

using RunControlTest = DebuggerTest;


TEST_F(RunControlTest, CommandPausesAtItsFirstLineAndPlayRunsItToTheEnd) {
  activate();
  const std::string command = dofileCommand(fixture("nested.lua"));
  runCommand(command, [&](int n) {
    if (n != 0) return false;
    EXPECT_EQ(title(), "Lua Debug (Paused)");
    EXPECT_EQ(activity(), (std::vector<std::string>{"YES", "YES", "NO", "YES", "YES", "YES"}));
    // The expression form runs under the command's own name.
    EXPECT_EQ(label(), "[ " + command + " ]");
    EXPECT_EQ(listing(), "001: | " + command + "\n");
    EXPECT_EQ(caretLine(), 1);
    trovatest::click(playButton());
    EXPECT_EQ(title(), "Lua Debug (Running)");
    EXPECT_EQ(activity(), (std::vector<std::string>{"YES", "NO", "YES", "NO", "NO", "NO"}));
    return true;
  });
  EXPECT_EQ(title(), "Lua Debug (Active)");
  EXPECT_EQ(activity(), (std::vector<std::string>(6, "NO")));
  EXPECT_EQ(luaNumber("result"), 8);
  EXPECT_EQ(listing(), "");
  EXPECT_EQ(label(), "[  ]");
  EXPECT_TRUE(items(stackList()).empty());
  EXPECT_EQ(attr(printStackButton(), "ACTIVE"), "NO");
}

TEST_F(RunControlTest, PauseHoldsARunningLoopAndStopEndsTheCommand) {
  activate();
  const std::string path = fixture("loop.lua");
  const std::string command = dofileCommand(path);
  runCommand(command, [&](int n) {
    switch (n) {
      case 0:
        whenLoopCounts([] { trovatest::click(pauseButton()); });
        trovatest::click(playButton());
        return true;
      case 1: {
        EXPECT_EQ(label(), "[ " + path + " ]");
        int line = caretLine();
        EXPECT_TRUE(line >= 2 && line <= 4) << line;
        EXPECT_GT(luaNumber("count"), 0);
        trovatest::click(stopButton());
        return true;
      }
    }
    return false;  // the command is an expression: nothing runs it a second time
  });
  EXPECT_EQ(title(), "Lua Debug (Active)");
  EXPECT_EQ(count(output(), kInterrupted), 1);
  EXPECT_TRUE(luaNil("loop_done"));
}

// After Play the running function's source is looked up again only when a
// call or a return came since the last line: a pause in a loop of a function
// from another file shows that file, and after the function has returned, a
// pause shows its caller's file again.
TEST_F(RunControlTest, PauseAfterPlayShowsTheFileOfTheFunctionThatRuns) {
  activate();
  const std::string lib = writeFile(dir / "spin.lua",
                                    "function spin()\n"
                                    "  while not finish do\n"
                                    "    count = count + 1\n"
                                    "  end\n"
                                    "end\n");
  const std::string main = writeFile(dir / "main.lua",
                                     "count = 0\n"
                                     "dofile(" + luaQuoted(lib) + ")\n"
                                     "spin()\n"
                                     "finish = nil\n"
                                     "while not finish do\n"
                                     "  count = count + 1\n"
                                     "end\n");
  // Pause once the loop that runs next counts: spin's first, then main's. A
  // spin held before its count line counts once more after finish is set.
  auto playThenPause = [](int ahead) {
    whenLoopCounts([] { trovatest::click(pauseButton()); }, ahead);
    trovatest::click(playButton());
  };
  runCommand(dofileCommand(main), [&](int n) {
    switch (n) {
      case 0:
        playThenPause(0);
        return true;
      case 1: {
        EXPECT_EQ(label(), "[ " + lib + " ]");
        int line = caretLine();
        EXPECT_TRUE(line >= 2 && line <= 4) << line;
        runLua("finish = 1");
        playThenPause(1);
        return true;
      }
      case 2: {
        EXPECT_EQ(label(), "[ " + main + " ]");
        int line = caretLine();
        EXPECT_TRUE(line >= 5 && line <= 7) << line;
        runLua("finish = 1");
        trovatest::click(playButton());
        return true;
      }
    }
    return false;
  });
  EXPECT_EQ(title(), "Lua Debug (Active)");
  EXPECT_GT(luaNumber("count"), 0);
}

TEST_F(RunControlTest, StopInsideDostringEndsTheWholeCommand) {
  activate();
  const std::string command = dofileCommand(fixture("inner_loop.lua"));
  runCommand(command, [&](int n) {
    switch (n) {
      case 0:
        whenLoopCounts([] { trovatest::click(pauseButton()); });
        trovatest::click(playButton());
        return true;
      case 1:
        EXPECT_EQ(label(), "[ while not finish do ]");
        trovatest::click(stopButton());
        return true;
    }
    return false;
  });
  // The dostring caught the first unwinding error, yet nothing after it ran.
  EXPECT_EQ(title(), "Lua Debug (Active)");
  EXPECT_EQ(count(output(), kInterrupted), 1);
  EXPECT_TRUE(luaNil("after_inner"));
}

TEST_F(RunControlTest, SwitchingActiveOffDuringAPauseLetsTheCommandRunWithoutHooks) {
  activate();
  runCommand(dofileCommand(fixture("nested.lua")), [&](int n) {
    if (n != 0) return false;
    trovatest::click(toggle("Active"));
    EXPECT_EQ(title(), "Lua Debug (Inactive)");
    return true;
  });
  EXPECT_EQ(luaNumber("result"), 8);
  // No call hook saw the command return: the state stays as the user left it.
  EXPECT_EQ(title(), "Lua Debug (Inactive)");
  EXPECT_EQ(attr(toggle("Active"), "VALUE"), "OFF");
}

TEST_F(RunControlTest, ClosingTheWindowWhilePausedStopsTheCommand) {
  activate();
  runCommand(dofileCommand(fixture("nested.lua")), [&](int n) {
    if (n != 0) return false;
    trovatest::widget(dialog())->close();
    return true;
  });
  EXPECT_GE(count(output(), kInterrupted), 1);
  EXPECT_TRUE(luaNil("result"));
  EXPECT_EQ(title(), "Lua Debug (Active)");
  TrovaMainLoop();  // consumes the close request the window made
  luaDebugShow();
}

TEST_F(RunControlTest, ClosingTheWindowWhileACommandRunsUnderActiveStopsIt) {
  activate();
  // A missed close request would leave the loop spinning with no events
  // dispatched (the toolkit answers every later step with the close at once):
  // the test's time limit then fails it.
  runCommand(dofileCommand(fixture("loop.lua")), [&](int n) {
    if (n != 0) return false;
    // Off and on again: the pause ends and the loop runs on under "Active".
    trovatest::click(toggle("Active"));
    trovatest::click(toggle("Active"));
    EXPECT_EQ(title(), "Lua Debug (Active)");
    whenLoopCounts([] { trovatest::widget(dialog())->close(); });
    return true;
  });
  EXPECT_GE(count(output(), kInterrupted), 1);
  EXPECT_TRUE(luaNil("loop_done"));
  EXPECT_GT(luaNumber("count"), 0);
  EXPECT_EQ(title(), "Lua Debug (Active)");
  TrovaMainLoop();  // consumes the close request the window made
  luaDebugShow();
}

TEST_F(RunControlTest, ErrorAtTheTopReturnsToActiveAndPrintsTheStack) {
  for (bool active : {true, false}) {
    SCOPED_TRACE(active ? "Active" : "Inactive");
    luaConsoleClearOutput();
    if (active) activate();
    int pauses = 0;
    runCommand("error(\"top boom\")", [&](int) {
      ++pauses;
      trovatest::click(playButton());
      return true;
    });
    EXPECT_EQ(pauses, active ? 1 : 0);  // the expression runs once
    EXPECT_EQ(title(), active ? "Lua Debug (Active)" : "Lua Debug (Inactive)");
    EXPECT_EQ(count(output(), "lua: top boom"), 1);
    EXPECT_NE(output().find("Stack:\n"
                            "  1| error (C)\n"
                            "  2| <main>, at line 1\n"
                            "    [defined in the string \"error(\"top boom\")\"...]\n"),
              std::string::npos)
        << output();
    if (active) trovatest::click(toggle("Active"));
  }
}

TEST_F(RunControlTest, ErrorsInsideDostringAndDofileLeaveTheStateAsItWas) {
  runLua("failing_file = " + luaQuoted(fixture("failing.lua")));
  activate();
  // The semicolon makes the expression trial fail, so the statement form runs
  // with the debugger's error method in place.
  runCommand(dofileCommand(fixture("errors.lua")) + ";", [&](int n) {
    if (n != 0) return false;
    trovatest::click(playButton());
    return true;
  });
  EXPECT_EQ(luaString("title_after_dostring"), "Lua Debug (Running)");
  EXPECT_EQ(luaString("title_after_dofile"), "Lua Debug (Running)");
  EXPECT_EQ(luaNumber("reached_end"), 1);
  EXPECT_EQ(title(), "Lua Debug (Active)");
  EXPECT_EQ(count(output(), "lua: inner boom"), 1);
  EXPECT_EQ(count(output(), "lua: "), 2);
  EXPECT_EQ(count(output(), "Stack:\n"), 2);
  EXPECT_NE(output().find("    [defined in the file \"failing.lua\"]\n"), std::string::npos) << output();
}

TEST_F(RunControlTest, SyntaxErrorWithOnlyTheErrorMethodStackedPrintsNoStack) {
  activate();
  runCommand("x = = 1", [](int) { return false; });
  EXPECT_EQ(title(), "Lua Debug (Active)");
  EXPECT_EQ(count(output(), "lua: "), 1);
  EXPECT_EQ(output().find("Stack:"), std::string::npos) << output();
}

}  // namespace
}  // namespace dbgtest
