// Breakpoint benchmark. The 10-million-line loop of the debugger benchmark,
// Running, with 20 breakpoints that are never reached (10 in a function of
// the loop's own file that is never called, 5 in each of two other files)
// against the same run with none; a conditional breakpoint whose condition is
// false on the loop's body line (a shorter loop: every pass evaluates it)
// against a plain breakpoint elsewhere, and the same condition on a line
// outside the loop; Break on Error switched on against off. Breakpoints are
// set through the real dialogs, answered as a user would answer them. Best
// of nine rounds that alternate the ways of running.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "bench_window.h"
#include "session.h"
#include "trova.h"
#include "velmorakit.h"

namespace {

using namespace benchwindow;

// Answers the next dialogs in order: a file dialog takes a path, any other
// dialog its text fields.
class DialogAnswers : public QObject {
 public:
  std::vector<std::vector<std::string>> answers;
  DialogAnswers() {
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, [this] { answer(); });
    timer_.start();
  }

 private:
  void answer() {
    QWidget *m = QApplication::activeModalWidget();
    if (!m || answers.empty()) return;
    std::vector<std::string> fields = answers.front();
    answers.erase(answers.begin());
    if (auto *fd = qobject_cast<QFileDialog *>(m)) {
      if (auto *name = fd->findChild<QLineEdit *>("fileNameEdit")) name->setText(QString::fromStdString(fields[0]));
      static_cast<QDialog *>(fd)->accept();
      return;
    }
    QList<QLineEdit *> edits = m->findChildren<QLineEdit *>();
    for (size_t i = 0; i < fields.size() && i < static_cast<size_t>(edits.size()); ++i)
      edits[static_cast<int>(i)]->setText(QString::fromStdString(fields[i]));
    if (auto *d = qobject_cast<QDialog *>(m)) d->accept();
  }
  QTimer timer_;
};

void addBreak(DialogAnswers &dialogs, const std::string &file, int line) {
  dialogs.answers.push_back({file});
  dialogs.answers.push_back({std::to_string(line)});
  TrovaGetFunction("luaDebugAddBreakDlg")(nullptr);
}

void removeAllBreaks() { TrovaGetFunction("luaDebugRemoveAllBreaks")(nullptr); }

double timeRunning(const std::string &command) {
  QAbstractButton *play = buttonWith("Continues the execution.");
  QTimer::singleShot(0, [play] { postClick(play); });
  auto t0 = Clock::now();
  luaConsoleEnterCommand(command.c_str());
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The loop of the debugger benchmark, then a function that is never called.
std::string loopWithUnreachedFunction(int iterations) {
  std::string text =
      "local i = 0\n"
      "while i < " + std::to_string(iterations) + " do\n"
      "  i = i + 1\n"
      "end\n"
      "function never_called()\n";
  for (int k = 0; k < 10; ++k) text += "  never_x = " + std::to_string(k) + "\n";
  return text + "end\nreturn i\n";
}

std::string fiveLines(const char *name) {
  std::string text;
  for (int k = 1; k <= 5; ++k) text += std::string(name) + " = " + std::to_string(k) + "\n";
  return text;
}

}  // namespace

int main() {
  session::open({.windows = session::Console | session::Debugger});
  char dirTemplate[] = "/tmp/velmora-bench-breaks-XXXXXX";
  std::string dir = mkdtemp(dirTemplate);
  const std::string loop = writeFile(dir, "loop.lua", loopWithUnreachedFunction(3333334));
  const std::string shortLoop = writeFile(dir, "short_loop.lua", loopWithUnreachedFunction(100000));
  const std::string other1 = writeFile(dir, "other1.lua", fiveLines("o1"));
  const std::string other2 = writeFile(dir, "other2.lua", fiveLines("o2"));
  const std::string runLoop = "dofile(\"" + loop + "\")";
  const std::string runShort = "dofile(\"" + shortLoop + "\")";

  DialogAnswers dialogs;
  QAbstractButton *active = buttonWith("Active");
  QAbstractButton *breakOnError = buttonWith("Break on Error");
  active->click();

  double none = 1e9, twenty = 1e9, errorsOn = 1e9, errorsOff = 1e9;
  double plainShort = 1e9, conditionInLoop = 1e9, conditionOutside = 1e9;
  for (int round = 0; round < 9; ++round) {
    removeAllBreaks();
    none = std::min(none, timeRunning(runLoop));
    errorsOff = std::min(errorsOff, timeRunning(runLoop));
    breakOnError->click();
    errorsOn = std::min(errorsOn, timeRunning(runLoop));
    breakOnError->click();

    for (int line = 6; line <= 15; ++line) addBreak(dialogs, loop, line);
    for (int line = 1; line <= 5; ++line) addBreak(dialogs, other1, line);
    for (int line = 1; line <= 5; ++line) addBreak(dialogs, other2, line);
    twenty = std::min(twenty, timeRunning(runLoop));

    // The short loop: a plain breakpoint on a line never reached, then the
    // false condition on the body line, then the same condition outside the loop.
    removeAllBreaks();
    addBreak(dialogs, shortLoop, 6);
    plainShort = std::min(plainShort, timeRunning(runShort));
    removeAllBreaks();
    addBreak(dialogs, shortLoop, 3);
    dialogs.answers.push_back({"i < 0", "0"});
    TrovaGetFunction("luaDebugConditionDlg")(nullptr);
    conditionInLoop = std::min(conditionInLoop, timeRunning(runShort));
    removeAllBreaks();
    addBreak(dialogs, shortLoop, 6);
    dialogs.answers.push_back({"i < 0", "0"});
    TrovaGetFunction("luaDebugConditionDlg")(nullptr);
    conditionOutside = std::min(conditionOutside, timeRunning(runShort));
  }
  removeAllBreaks();
  if (!std::strstr(luaConsoleGetOutput(), " = 3333334") || !std::strstr(luaConsoleGetOutput(), " = 100000")) {
    std::fprintf(stderr, "bench/debugger: the loops did not run to their end:\n%s\n", luaConsoleGetOutput());
    return 1;
  }

  std::printf("RESULT breakpoints/20_unreached_vs_none %.4f %.4f\n", twenty, none);
  std::printf("RESULT breakpoints/break_on_error_on_vs_off %.4f %.4f\n", errorsOn, errorsOff);
  std::printf("RESULT breakpoints/false_condition_in_loop_vs_plain %.4f %.4f\n", conditionInLoop, plainShort);
  std::printf("RESULT breakpoints/false_condition_outside_vs_plain %.4f %.4f\n", conditionOutside, plainShort);
  std::printf("NOTE each evaluation of the false condition costs %.2f microseconds (100000 of them)\n",
              (conditionInLoop - plainShort) / 100000 * 1e6);

  for (const std::string &p : {loop, shortLoop, other1, other2}) std::remove(p.c_str());
  rmdir(dir.c_str());
  session::close(true);
  return 0;
}
