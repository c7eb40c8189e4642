// A command's way through the console with the debugger in place, as the host
// program sets them up: typed and entered with real keys, paused by the active
// debugger at its first line and played on with the real "Play" button; and
// errors, reported by the console and followed by the debugger's stack.
#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "console_fixture.h"

namespace contest {
namespace {

std::string attr(TrovaHandle *h, const char *name) {
  const char *v = h ? TrovaGetAttribute(h, name) : nullptr;
  return v ? v : "";
}

class Road : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    luaDebugCreate("luaConsole", TROVA_CLOSE);
    trovatest::pump();
    errorMethod_ = lua_getcfunction(lua_getglobal("_ERRORMESSAGE"));
    clear();
  }
  void TearDown() override {
    luaDebugKill();
    ConsoleTest::TearDown();
  }

  TrovaHandle *debugger() const { return TrovaGetHandle("luaDebug"); }
  TrovaHandle *debugElement(const char *cls, const char *title) const {
    for (int i = 0;; ++i) {
      TrovaHandle *h = findByClass(debugger(), cls, i);
      if (!h || attr(h, "TITLE") == title) return h;
    }
  }
  std::string debugTitle() const { return attr(debugger(), "TITLE"); }
  void activate() {
    trovatest::click(debugElement("toggle", "Active"));
    ASSERT_EQ(debugTitle(), "Lua Debug (Active)");
  }
  // What the pane's element and its widget hold, without bringing the console's
  // own text up to date first (luaConsoleGetOutput would).
  std::string paneElement() const { return attr(pane(), "VALUE"); }
  std::string paneWidget() const {
    auto *edit = qobject_cast<QPlainTextEdit *>(trovatest::widget(pane()));
    return edit ? edit->toPlainText().toStdString() : "(no widget)";
  }

  // Types the command and presses Enter; onPause(n) runs at the n-th pause
  // (from 0) inside the debugger's pause loop and presses a button there.
  void enterPaused(const char *command, std::function<void(int)> onPause) {
    int pauses = 0;
    bool busy = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (busy || QApplication::activeModalWidget() || debugTitle() != "Lua Debug (Paused)") return;
      // The title turns to Paused while the line hook still runs with the hooks
      // in place; the pause loop proper runs with both taken out and the run
      // marked as held (an expression evaluated on the way lets events through).
      if (hooksInstalled() || utlRunBusy()) return;
      busy = true;
      if (pauses < 10)
        onPause(pauses);
      else
        trovatest::click(buttonByTip("Stops the execution."));   // a runaway: end it
      ++pauses;
      busy = false;
    });
    timer.start();
    enter(command);
    timer.stop();
    pausesSeen = pauses;
  }
  // The run-control buttons carry images, not titles: they are told by their
  // tips, which may go on with the buttons' keys.
  TrovaHandle *buttonByTip(const char *tip) const {
    for (int i = 0;; ++i) {
      TrovaHandle *b = findByClass(debugger(), "button", i);
      if (!b || attr(b, "TIP").rfind(tip, 0) == 0) return b;
    }
  }
  void play() { trovatest::click(buttonByTip("Continues the execution.")); }

  static bool hooksInstalled() {
    lua_LineHookFunction line = lua_setlinehook(nullptr);
    lua_setlinehook(line);
    lua_CHFunction call = lua_setcallhook(nullptr);
    lua_setcallhook(call);
    return line || call;
  }

  lua_CFunction errorMethod_ = nullptr;
  int pausesSeen = 0;
};

TEST_F(Road, AnActiveDebuggerPausesTheCommandWhileThePaneShowsItsEcho) {
  lua("function f(n) return n * 2 end");
  activate();
  std::string elementInPause, widgetInPause, lineInPause;
  enterPaused("f(3)", [&](int) {
    trovatest::pump(30);   // the pane's widget catches up with its element
    elementInPause = paneElement();
    widgetInPause = paneWidget();
    lineInPause = line();
    play();
  });
  EXPECT_EQ(pausesSeen, 1);
  EXPECT_EQ(elementInPause, "> f(3)\n");
  EXPECT_EQ(widgetInPause, "> f(3)\n");
  EXPECT_EQ(lineInPause, "f(3)");   // emptied only when the command has ended
  EXPECT_EQ(output(), "> f(3)\n = 6\n");
  EXPECT_EQ(attr(pane(), "CARET"), "3,1");   // released: at the end of the pane
  EXPECT_EQ(debugTitle(), "Lua Debug (Active)");
  EXPECT_EQ(lua_getcfunction(lua_getglobal("_ERRORMESSAGE")), errorMethod_);
  EXPECT_EQ(line(), "");
  trovatest::pump();
  EXPECT_TRUE(trovatest::widget(commandLine())->hasFocus());
}

TEST_F(Road, AFailingExpressionPausesOnceAndReportsOnce) {
  lua("function g() error('bad') end");
  activate();
  enterPaused("g()", [&](int) { play(); });
  EXPECT_EQ(pausesSeen, 1);
  EXPECT_EQ(output(),
            "> g()\nlua: bad\n\nStack:\n  1| error (C)\n  2| g, at line 1\n"
            "    [defined in a string at line 1]\n  3| <main>, at line 1\n"
            "    [defined in the string \"g()\"...]\n\n");
  EXPECT_EQ(debugTitle(), "Lua Debug (Active)");
  EXPECT_EQ(lua_getcfunction(lua_getglobal("_ERRORMESSAGE")), errorMethod_);
}

struct ReportCase {
  const char *name;
  const char *setup;
  const char *command;
  const char *expected;   // the pane after the command
};

class Report : public Road, public ::testing::WithParamInterface<ReportCase> {};

// With the debugger inactive (as the program starts) the console's report is
// followed by the stack of the failed code; a syntax error has no stack.
TEST_P(Report, ErrorLineThenTheStack) {
  const ReportCase &c = GetParam();
  if (*c.setup) lua(c.setup);
  clear();
  enter(c.command);
  EXPECT_EQ(output(), c.expected) << c.command;
  EXPECT_EQ(lua_getcfunction(lua_getglobal("_ERRORMESSAGE")), errorMethod_);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Report,
    ::testing::Values(
        ReportCase{"ErrorInTheCommand", "", "error('boom')",
                   "> error('boom')\nlua: boom\n\nStack:\n  1| error (C)\n  2| <main>, at line 1\n"
                   "    [defined in the string \"error('boom')\"...]\n\n"},
        ReportCase{"ErrorTwoFunctionsDeep", "function inner() error('deep') end function outer() inner() end", "outer()",
                   "> outer()\nlua: deep\n\nStack:\n  1| error (C)\n  2| inner, at line 1\n"
                   "    [defined in a string at line 1]\n  3| outer, at line 1\n"
                   "    [defined in a string at line 1]\n  4| <main>, at line 1\n"
                   "    [defined in the string \"outer()\"...]\n\n"},
        ReportCase{"SyntaxErrorHasNoStack", "", "x = = 1",
                   "> x = = 1\nlua: <expression> expected;\n  last token read: `=' at line 1 in string "
                   "`x = = 1'\n\n"},
        // An expression's run-time error, with the stack a statement's would have.
        ReportCase{"ArithmeticErrorOfAnExpression", "", "1 + {}",
                   "> 1 + {}\nlua: unexpected type in arithmetic operation\n\nStack:\n"
                   "  1| <main>, at line 1\n    [defined in the string \"1 + {}\"...]\n\n"}),
    [](const ::testing::TestParamInfo<Report::ParamType> &i) { return std::string(i.param.name); });

}  // namespace
}  // namespace contest

namespace contest {
namespace {

// Without debug hooks a command's lines may reach the pane's element in
// batches, but a dialog that the command opens still finds the lines written
// before it (the notepad's "Error!" box here).
TEST_F(ConsoleTest, ADialogOpenedByACommandFindsThePaneCurrent) {
  luaNotepadCreate("luaConsole", TROVA_CLOSE);
  clear();
  std::string seen = "(no dialog)";
  std::string title;
  trovatest::onNextModal([&](QWidget *m) {
    const char *v = TrovaGetAttribute(pane(), "VALUE");
    seen = v ? v : "";
    title = m->windowTitle().toStdString();
    m->close();
  });
  enter("print('before') lnpadLoad('/nonexistent/file')");
  EXPECT_EQ(title, "Error!");
  EXPECT_EQ(seen, "> print('before') lnpadLoad('/nonexistent/file')\nbefore\n");
  luaNotepadKill();
}

}  // namespace
}  // namespace contest

namespace contest {
namespace {

// During a pause the hooks are out and the toolkit runs: a command typed then
// runs at once, undisturbed, and the paused one goes on afterwards.
TEST_F(Road, ACommandTypedDuringAPauseRunsAtOnce) {
  lua("function f(n) return n * 2 end");
  activate();
  std::string afterNested, lineAfterNested;
  enterPaused("f(3)", [&](int) {
    pressKey(Qt::Key_Escape);
    enter("1+1");
    trovatest::pump(30);
    afterNested = paneWidget();
    lineAfterNested = line();
    play();
  });
  EXPECT_EQ(pausesSeen, 1);
  EXPECT_EQ(afterNested, "> f(3)\n> 1+1\n = 2\n");
  EXPECT_EQ(lineAfterNested, "");
  EXPECT_EQ(output(), "> f(3)\n> 1+1\n = 2\n = 6\n");
  pressKey(Qt::Key_Up);
  EXPECT_EQ(line(), "1+1");
  pressKey(Qt::Key_Up);
  EXPECT_EQ(line(), "f(3)");
}

// Stop in an expression ends the command: one message, no second pause, and
// nothing of it runs again.
TEST_F(Road, StopInAnExpressionEndsTheCommandOnce) {
  lua("function f(n) calls = (calls or 0) + 1 return n * 2 end");
  activate();
  enterPaused("f(3)", [&](int) { trovatest::click(buttonByTip("Stops the execution.")); });
  EXPECT_EQ(pausesSeen, 1);
  EXPECT_EQ(output(), "> f(3)\ndebug: Last command interrupted!\n");
  EXPECT_TRUE(lua_isnil(lua_getglobal("calls")));
  EXPECT_EQ(debugTitle(), "Lua Debug (Active)");
  EXPECT_EQ(lua_getcfunction(lua_getglobal("_ERRORMESSAGE")), errorMethod_);
  EXPECT_EQ(line(), "");
}

}  // namespace
}  // namespace contest
