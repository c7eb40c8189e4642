// The run keys (F5 Play, Shift+F5 Stop, F6 Pause, F10 Over, F11 Into,
// Shift+F11 Out, F9 breakpoint, Ctrl+F10 run to the caret) as real key
// presses on the window, the tips that name them, and run to cursor.
#include <QTimer>

#include "dbg_fixture.h"

namespace dbgtest {
namespace {

using KeysTest = DebuggerTest;

void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { trovatest::key(sourceView(), key, mods); }

TEST_F(KeysTest, TheTipsNameTheKeys) {
  EXPECT_EQ(attr(playButton(), "TIP"), "Continues the execution. F5");
  EXPECT_EQ(attr(stopButton(), "TIP"), "Stops the execution. Shift+F5");
  EXPECT_EQ(attr(pauseButton(), "TIP"), "Pauses the execution. F6");
  EXPECT_EQ(attr(stepButton(), "TIP"), "Executes one or more steps of the execution. F10 Over, F11 Into, Shift+F11 Out");
  EXPECT_EQ(attr(breakButton(), "TIP"), "Toggle breakpoint at the current line. Ctrl+B, F9");
  EXPECT_EQ(attr(buttonByTitle("->|"), "TIP"), "Runs to the line with the caret. Ctrl+F10");
}

// From the command's line: F11 into the file, F10 over its lines, F11 into
// outer, F10 over inner's call, Shift+F11 out of outer, F9 a breakpoint at
// the caret, F5 to it. The window's step settings stay as they were.
TEST_F(KeysTest, StepKeysMoveOneLineEachAndLeaveTheStepSettings) {
  activate();
  setNumberField({"3"});
  std::vector<int> lines;
  runCommand(dofileCommand(fixture("nested.lua")), [&](int n) {
    lines.push_back(caretLine());
    switch (n) {
      case 0: press(Qt::Key_F11); return true;    // into the file: line 1
      case 1: press(Qt::Key_F10); return true;    // 5
      case 2: press(Qt::Key_F10); return true;    // 10
      case 3: press(Qt::Key_F11); return true;    // into outer: 6
      case 4: press(Qt::Key_F10); return true;    // over inner: 7
      case 5: press(Qt::Key_F11, Qt::ShiftModifier); return true;  // out: back at 11
      case 6:
        TrovaSetAttribute(sourceView(), "CARET", "12,1");
        press(Qt::Key_F9);
        press(Qt::Key_F6);  // not running: nothing
        press(Qt::Key_F5);
        return true;
      case 7: press(Qt::Key_F5); return true;      // the breakpoint at 12
    }
    return false;
  });
  EXPECT_EQ(lines, (std::vector<int>{1, 1, 5, 10, 6, 7, 11, 12}));
  EXPECT_EQ(luaNumber("result"), 8);
  EXPECT_EQ(attr(numberField(), "VALUE"), "3");
  EXPECT_EQ(attr(toggle("Lines:"), "VALUE"), "ON");
  EXPECT_EQ(attr(toggle("Into"), "VALUE"), "ON");
  // The number field's three lines still make a Step.
  activate();
  lines.clear();
  runCommand(dofileCommand(fixture("nested.lua")), [&](int n) {
    lines.push_back(caretLine());
    trovatest::click(n == 0 ? stepButton() : stopButton());
    return n == 0 || n == 1;
  });
  EXPECT_EQ(lines, (std::vector<int>{1, 10}));  // the command's line, then three lines on: 1, 5, 10
  setNumberField({"1"});
}

TEST_F(KeysTest, F6PausesARunningLoopAndShiftF5StopsIt) {
  activate();
  runCommand(dofileCommand(fixture("loop.lua")), [&](int n) {
    switch (n) {
      case 0:
        whenLoopCounts([] { press(Qt::Key_F6); });
        press(Qt::Key_F5);
        EXPECT_EQ(title(), "Lua Debug (Running)");
        return true;
      case 1:
        press(Qt::Key_F5, Qt::ShiftModifier);
        return true;
    }
    return false;
  });
  EXPECT_EQ(count(output(), "debug: Last command interrupted!"), 1);
  EXPECT_TRUE(luaNil("loop_done"));
}

// Run to cursor: the key and the button run until the caret's line of the
// file shown is reached; the command ends when it never is.
TEST_F(KeysTest, RunToCursorStopsAtTheCaretLine) {
  activate();
  std::vector<int> lines;
  runCommand(dofileCommand(fixture("nested.lua")), [&](int n) {
    lines.push_back(caretLine());
    switch (n) {
      case 0: trovatest::click(stepButton()); return true;
      case 1:
        TrovaSetAttribute(sourceView(), "CARET", "7,1");
        press(Qt::Key_F10, Qt::ControlModifier);
        return true;
      case 2:
        EXPECT_EQ(items(localsList()), (std::vector<std::string>{"a = 1", "b = 2"}));
        TrovaSetAttribute(sourceView(), "CARET", "12,1");
        trovatest::click(buttonByTitle("->|"));
        return true;
      case 3:
        EXPECT_EQ(luaNumber("result"), 0) << "line 12 has not run yet";
        TrovaSetAttribute(sourceView(), "CARET", "3,1");  // inner is done with
        trovatest::click(buttonByTitle("->|"));
        return true;
    }
    return false;
  });
  EXPECT_EQ(lines, (std::vector<int>{1, 1, 7, 12}));
  EXPECT_EQ(luaNumber("result"), 8);
  EXPECT_EQ(title(), "Lua Debug (Active)");
}

}  // namespace
}  // namespace dbgtest
