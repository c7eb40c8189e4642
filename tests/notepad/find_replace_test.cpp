// Find and replace (Ctrl+F, Ctrl+H) and go to line (Ctrl+G), driven through
// the real panel and the real keys of the notepad.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "notepad_fixture.h"

namespace nptest {
namespace {

class FindReplaceTest : public NotepadTest {
 protected:
  void TearDown() override {
    if (QWidget *p = panel()) p->hide();
    NotepadTest::TearDown();
  }

  // The find and replace panel, once a key has brought it up.
  static QWidget *panel() {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->objectName() == "trovaFindReplace") return w;
    return nullptr;
  }
  static QLineEdit *field(const char *name) { return panel()->findChild<QLineEdit *>(name); }
  static QAbstractButton *button(const QString &title) {
    for (QAbstractButton *b : panel()->findChildren<QAbstractButton *>())
      if (b->text() == title) return b;
    return nullptr;
  }
  static std::string status() { return panel()->findChild<QLabel *>("status")->text().toStdString(); }

  // Opens the panel with a real Ctrl+F (or Ctrl+H) in the text.
  static void open(Qt::Key key) {
    trovatest::key(textElement(), key, Qt::ControlModifier);
    trovatest::pump();
    ASSERT_NE(panel(), nullptr);
    ASSERT_TRUE(panel()->isVisible());
  }
  static void fill(const char *name, const std::string &text) {
    QLineEdit *e = field(name);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, QString::fromStdString(text));
  }
  static void setOption(const QString &title, bool on) {
    QAbstractButton *b = button(title);
    if (b->isChecked() != on) QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(4, b->height() / 2));
    ASSERT_EQ(b->isChecked(), on) << title.toStdString();
  }
  static void press(const QString &title) {
    QAbstractButton *b = button(title);
    ASSERT_NE(b, nullptr) << title.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
    trovatest::pump();
  }
  static std::string selection() {
    const char *s = TrovaGetAttribute(textElement(), "SELECTION");
    return s ? s : "";
  }
};

const char *const kText = "local a = 1\nA = a + aa\nprint(a, _a)\n";

struct FindRow {
  const char *name;
  const char *needle;
  bool matchCase;
  bool wholeWord;
  std::vector<std::string> selections;  // after each Enter, from the start
};

// Rows print as their names in test listings.
void PrintTo(const FindRow &row, std::ostream *os) { *os << row.name; }

class FindRowsTest : public FindReplaceTest, public ::testing::WithParamInterface<FindRow> {};

// Enter in the find field selects one match after the other and goes round
// the end; the options narrow what matches.
TEST_P(FindRowsTest, EnterSelectsMatchAfterMatch) {
  const FindRow &row = GetParam();
  luaNotepadSet(kText);
  TrovaSetAttribute(textElement(), "CARET", "1,1");
  open(Qt::Key_F);
  EXPECT_EQ(panel()->windowTitle().toStdString(), "Find");
  EXPECT_FALSE(field("replace")->isVisible());
  fill("find", row.needle);
  setOption("Match case", row.matchCase);
  setOption("Whole word", row.wholeWord);
  std::vector<std::string> seen;
  for (size_t i = 0; i < row.selections.size(); ++i) {
    QTest::keyClick(field("find"), Qt::Key_Return);
    trovatest::pump();
    seen.push_back(selection());
  }
  EXPECT_EQ(seen, row.selections);
  EXPECT_STREQ(luaNotepadGet(), kText);
}

INSTANTIATE_TEST_SUITE_P(
    Options, FindRowsTest,
    ::testing::Values(
        FindRow{"AnyCaseInsideWords", "a", false, false, {"1,4:1,5", "1,7:1,8", "2,1:2,2", "2,5:2,6"}},
        FindRow{"MatchCase", "A", true, false, {"2,1:2,2", "2,1:2,2"}},
        // The underscore belongs to a name: "_a" holds no word "a".
        FindRow{"WholeWord", "a", false, true, {"1,7:1,8", "2,1:2,2", "2,5:2,6", "3,7:3,8", "1,7:1,8"}},
        FindRow{"WholeWordAndCase", "a", true, true, {"1,7:1,8", "2,5:2,6", "3,7:3,8", "1,7:1,8"}}),
    [](const ::testing::TestParamInfo<FindRow> &info) { return std::string(info.param.name); });

// Previous (and Shift+Enter) goes back from the selection and round the start.
TEST_F(FindReplaceTest, PreviousGoesBack) {
  luaNotepadSet(kText);
  TrovaSetAttribute(textElement(), "SELECTION", "2,5:2,6");
  open(Qt::Key_F);
  // The selected text, on one line, is what is looked for.
  EXPECT_EQ(field("find")->text().toStdString(), "a");
  setOption("Match case", false);
  setOption("Whole word", true);
  press("Previous");
  EXPECT_EQ(selection(), "2,1:2,2");
  QTest::keyClick(field("find"), Qt::Key_Return, Qt::ShiftModifier);
  trovatest::pump();
  EXPECT_EQ(selection(), "1,7:1,8");
  press("Previous");
  EXPECT_EQ(selection(), "3,7:3,8");
}

TEST_F(FindReplaceTest, NothingFoundSaysSoAndKeepsTheCaret) {
  luaNotepadSet(kText);
  TrovaSetAttribute(textElement(), "CARET", "2,3");
  open(Qt::Key_F);
  fill("find", "nowhere");
  press("Next");
  EXPECT_EQ(status(), "Not found.");
  EXPECT_EQ(selection(), "");
  EXPECT_EQ(caretLine(), 2);
}

// Replace changes the selected match and selects the next; Replace All changes
// every match in one edit, which one Ctrl+Z takes back whole.
TEST_F(FindReplaceTest, ReplaceAndReplaceAllAreUndoableEdits) {
  luaNotepadSet(kText);
  TrovaSetAttribute(textElement(), "CARET", "1,1");
  open(Qt::Key_H);
  EXPECT_EQ(panel()->windowTitle().toStdString(), "Replace");
  ASSERT_TRUE(field("replace")->isVisible());
  fill("find", "a");
  fill("replace", "value");
  setOption("Match case", true);
  setOption("Whole word", true);

  press("Replace");  // nothing selected yet: finds the first
  EXPECT_EQ(selection(), "1,7:1,8");
  EXPECT_STREQ(TrovaGetAttribute(textElement(), "MODIFIED"), "NO");
  press("Replace");
  // A user edit: the text now has unsaved changes.
  EXPECT_STREQ(TrovaGetAttribute(textElement(), "MODIFIED"), "YES");
  EXPECT_EQ(std::string(TrovaGetAttribute(notepadDialog(), "TITLE")).back(), '*');
  EXPECT_STREQ(luaNotepadGet(), "local value = 1\nA = a + aa\nprint(a, _a)\n");
  EXPECT_EQ(selection(), "2,5:2,6");

  press("Replace All");
  EXPECT_EQ(status(), "2 replaced.");
  EXPECT_STREQ(luaNotepadGet(), "local value = 1\nA = value + aa\nprint(value, _a)\n");

  trovatest::key(textElement(), Qt::Key_Z, Qt::ControlModifier);
  trovatest::pump();
  EXPECT_STREQ(luaNotepadGet(), "local value = 1\nA = a + aa\nprint(a, _a)\n");
  trovatest::key(textElement(), Qt::Key_Z, Qt::ControlModifier);
  trovatest::pump();
  EXPECT_STREQ(luaNotepadGet(), kText);
}

TEST_F(FindReplaceTest, EscClosesThePanel) {
  open(Qt::Key_F);
  QTest::keyClick(field("find"), Qt::Key_Escape);
  trovatest::pump();
  EXPECT_FALSE(panel()->isVisible());
}

// Ctrl+G proposes the caret's line; the caret goes to the start of the line
// asked for (the last one for a line past the end), and the indicator follows;
// a cancelled question moves nothing.
TEST_F(FindReplaceTest, CtrlGGoesToALine) {
  luaNotepadSet("one\ntwo\nthree\nfour\n");
  putCaretAndShowLine("2,3");
  struct Row {
    const char *name;
    const char *answer;  // NULL: cancelled
    const char *proposed;
    const char *caret;
  };
  for (const Row &row : {Row{"inside", "4", "2", "4,1"}, Row{"past the end", "99", "4", "5,1"},
                         Row{"cancelled", nullptr, "5", "5,1"}}) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> proposed;
    trovatest::onNextModal([&](QWidget *modal) {
      proposed = trovatest::fieldTexts(modal);
      if (row.answer)
        trovatest::fillAndAccept(modal, {row.answer});
      else
        static_cast<QDialog *>(modal)->reject();
    });
    trovatest::key(textElement(), Qt::Key_G, Qt::ControlModifier);
    trovatest::pump();
    EXPECT_FALSE(trovatest::modalPending());
    EXPECT_EQ(proposed, std::vector<std::string>{row.proposed});
    EXPECT_EQ(TrovaGetAttribute(textElement(), "CARET"), std::string(row.caret));
    EXPECT_EQ(lineLabelTitle(), std::string(row.caret).substr(0, 1));
    EXPECT_STREQ(luaNotepadGet(), "one\ntwo\nthree\nfour\n");
  }
}

}  // namespace
}  // namespace nptest
