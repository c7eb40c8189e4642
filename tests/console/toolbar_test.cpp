// The toolbar: Do File through the real file dialog, the Output and Global
// List menus, the size dialog confirmed and cancelled.
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <QLineEdit>
#include <QTest>

#include "console_fixture.h"

namespace contest {
namespace {

namespace fs = std::filesystem;

// Gives each test a console plus a scratch folder, and puts the current directory back afterwards,
// because confirming the file dialog moves it. Dialog answers are queued first, then clickAndWait
// presses the button that opens the dialogs; the other order would leave them unanswered.
class Toolbar : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    start_ = fs::current_path();
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("velmora-toolbar-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Must come before remove_all: Do File may have made dir_ the current directory, and removing
    // it would leave the process without a valid one.
    fs::current_path(start_);
    fs::remove_all(dir_);
    ConsoleTest::TearDown();
  }
  TrovaHandle *button(const char *title) {
    TrovaHandle *b = findButton(dialog(), title);
    EXPECT_NE(b, nullptr) << title;
    return b;
  }
  void clickAndWait(const char *title) {
    trovatest::click(button(title));
    // Stops as soon as no dialog is pending; after 200 rounds the expectation below fails instead
    // of the test waiting forever.
    for (int i = 0; i < 200 && trovatest::modalPending(); ++i) trovatest::pump(5);
    EXPECT_FALSE(trovatest::modalPending()) << "a dialog was not answered";
  }
  fs::path start_, dir_;
};

TEST_F(Toolbar, DoFileRunsTheChosenFileAndEchoesItsName) {
  fs::path file = dir_ / "hello.lua";
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is chosen. The joined string makes "hello from file" appear only if the code really ran.
  std::ofstream(file) << "print('hello from ' .. 'file')\nfunction inFile() end\n";
  clear();
  trovatest::answerFileDialog(file.string());
  clickAndWait("Do File...");
  EXPECT_EQ(output(), "> dofile(\"hello.lua\")\nhello from file\n");
  // The chosen folder is the current directory now, so the echo can be rerun.
  char *cwd = utlGetCurrentDirectory();
  // Both sides are made canonical because the temporary folder may be reached through a symbolic
  // link.
  EXPECT_EQ(fs::canonical(cwd), fs::canonical(dir_));
  free(cwd);
  pressKey(Qt::Key_Up);
  EXPECT_EQ(line(), "dofile(\"hello.lua\")");
  // Empties the pane only; the recalled command stays in the line, and Return runs it.
  clear();
  pressKey(Qt::Key_Return);
  // Typed, it is an expression: dofile's result for a chunk that returns
  // nothing is printed too.
  EXPECT_EQ(output(), "> dofile(\"hello.lua\")\nhello from file\n = <userdata> (tag = 0)\n");
}

TEST_F(Toolbar, DoFileReportsErrorsOfTheFile) {
  fs::path file = dir_ / "broken.lua";
  std::ofstream(file) << "error('inside the file')\n";
  clear();
  trovatest::answerFileDialog(file.string());
  clickAndWait("Do File...");
  EXPECT_EQ(output(), "> dofile(\"broken.lua\")\nlua: inside the file\n\n");
}

TEST_F(Toolbar, CancellingDoFileChangesNothing) {
  // Gives the history a known newest entry, so a command added by the cancelled dialog would show
  // up at Key_Up.
  enter("before");
  const std::string pane = output();
  trovatest::cancelNextModal();
  clickAndWait("Do File...");
  EXPECT_EQ(output(), pane);
  pressKey(Qt::Key_Up);
  EXPECT_EQ(line(), "before");
}

TEST_F(Toolbar, OutputMenuClearEmptiesThePane) {
  trovatest::chooseMenuItem("Clear\tCtrl+Del");
  clickAndWait("Output >>");
  EXPECT_EQ(output(), "");
}

TEST_F(Toolbar, SizeDialogConfirmedSetsTheLimit) {
  // Two dialogs follow one click, the menu and then the size prompt, so both answers are queued
  // beforehand.
  trovatest::chooseMenuItem("Buffer Size...");
  trovatest::answerScanf({"100"});
  clickAndWait("Output >>");
  // An argument of 0 reads the limit without changing it.
  EXPECT_EQ(luaConsoleOutputSize(0), 100);
  // The lines of the start-up text that end before index 100 stay.
  const std::string start = "> lcAbout()\n" + aboutText() + "\n";
  // rfind looks for the last newline at index 99 or lower; substr drops it and it is added again.
  // A newline at index 80 would keep 81 characters, so never more than 100 remain.
  EXPECT_EQ(output(), start.substr(0, start.rfind('\n', 99)) + "\n");
}

TEST_F(Toolbar, SizeDialogShowsTheLimitAndCancelKeepsIt) {
  luaConsoleOutputSize(1234);
  std::string shown;
  trovatest::onNextModal([&shown](QWidget *m) {
    for (QLineEdit *e : m->findChildren<QLineEdit *>()) shown = e->text().toStdString();
    QTest::keyClick(m, Qt::Key_Escape);
  });
  EXPECT_EQ(luaConsoleOutputSizeDlg(), TROVA_DEFAULT);
  EXPECT_EQ(shown, "1234");
  EXPECT_EQ(luaConsoleOutputSize(0), 1234);
}

TEST_F(Toolbar, SizeDialogConfirmedWithZeroKeepsTheLimit) {
  trovatest::answerScanf({"0"});
  luaConsoleOutputSizeDlg();
  // No limit is set first, so this relies on the console starting with 32768, whatever the other
  // tests set.
  EXPECT_EQ(luaConsoleOutputSize(0), 32768);
}

TEST_F(Toolbar, GlobalListMenuListsFunctionsAndVariables) {
  lua("menuVariable = 42");
  clear();
  trovatest::chooseMenuItem("Functions");
  clickAndWait("Global List >>");
  std::string out = output();
  // rfind with position 0 can match only at the start, so this is a prefix test; the rest depends
  // on which globals exist.
  EXPECT_EQ(out.rfind("> lcListFunc()\n\n", 0), 0u) << out;
  EXPECT_NE(out.find("\nprint  (C)\n"), std::string::npos);
  EXPECT_EQ(out.find("menuVariable"), std::string::npos);

  clear();
  trovatest::chooseMenuItem("Variables");
  clickAndWait("Global List >>");
  out = output();
  EXPECT_EQ(out.rfind("> lcListVar()\n\n", 0), 0u) << out;
  EXPECT_NE(out.find("\nmenuVariable = 42\n"), std::string::npos);
  pressKey(Qt::Key_Up);
  EXPECT_EQ(line(), "lcListVar()");
}

TEST_F(Toolbar, TheMenuCallsTheCurrentLcListFunc) {
  // Replacing the global shows that the menu runs the text lcListFunc() in Lua, where the name is
  // looked up at that moment.
  lua("function lcListFunc() print('mine') end");
  clear();
  trovatest::chooseMenuItem("Functions");
  clickAndWait("Global List >>");
  EXPECT_EQ(output(), "> lcListFunc()\nmine\n");
}

}  // namespace
}  // namespace contest
