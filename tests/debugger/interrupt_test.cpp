// Commands that give the line hook nothing to act on: a loop written on one
// line (no new line, so no line event) and a long search inside the pattern
// matcher (no Lua line at all). Pause and Stop still take effect, at once and
// with the usual texts; Esc in the console's command line stops as Stop does.
//
// Every click comes from a Qt timer that fires only if the windows go on
// taking events while the command runs; a frozen run would leave the command
// spinning until the test's time limit.
#include <QTimer>
#include <QWidget>

#include "dbg_fixture.h"

namespace dbgtest {
namespace {

using InterruptTest = DebuggerTest;

const std::vector<std::string> kPausedSet{"YES", "YES", "NO", "YES", "YES", "YES"};

// Clicks the button as soon as the runaway code is seen running: the title
// says Running and the code has counted (so its line has come, and only the
// interrupt hook is left to act).
void clickWhenRunning(TrovaHandle *(*button)()) {
  auto *watch = new QTimer;
  watch->setInterval(5);
  QObject::connect(watch, &QTimer::timeout, [watch, button] {
    if (title() != "Lua Debug (Running)" || luaNumber("count") <= 0) return;
    watch->stop();
    watch->deleteLater();
    trovatest::click(button());
  });
  watch->start();
}

// The console's command line, where Esc asks a running command to stop.
TrovaHandle *consoleCommandLine() {
  TrovaHandle *console = TrovaGetHandle("luaConsole");
  std::vector<TrovaHandle *> todo{console};
  while (!todo.empty()) {
    TrovaHandle *h = todo.back();
    todo.pop_back();
    if (std::string(TrovaGetClassName(h)) == "text") return h;
    for (TrovaHandle *c = TrovaGetNextChild(h, nullptr); c; c = TrovaGetNextChild(h, c)) todo.push_back(c);
  }
  return nullptr;
}

// Runaway code of a file, each kind out of reach of the line hook, and the
// line the code runs at.
struct Runaway {
  const char *name;
  const char *code;   // the file's second line; the first sets count = 0
};

const Runaway kRunaways[] = {
  {"LoopOnOneLine", "while 1 do count = count + 1 end"},
  {"LoopOfCallsOnOneLine", "function f() count = count + 1 end while 1 do f() end"},
  {"BacktrackingPattern", "count = 1 strfind(strrep('a', 60), strrep('a-', 20) .. 'b')"},
  {"LazyPatternOverLongText", "count = 1 strfind(strrep('a', 400000), '.-b')"},
};

class RunawayUnderPlay : public InterruptTest, public ::testing::WithParamInterface<Runaway> {
 protected:
  std::string command() {
    return dofileCommand(writeFile(dir / "runaway.lua", std::string("count = 0\n") + GetParam().code + "\n"));
  }
};

TEST_P(RunawayUnderPlay, StopEndsItWithOneMessage) {
  activate();
  runCommand(command(), [&](int n) {
    if (n != 0) return false;
    clickWhenRunning(stopButton);
    trovatest::click(playButton());
    return true;
  });
  EXPECT_EQ(count(output(), kInterrupted), 1) << output();
  EXPECT_EQ(title(), "Lua Debug (Active)");
  EXPECT_GT(luaNumber("count"), 0);
}

TEST_P(RunawayUnderPlay, PauseHoldsItAtItsLineAndStopThenEndsIt) {
  activate();
  const std::string path = (dir / "runaway.lua").string();
  runCommand(command(), [&](int n) {
    switch (n) {
      case 0:
        clickWhenRunning(pauseButton);
        trovatest::click(playButton());
        return true;
      case 1:
        // the title and the buttons agree, and the source view shows the
        // line the code is at
        EXPECT_EQ(title(), "Lua Debug (Paused)");
        EXPECT_EQ(trovatest::widget(dialog())->windowTitle().toStdString(), "Lua Debug (Paused)");
        EXPECT_EQ(activity(), kPausedSet);
        EXPECT_EQ(pausePoint(), (PausePoint{"[ " + std::filesystem::canonical(path).string() + " ]", 2}));
        EXPECT_GT(luaNumber("count"), 0);
        trovatest::click(stopButton());
        return true;
    }
    return false;
  });
  EXPECT_EQ(count(output(), kInterrupted), 1) << output();
  EXPECT_EQ(title(), "Lua Debug (Active)");
}

TEST_P(RunawayUnderPlay, EscInTheConsoleEndsItAsStopDoes) {
  activate();
  runCommand(command(), [&](int n) {
    if (n != 0) return false;
    QTimer::singleShot(100, [] { trovatest::key(consoleCommandLine(), Qt::Key_Escape); });
    trovatest::click(playButton());
    return true;
  });
  EXPECT_EQ(count(output(), kInterrupted), 1) << output();
  EXPECT_EQ(title(), "Lua Debug (Active)");
}

INSTANTIATE_TEST_SUITE_P(Debugger, RunawayUnderPlay, ::testing::ValuesIn(kRunaways),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(InterruptTest, PlayAfterAPauseOnALoopOnOneLineGoesOnWithTheLoop) {
  activate();
  const std::string path = writeFile(dir / "spin.lua", "count = 0\nwhile count < 30000000 do count = count + 1 end\n"
                                                       "spin_done = count\n");
  double atPause = 0;
  runCommand(dofileCommand(path), [&](int n) {
    switch (n) {
      case 0:
        clickWhenRunning(pauseButton);
        trovatest::click(playButton());
        return true;
      case 1:
        atPause = luaNumber("count");
        trovatest::click(playButton());
        return true;
    }
    return false;   // a pause that came too late, after the loop ended
  });
  EXPECT_GT(atPause, 0);
  EXPECT_LT(atPause, 30000000);
  EXPECT_EQ(luaNumber("spin_done"), 30000000);   // nothing of the loop lost or repeated
  EXPECT_EQ(count(output(), kInterrupted), 0);
}

TEST_F(InterruptTest, ClosingTheWindowEndsALoopOnOneLine) {
  activate();
  runCommand(dofileCommand(writeFile(dir / "spin.lua", "count = 0\nwhile 1 do count = count + 1 end\n")),
             [&](int n) {
               if (n != 0) return false;
               QTimer::singleShot(100, [] { trovatest::widget(dialog())->close(); });
               trovatest::click(playButton());
               return true;
             });
  EXPECT_EQ(count(output(), kInterrupted), 1) << output();
  EXPECT_EQ(title(), "Lua Debug (Active)");
  TrovaMainLoop();   // consumes the close request the window made
  luaDebugShow();
}

// Code run during a pause runs without the hooks, as a run of its own: Esc in
// the console ends a runaway expression given to Set..., and the pause holds.
TEST_F(InterruptTest, EscEndsARunawayExpressionOfSetDuringAPause) {
  runLua("function spin() while 1 do end end");
  activate();
  const std::string path = writeFile(dir / "local.lua", "local n = 1\nmark = n\n");
  std::string boxText;
  runCommand(dofileCommand(path), [&](int n) {
    if (n < 2) {
      trovatest::click(stepButton());   // into the file, to its second line, where n is a local
      return true;
    }
    if (n != 2) return false;
    luaConsoleClearOutput();
    trovatest::clickRow(localsList(), 0);
    answerScanfReading(nullptr, "spin()", true, [] {
      QTimer::singleShot(150, [] { trovatest::key(consoleCommandLine(), Qt::Key_Escape); });
    });
    trovatest::answerMessage(nullptr, &boxText);
    trovatest::click(setLocalButton());
    EXPECT_EQ(title(), "Lua Debug (Paused)");
    trovatest::click(playButton());
    return true;
  });
  EXPECT_EQ(boxText, "Invalid Expression.") << output();
  EXPECT_EQ(count(output(), "console: Last command interrupted!"), 1) << output();
  EXPECT_EQ(count(output(), kInterrupted), 0);
  EXPECT_EQ(luaNumber("mark"), 1);
}

}  // namespace
}  // namespace dbgtest
