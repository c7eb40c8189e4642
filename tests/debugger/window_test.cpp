// The "Lua Debug" window: its state right after creation, show and hide with
// the debug information switch, ldShow, the close result, and kill/recreate.
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "dbg_fixture.h"
#include "lua.h"
#include "luadebug.h"

namespace dbgtest {
namespace {

using WindowTest = DebuggerTest;

TEST_F(WindowTest, StartsInactiveWithEveryControlAsCreated) {
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(title(), "Lua Debug (Inactive)");
  EXPECT_EQ(attr(dialog(), "PARENTDIALOG"), "luaConsole");
  EXPECT_EQ(attr(toggle("Active"), "VALUE"), "OFF");
  for (TrovaHandle *b : {stopButton(), pauseButton(), playButton(), stepButton(), curLineButton(),
                         breakButton(), printLevelButton(), printStackButton(), printLocalButton(),
                         setLocalButton()})
    EXPECT_EQ(attr(b, "ACTIVE"), "NO") << attr(b, "TITLE") << attr(b, "TIP");
  EXPECT_EQ(attr(numberField(), "VALUE"), "1");
  EXPECT_EQ(attr(toggle("Lines:"), "VALUE"), "ON");
  EXPECT_EQ(attr(toggle("Out"), "VALUE"), "OFF");
  EXPECT_EQ(attr(toggle("Into"), "VALUE"), "ON");
  EXPECT_EQ(attr(toggle("Over"), "VALUE"), "OFF");
  EXPECT_EQ(listing(), "");
  EXPECT_EQ(attr(sourceView(), "READONLY"), "YES");
  EXPECT_EQ(label(), "[  ]");
  EXPECT_TRUE(items(stackList()).empty());
  EXPECT_TRUE(items(localsList()).empty());
}

TEST_F(WindowTest, ActiveToggleSwitchesTitleAndHooks) {
  activate();
  EXPECT_EQ(attr(toggle("Active"), "VALUE"), "ON");
  trovatest::click(toggle("Active"));
  EXPECT_EQ(title(), "Lua Debug (Inactive)");
  EXPECT_EQ(attr(toggle("Active"), "VALUE"), "OFF");
  // Inactive: no hook, so a command runs without any pause.
  runCommand("x_inactive = 5", [](int) { return false; });
  EXPECT_EQ(luaNumber("x_inactive"), 5);
}

TEST_F(WindowTest, HideAndShowSwitchDebugInformation) {
  QWidget *w = trovatest::widget(dialog());
  ASSERT_NE(w, nullptr);
  luaDebugHide();
  trovatest::pump();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(lua_setdebug(0), 0);
  luaDebugShow();
  trovatest::pump();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(lua_setdebug(1), 1);

  // From Lua: the interpreter puts its debug flag back when the chunk that
  // called ldShow ends, so only the window's visibility outlasts the call.
  luaDebugHide();
  trovatest::pump();
  EXPECT_FALSE(w->isVisible());
  runLua("ldShow()");
  trovatest::pump();
  EXPECT_TRUE(w->isVisible());
  lua_setdebug(1);
}

TEST_F(WindowTest, CtrlBActsWhileTheBButtonIsInactive) {
  EXPECT_EQ(attr(breakButton(), "ACTIVE"), "NO");
  trovatest::key(sourceView(), Qt::Key_B, Qt::ControlModifier);
  // A breakpoint of the current source (none shown: the empty name) at line 1.
  std::vector<std::pair<std::string, bool>> menu;
  answerMenuReading(&menu, "Remove All");
  trovatest::click(buttonByTitle("Breakpoints >>"));
  ASSERT_EQ(menu.size(), 4u);
  EXPECT_TRUE(menu[1].second);
  EXPECT_TRUE(menu[2].second);
  menu.clear();
  answerMenuReading(&menu, "");
  trovatest::click(buttonByTitle("Breakpoints >>"));
  ASSERT_EQ(menu.size(), 4u);
  EXPECT_FALSE(menu[2].second) << "Remove All took it away";
}

TEST_F(WindowTest, CloseCallbackReturnsTheCloseResult) {
  TrovaCallback close = TrovaGetFunction("luaDebugClose");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close(dialog()), TROVA_CLOSE);
}

TEST_F(WindowTest, KillAndCreateAgainStartsAfreshAndKeepsOneErrorReport) {
  // A breakpoint and the Active state must not survive a new window.
  activate();
  TrovaCallback atCaret = TrovaGetFunction("luaDebugBreakAtCaretLine");
  atCaret(nullptr);
  luaDebugKill();
  EXPECT_EQ(TrovaGetHandle("luaDebug"), nullptr);
  // The hooks are still installed but inert, and errors still reach the console.
  luaConsoleEnterCommand("error(\"after kill\")");
  EXPECT_EQ(count(output(), "lua: after kill"), 1);

  luaDebugCreate("luaConsole", TROVA_CLOSE);
  trovatest::pump();
  EXPECT_EQ(title(), "Lua Debug (Inactive)");
  std::vector<std::pair<std::string, bool>> menu;
  answerMenuReading(&menu, "");
  trovatest::click(buttonByTitle("Breakpoints >>"));
  ASSERT_EQ(menu.size(), 4u);
  EXPECT_FALSE(menu[1].second) << "no breakpoint survives a new window";

  // The new error method sits in front of the console's once, not of itself.
  luaConsoleClearOutput();
  luaConsoleEnterCommand("error(\"again\")");
  EXPECT_EQ(count(output(), "lua: again"), 1);
  EXPECT_EQ(count(output(), "Stack:"), 1);
}

}  // namespace
}  // namespace dbgtest

namespace dbgtest {
namespace {

// The lists of the right column take the height a larger window gives; a
// long chunk name or error text does not widen the window past the screen.
TEST_F(WindowTest, ListsGrowWithTheWindowWhichNeverWidensPastTheScreen) {
  QWidget *w = trovatest::widget(dialog());
  QWidget *stack = trovatest::widget(stackList());
  QWidget *locals = trovatest::widget(localsList());
  const QSize stackBefore = stack->size(), localsBefore = locals->size();
  const QSize before = w->size();
  w->resize(before.width() + 300, before.height() + 300);
  trovatest::pump();
  EXPECT_GT(stack->height(), stackBefore.height());
  EXPECT_GT(locals->height(), localsBefore.height());
  w->resize(before);
  trovatest::pump();

  const int screenWidth = w->screen()->availableGeometry().width();
  activate();
  const std::string longLine = "long_name_line = 1 -- " + std::string(3000, 'w');
  int widthAtPause = 0;
  runCommand(longLine + "\nerror('" + std::string(2000, 'e') + "')", [&](int n) {
    trovatest::pump();
    widthAtPause = std::max(widthAtPause, w->width());
    trovatest::click(playButton());
    return n == 0;
  });
  EXPECT_GT(widthAtPause, 0);
  EXPECT_LE(widthAtPause, screenWidth);
  EXPECT_LE(w->width(), screenWidth);
}

}  // namespace
}  // namespace dbgtest
