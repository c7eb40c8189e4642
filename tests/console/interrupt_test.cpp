// A long command with no debugger in the way: the windows go on taking
// events while it runs (timers fire, keys and clicks arrive, a command typed
// meanwhile runs nested in it), and Esc in the command line or a close
// request ends a runaway command once, with its message.
//
// Every event of these tests is sent from a Qt timer that can only fire while
// the command runs if the console keeps the toolkit going; a console that
// froze would leave the command running until the test's timeout.
#include <QApplication>
#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QTimer>

#include "console_fixture.h"

namespace contest {
namespace {

constexpr char kInterrupted[] = "console: Last command interrupted!";

int occurrences(const std::string &text, const std::string &what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class InterruptTest : public ConsoleTest {
 protected:
  // Runs action once, from a timer, `afterMs` into the command typed next.
  void during(int afterMs, std::function<void()> action) {
    QTimer::singleShot(afterMs, qApp, std::move(action));
  }
  // A command typed while another runs: the running one's text is still in
  // the command line (it is emptied when that command ends), so the user
  // deletes it first, as here with Backspace.
  void enterDuringRun(const char *text) {
    trovatest::key(commandLine(), Qt::Key_End);
    for (size_t n = line().size(); n > 0; --n) trovatest::key(commandLine(), Qt::Key_Backspace);
    enter(text);
  }
  void pressEscapeSoon(int afterMs = 150) {
    during(afterMs, [this] { trovatest::key(commandLine(), Qt::Key_Escape); });
  }
  // The text the pane's widget shows (not the console's own model).
  std::string shownPane() const {
    auto *edit = qobject_cast<QPlainTextEdit *>(trovatest::widget(pane()));
    return edit ? edit->toPlainText().toStdString() : "";
  }
};

// Commands that never end by themselves, each ended by Esc.
struct Runaway {
  const char *name;
  const char *command;
};

const Runaway kRunaways[] = {
  {"LoopOnOneLine", "while 1 do end"},
  {"LoopThatCallsFunctions", "function f() return 1 end while 1 do f() end"},
  // these two are expressions: the console prints their results, had they any
  {"BacktrackingPattern", "strfind(strrep('a', 60), strrep('a-', 20) .. 'b')"},
  {"LazyPatternOverLongText", "strfind(strrep('a', 400000), '.-b')"},
  // each inner run catches the first error; the command still ends
  {"LoopInsideDostring", "while 1 do dostring('while 1 do end') end"},
};

class RunawayCommand : public InterruptTest, public ::testing::WithParamInterface<Runaway> {};

TEST_P(RunawayCommand, EscInTheCommandLineEndsItWithOneMessage) {
  pressEscapeSoon();
  enter(GetParam().command);
  EXPECT_EQ(occurrences(output(), kInterrupted), 1) << output();
  // the console goes on as before
  enter("print('after' .. 1)");
  EXPECT_NE(output().find("after1"), std::string::npos);
  EXPECT_EQ(occurrences(output(), kInterrupted), 1);
}

INSTANTIATE_TEST_SUITE_P(Console, RunawayCommand, ::testing::ValuesIn(kRunaways),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(InterruptTest, WhatTheCommandPrintedIsShownWhileItRuns) {
  std::string shownDuring;
  during(200, [&] {
    shownDuring = shownPane();
    trovatest::key(commandLine(), Qt::Key_Escape);
  });
  enter("print('start') while 1 do end print('end')");
  EXPECT_NE(shownDuring.find("start"), std::string::npos) << shownDuring;
  EXPECT_EQ(output().find("\nend\n"), std::string::npos);   // the rest of the command never ran
}

TEST_F(InterruptTest, ACommandTypedDuringARunRunsNestedInIt) {
  // The loop waits for a global that only the typed command sets.
  during(150, [this] { enterDuringRun("released = 42"); });
  enter("while not released do end print('released by', released)");
  EXPECT_NE(output().find("released by\t42"), std::string::npos) << output();
  EXPECT_EQ(occurrences(output(), kInterrupted), 0);
}

TEST_F(InterruptTest, EscDuringANestedCommandEndsOnlyTheNestedOne) {
  during(150, [this] {
    pressEscapeSoon(150);
    enterDuringRun("while 1 do end");   // nested in the outer command, ended by Esc
    enterDuringRun("released = 1");     // nested too: lets the outer command go on
  });
  enter("while not released do end print('outer goes on')");
  EXPECT_NE(output().find("outer goes on"), std::string::npos) << output();
  EXPECT_EQ(occurrences(output(), kInterrupted), 1) << output();
}

TEST_F(InterruptTest, AClickReachesAButtonWhileACommandRuns) {
  during(150, [this] {
    trovatest::chooseMenuItem("Clear\tCtrl+Del");
    trovatest::click(findButton(dialog(), "Output >>"));
    pressEscapeSoon(50);
  });
  enter("print('printed before the click') while 1 do end");
  EXPECT_EQ(output().find("printed before the click"), std::string::npos) << output();
  EXPECT_EQ(occurrences(output(), kInterrupted), 1) << output();
}

TEST_F(InterruptTest, ClosingTheWindowEndsTheCommand) {
  during(150, [this] { trovatest::widget(dialog())->close(); });
  enter("while 1 do end");
  EXPECT_EQ(occurrences(output(), kInterrupted), 1) << output();
  TrovaCancelClose();
}

TEST_F(InterruptTest, EscWithNoCommandRunningKeepsItsOwnAction) {
  trovatest::type(commandLine(), "half typed");
  pressKey(Qt::Key_Escape);
  EXPECT_EQ(line(), "");
  EXPECT_EQ(occurrences(output(), kInterrupted), 0);
}

}  // namespace
}  // namespace contest
