// The command line and its history, driven with real key events: Enter, Esc,
// Up and Down.
#include <QWidget>

#include "console_fixture.h"

namespace contest {
namespace {

// One step of a walk: a key and the command line's text after it.
struct Step {
  int key;
  const char *line;
};

class History : public ConsoleTest {
 protected:
  // A wrong line does not stop the walk, so later steps are still checked; n, counted from 0,
  // tells which step failed.
  void walk(const std::vector<Step> &steps) {
    int n = 0;
    for (const Step &s : steps) {
      pressKey(s.key);
      EXPECT_EQ(line(), s.line) << "step " << n;
      ++n;
    }
  }
};

TEST_F(History, UpAndDownAfterThreeCommands) {
  enter("a");
  enter("b");
  enter("c");
  // Down past the newest entry empties the line and a further Down changes nothing, so the next Up
  // starts at "c" again.
  walk({{Qt::Key_Up, "c"},
        {Qt::Key_Up, "b"},
        {Qt::Key_Down, "c"},
        {Qt::Key_Down, ""},
        {Qt::Key_Down, ""},
        {Qt::Key_Up, "c"}});
}

TEST_F(History, UpStopsAtTheOldestEntryWhichIsLcAbout) {
  enter("a");
  enter("b");
  enter("c");
  // The fifth Up stays on the oldest entry and moves no further, so a single Down is enough to
  // reach "a".
  walk({{Qt::Key_Up, "c"},
        {Qt::Key_Up, "b"},
        {Qt::Key_Up, "a"},
        {Qt::Key_Up, "lcAbout()"},
        {Qt::Key_Up, "lcAbout()"},
        {Qt::Key_Down, "a"}});
}

TEST_F(History, RightAfterStartUpUpBringsBackLcAbout) {
  walk({{Qt::Key_Up, "lcAbout()"}, {Qt::Key_Up, "lcAbout()"}, {Qt::Key_Down, ""}, {Qt::Key_Down, ""}});
}

TEST_F(History, DownRightAfterACommandLeavesTheLineAlone) {
  enter("a");
  trovatest::type(commandLine(), "half typed");
  // No entry has been recalled since Enter, so Down has nowhere to go and must not wipe the typed
  // text.
  walk({{Qt::Key_Down, "half typed"}});
}

TEST_F(History, EscEmptiesTheLineAndKeepsTheCursor) {
  enter("a");
  enter("b");
  enter("c");
  // Esc leaves the cursor on "b", so the next Up shows "a"; a reset cursor would show "c".
  walk({{Qt::Key_Up, "c"}, {Qt::Key_Up, "b"}, {Qt::Key_Escape, ""}, {Qt::Key_Up, "a"}});
}

TEST_F(History, ARecalledCommandRunsAndBecomesTheNewest) {
  enter("a");
  enter("b");
  pressKey(Qt::Key_Up);
  pressKey(Qt::Key_Up);
  ASSERT_EQ(line(), "a");
  clear();
  pressKey(Qt::Key_Return);
  EXPECT_EQ(output(), "> a\n = nil\n");
  EXPECT_EQ(line(), "");
  // The history is now a, b, a: the recalled command is added at the end and its first entry
  // stays.
  walk({{Qt::Key_Up, "a"}, {Qt::Key_Up, "b"}, {Qt::Key_Up, "a"}});
}

TEST_F(History, EnterOnAnEmptyLineDoesNothing) {
  enter("a");
  clear();
  pressKey(Qt::Key_Return);
  EXPECT_EQ(output(), "");
  // The second Up reaches lcAbout(), so the empty line left no entry behind "a".
  walk({{Qt::Key_Up, "a"}, {Qt::Key_Up, "lcAbout()"}});
}

TEST_F(History, ALineOfBlanksIsRun) {
  clear();
  enter("  ");
  // The echo is "> " followed by the two blanks, since the line is neither trimmed nor taken as
  // empty.
  EXPECT_EQ(output(), ">   \n");
  walk({{Qt::Key_Up, "  "}});
}

TEST_F(History, ProgramCommandsAreRecordedWithoutRunning) {
  clear();
  lua("lcEnterCommandStr('x = 5')");
  luaConsoleEnterCommandStrf("dofile(\"%s\")", "f.lua");
  EXPECT_EQ(output(), "> x = 5\n> dofile(\"f.lua\")\n");
  lua_Object x = lua_getglobal("x");
  // The command was echoed, but x is still nil, which shows that it did not run.
  EXPECT_TRUE(lua_isnil(x));
  walk({{Qt::Key_Up, "dofile(\"f.lua\")"}, {Qt::Key_Up, "x = 5"}});
}

TEST_F(History, AfterEnterTheLineIsEmptyAndFocused) {
  enter("1+2");
  EXPECT_EQ(line(), "");
  trovatest::pump();
  EXPECT_TRUE(trovatest::widget(commandLine())->hasFocus());
}

}  // namespace
}  // namespace contest
