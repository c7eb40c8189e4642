// The line label: Up and Down anticipated and clamped, typing, text operations.
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include "notepad_fixture.h"

namespace nptest {
namespace {

struct ArrowCase {
  const char *name;
  const char *text;
  const char *before;  // caret the label is first shown at (differs from the answer)
  const char *caret;   // caret when the arrow is pressed
  int qtKey;
  const char *label;   // what the label shows afterwards
};

const ArrowCase kArrowCases[] = {
    {"UpOnFirstLine", "one\ntwo\nthree", "3,1", "1,2", Qt::Key_Up, "1"},
    {"UpFromSecondLine", "one\ntwo\nthree", "3,1", "2,1", Qt::Key_Up, "1"},
    {"DownFromSecondLine", "one\ntwo\nthree", "1,1", "2,1", Qt::Key_Down, "3"},
    {"DownOnLastLine", "one\ntwo\nthree", "1,1", "3,2", Qt::Key_Down, "3"},
    {"DownReachesEmptyLastLine", "one\ntwo\n", "1,1", "2,1", Qt::Key_Down, "3"},
    {"DownOnEmptyLastLine", "one\ntwo\n", "1,1", "3,1", Qt::Key_Down, "3"},
    {"DownInEmptyText", "", "", "1,1", Qt::Key_Down, "1"},
};

void PrintTo(const ArrowCase &c, std::ostream *os) { *os << c.name; }

class ArrowTest : public NotepadTest, public ::testing::WithParamInterface<ArrowCase> {};

// The label shows the line the arrow leads to before the key moves the caret,
// and that is where the caret then is.
TEST_P(ArrowTest, LabelShowsTheLineTheArrowLeadsTo) {
  const ArrowCase &c = GetParam();
  luaNotepadSet(c.text);
  if (*c.before) putCaretAndShowLine(c.before);
  TrovaSetAttribute(textElement(), "CARET", c.caret);
  trovatest::key(textElement(), c.qtKey);
  trovatest::pump();
  EXPECT_EQ(lineLabelTitle(), c.label);
  EXPECT_EQ(std::to_string(caretLine()), c.label);
  EXPECT_STREQ(luaNotepadGet(), c.text) << "an arrow must not change the text";
}

INSTANTIATE_TEST_SUITE_P(Arrows, ArrowTest, ::testing::ValuesIn(kArrowCases),
                         [](const auto &info) { return std::string(info.param.name); });

class LineIndicatorTest : public NotepadTest {};

TEST_F(LineIndicatorTest, TypingShowsTheCaretLine) {
  luaNotepadSet("1\n2\n3\n4\n5\n6");
  putCaretAndShowLine("1,1");
  ASSERT_EQ(lineLabelTitle(), "1");
  TrovaSetAttribute(textElement(), "CARET", "5,1");
  trovatest::type(textElement(), "x");
  trovatest::pump();
  EXPECT_EQ(lineLabelTitle(), "5");
  EXPECT_STREQ(luaNotepadGet(), "1\n2\n3\n4\nx5\n6");
}

TEST_F(LineIndicatorTest, TypedTextIsTheNotepadText) {
  trovatest::type(textElement(), "a = 1");
  trovatest::key(textElement(), Qt::Key_Return);
  trovatest::type(textElement(), "b = 2");
  trovatest::pump();
  EXPECT_STREQ(luaNotepadGet(), "a = 1\nb = 2");
  // Enter was seen with the caret still on line 1; "b" then on line 2.
  EXPECT_EQ(lineLabelTitle(), "2");
}

// Set, Add, Insert and Clear refresh the label.
TEST_F(LineIndicatorTest, TextOperationsRefreshTheLabel) {
  luaNotepadSet("a");
  putCaretAndShowLine("1,1");
  luaNotepadAdd("\nb\nc");
  EXPECT_EQ(lineLabelTitle(), "3");
  TrovaSetAttribute(textElement(), "CARET", "2,1");
  luaNotepadInsert("x\n");
  EXPECT_EQ(lineLabelTitle(), std::to_string(caretLine()));
  EXPECT_EQ(lineLabelTitle(), "3");

  EXPECT_EQ(luaNotepadClear(), TROVA_DEFAULT);
  EXPECT_STREQ(luaNotepadGet(), "");
  EXPECT_EQ(lineLabelText(), "1 Col:1");

  luaNotepadSet("only line");
  EXPECT_EQ(lineLabelTitle(), "1");
}

// A real mouse click on the character at (line, column), both from 1.
void clickAt(int line, int column) {
  auto *edit = qobject_cast<QPlainTextEdit *>(trovatest::widget(textElement()));
  QTextBlock block = edit->document()->findBlockByNumber(line - 1);
  QTextCursor at(block);
  at.setPosition(block.position() + column - 1);
  QRect r = edit->cursorRect(at);
  QTest::mouseClick(edit->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + 1, r.center().y()));
}

// After each step the label shows where the caret is then, line and column.
TEST_F(LineIndicatorTest, LabelShowsTheCaretAfterEveryKeyClickAndChange) {
  luaNotepadSet("print(1)\nprint(2)\nprint(3)");
  trovatest::pump();
  EXPECT_EQ(lineLabelText(), "1 Col:1");

  TrovaSetAttribute(textElement(), "CARET", "2,9");
  trovatest::key(textElement(), Qt::Key_Return);
  EXPECT_EQ(lineLabelText(), "3 Col:1") << "Enter moves the caret to the new line";
  trovatest::type(textElement(), "x = 10");
  EXPECT_EQ(lineLabelText(), "3 Col:7");
  trovatest::key(textElement(), Qt::Key_Left);
  trovatest::key(textElement(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(lineLabelText(), "1 Col:1");
  trovatest::key(textElement(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(lineLabelText(), "4 Col:9");

  clickAt(2, 4);
  EXPECT_EQ(lineLabelText(), "2 Col:4") << "a mouse click";
  trovatest::key(textElement(), Qt::Key_Backspace);
  EXPECT_EQ(lineLabelText(), "2 Col:3");

  trovatest::key(textElement(), Qt::Key_Delete, Qt::ControlModifier);  // Ctrl+Del clears the text
  EXPECT_STREQ(luaNotepadGet(), "");
  EXPECT_EQ(lineLabelText(), "1 Col:1") << "after Clear";
}

// Texts changed by programs: the label follows the caret they leave.
TEST_F(LineIndicatorTest, LuaFunctionsAndLoadingRefreshTheLabel) {
  luaNotepadSet("a\nb\nc\nd");
  TrovaSetAttribute(textElement(), "CARET", "4,2");
  trovatest::pump();
  EXPECT_EQ(lineLabelText(), "4 Col:2");
  runLua("lnpadClear()");
  EXPECT_EQ(lineLabelText(), "1 Col:1");
  runLua("lnpadAdd('one\\ntwo')");
  EXPECT_EQ(lineLabelText(), "2 Col:4");
  runLua("lnpadInsert('!')");
  EXPECT_EQ(lineLabelText(), "2 Col:5");

  std::filesystem::path file = dir / "short.lua";
  writeFile(file, "x = 1\n");
  TrovaSetAttribute(textElement(), "CARET", "2,5");
  luaNotepadLoad(file.string().c_str());
  trovatest::pump();
  EXPECT_STREQ(TrovaGetAttribute(textElement(), "CARET"), "2,1");
  EXPECT_EQ(lineLabelText(), "2 Col:1") << "after Load, where the loaded text leaves the caret";
}

}  // namespace
}  // namespace nptest
