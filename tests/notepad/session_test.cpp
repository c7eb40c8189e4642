// A user's session at the notepad: type a program, run it, save it, load it
// back, edit and save again, and run a program with an error; every step
// through real keys, clicks and file dialogs.
#include "lua.h"
#include "notepad_fixture.h"

namespace nptest {
namespace {

class SessionTest : public NotepadTest {
 protected:
  TrovaHandle *openButton() { return children(toolbar()).at(3); }
  TrovaHandle *saveButton() { return children(toolbar()).at(4); }
  TrovaHandle *doStringButton() { return findButton(toolbar(), "Do String"); }

  // What the console's pane gained since `before` was taken.
  static std::string gained(const std::string &before) {
    const std::string now = consoleOutput();
    return now.compare(0, before.size(), before) == 0 ? now.substr(before.size()) : now;
  }

  void saveAs(const std::filesystem::path &path) {
    trovatest::answerFileDialog(path.string());
    trovatest::click(saveButton());
    trovatest::pump();
    EXPECT_FALSE(trovatest::modalPending());
  }
};

TEST_F(SessionTest, TypeRunSaveLoadEditSaveAgain) {
  const auto file = dir / "greet.lua";

  trovatest::type(textElement(), "n = 6 * 7\nprint('n is ' .. n)");
  trovatest::pump();
  ASSERT_STREQ(luaNotepadGet(), "n = 6 * 7\nprint('n is ' .. n)");
  EXPECT_EQ(lineLabelTitle(), "2");

  std::string before = consoleOutput();
  trovatest::key(textElement(), Qt::Key_R, Qt::ControlModifier);
  trovatest::pump();
  EXPECT_EQ(gained(before), "> dostring(lnpadGet())\nn is 42\n");
  EXPECT_EQ(luaGlobalString("n"), "42");

  saveAs(file);
  EXPECT_EQ(readFile(file), "n = 6 * 7\nprint('n is ' .. n)");

  // Ctrl+Del empties the text; the open dialog brings the file back once the
  // cleared text is discarded.
  trovatest::key(textElement(), Qt::Key_Delete, Qt::ControlModifier);
  trovatest::pump();
  ASSERT_STREQ(luaNotepadGet(), "");
  answerQuestion("Discard");
  trovatest::answerFileDialog(file.string());
  trovatest::click(openButton());
  trovatest::pump();
  EXPECT_FALSE(trovatest::modalPending());
  ASSERT_STREQ(luaNotepadGet(), "n = 6 * 7\nprint('n is ' .. n)");

  // Edit at the end of the last line and save to the path the dialog proposes.
  TrovaSetAttribute(textElement(), "CARET", "65535,65535");
  trovatest::type(textElement(), "\nprint(n + 1)");
  trovatest::pump();
  EXPECT_EQ(lineLabelTitle(), "3");
  saveAs(file);
  EXPECT_EQ(readFile(file), "n = 6 * 7\nprint('n is ' .. n)\nprint(n + 1)");

  before = consoleOutput();
  trovatest::click(doStringButton());
  trovatest::pump();
  EXPECT_EQ(gained(before), "> dostring(lnpadGet())\nn is 42\n43\n");
}

// A program that fails part-way: what ran before the error stays done, the
// console reports the error after the echo, the text is kept as typed, and
// the fixed text runs.
TEST_F(SessionTest, ProgramWithAnErrorIsReportedAndCanBeFixed) {
  runLua("done = nil");
  trovatest::type(textElement(), "done = 'first'\nlocal t = nil\nprint(t.field)\ndone = 'second'");
  trovatest::pump();

  const std::string before = consoleOutput();
  trovatest::click(doStringButton());
  trovatest::pump();
  const std::string out = gained(before);
  EXPECT_EQ(out.rfind("> dostring(lnpadGet())\n", 0), 0u) << out;
  EXPECT_NE(out.find("lua: "), std::string::npos) << out;
  EXPECT_EQ(luaGlobalString("done"), "first");
  EXPECT_STREQ(luaNotepadGet(), "done = 'first'\nlocal t = nil\nprint(t.field)\ndone = 'second'");

  // A syntax error is reported too and runs nothing.
  luaNotepadSet("done = 'third'\nif then");
  const std::string beforeSyntax = consoleOutput();
  trovatest::key(textElement(), Qt::Key_R, Qt::ControlModifier);
  trovatest::pump();
  EXPECT_NE(gained(beforeSyntax).find("lua: "), std::string::npos) << gained(beforeSyntax);
  EXPECT_EQ(luaGlobalString("done"), "first");

  // Fix the program: select the faulty line and type over it.
  luaNotepadSet("done = 'first'\nlocal t = nil\nprint(t.field)\ndone = 'second'");
  TrovaSetAttribute(textElement(), "SELECTION", "3,1:3,15");
  trovatest::type(textElement(), "t = {}");
  trovatest::pump();
  ASSERT_STREQ(luaNotepadGet(), "done = 'first'\nlocal t = nil\nt = {}\ndone = 'second'");
  trovatest::click(doStringButton());
  trovatest::pump();
  EXPECT_EQ(luaGlobalString("done"), "second");
}

}  // namespace
}  // namespace nptest
