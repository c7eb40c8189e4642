// The animate delay: asked for with its current value, views refreshed at
// every line for any delay but 0, and Pause during the wait holding the line
// that waits.

#include "dbg_fixture.h"
#include "luadebug.h"

namespace dbgtest {
namespace {

class AnimateTest : public DebuggerTest {
 protected:
  void TearDown() override {
    setAnimateDelay("0");
    DebuggerTest::TearDown();
  }
};

TEST_F(AnimateTest, DialogShowsTheCurrentDelayAndCancelKeepsIt) {
  std::string initial;
  answerScanfReading(&initial, "250");
  trovatest::click(buttonByTitle("Animate Delay..."));
  EXPECT_EQ(initial, "0");
  answerScanfReading(&initial, "", false);
  trovatest::click(buttonByTitle("Animate Delay..."));
  EXPECT_EQ(initial, "250");
  answerScanfReading(&initial, "-3");
  trovatest::click(buttonByTitle("Animate Delay..."));
  answerScanfReading(&initial, "", false);
  trovatest::click(buttonByTitle("Animate Delay..."));
  EXPECT_EQ(initial, "-3");
}

TEST_F(AnimateTest, ViewsFollowEveryLineOnlyWithADelay) {
  const std::string path = fixture("animate.lua");
  const std::string command = dofileCommand(path);
  struct Case {
    const char *delay;
    std::string labelAtLine2;
  } cases[] = {
    {"0", "[ " + command + " ]"},           // no refresh between pauses
    {"-1", "[ " + path + " ]"},             // refresh at every line, no wait
    {"20", "[ " + path + " ]"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.delay);
    setAnimateDelay(c.delay);
    runLua("label_at_2 = nil");
    activate();
    runCommand(command, [&](int n) {
      trovatest::click(playButton());
      return n == 0;
    });
    EXPECT_EQ(luaString("label_at_2"), c.labelAtLine2);
    EXPECT_EQ(luaNumber("b"), 2);
    trovatest::click(toggle("Active"));
  }
}

TEST_F(AnimateTest, PauseDuringTheWaitHoldsTheWaitingLineWithoutItTheNextOne) {
  for (const char *delay : {"0", "150"}) {
    SCOPED_TRACE(delay);
    setAnimateDelay(delay);
    runLua("finish = nil count = 0");
    activate();
    int clickedAt = 0;
    runCommand(dofileCommand(fixture("loop.lua")), [&](int n) {
      if (n == 0) {
        whenLoopCounts([&] {
          // Runs in a loop step inside the line hook: level 0 waits at its line.
          clickedAt = lua_currentline(lua_stackedfunction(0));
          trovatest::click(pauseButton());
        });
        trovatest::click(playButton());
        return true;
      }
      if (n == 1) {
        EXPECT_GE(clickedAt, 1);
        if (std::string(delay) == "0")
          EXPECT_NE(caretLine(), clickedAt) << "Pause acts at the next line";
        else
          EXPECT_EQ(caretLine(), clickedAt) << "Pause during the wait acts at that line";
        runLua("finish = 1");
        trovatest::click(playButton());
        return true;
      }
      return false;
    });
    EXPECT_EQ(luaNumber("loop_done"), 1);
    trovatest::click(toggle("Active"));
  }
}

}  // namespace
}  // namespace dbgtest
