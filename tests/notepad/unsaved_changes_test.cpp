// Unsaved text is never lost: clearing is undoable, the title shows the file
// and a mark for changes, and a close that ends the program or a load through
// the dialog first offers to save changed text. Programs are never asked.
#include <QTimer>
#include <QWidget>

#include <functional>

#include "notepad_fixture.h"

namespace nptest {
namespace {

const char *const kQuestion = "Save changes to the notepad text?";

class UnsavedChangesTest : public NotepadTest {
 public:
  TrovaHandle *newButton() { return children(toolbar()).at(2); }
  TrovaHandle *openButton() { return children(toolbar()).at(3); }
  TrovaHandle *saveButton() { return children(toolbar()).at(4); }

  static std::string title() {
    const char *t = TrovaGetAttribute(notepadDialog(), "TITLE");
    return t ? t : "";
  }
  static std::string modified() {
    const char *m = TrovaGetAttribute(textElement(), "MODIFIED");
    return m ? m : "";
  }
  // Real keys, as the user types.
  static void typeText(const char *text) {
    trovatest::type(textElement(), text);
    trovatest::pump();
  }
  static void undo() {
    trovatest::key(textElement(), Qt::Key_Z, Qt::ControlModifier);
    trovatest::pump();
  }
};

struct ClearRow {
  const char *name;
  std::function<void(UnsavedChangesTest *)> clear;
};

// Rows print as their names in test listings.
void PrintTo(const ClearRow &row, std::ostream *os) { *os << row.name; }

class ClearTest : public UnsavedChangesTest, public ::testing::WithParamInterface<ClearRow> {};

// New and Ctrl+Del empty the text in one edit that Ctrl+Z takes back, over
// typed text and over text a program set.
TEST_P(ClearTest, ClearIsOneUndoableEdit) {
  typeText("a = 1\nb = 2");
  GetParam().clear(this);
  trovatest::pump();
  EXPECT_STREQ(luaNotepadGet(), "");
  EXPECT_EQ(modified(), "YES");
  undo();
  EXPECT_STREQ(luaNotepadGet(), "a = 1\nb = 2");

  luaNotepadSet("set by a program");
  EXPECT_EQ(modified(), "NO");
  GetParam().clear(this);
  trovatest::pump();
  EXPECT_STREQ(luaNotepadGet(), "");
  EXPECT_EQ(modified(), "YES");
  undo();
  EXPECT_STREQ(luaNotepadGet(), "set by a program");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClearTest,
    ::testing::Values(ClearRow{"NewButton", [](UnsavedChangesTest *t) { trovatest::click(t->newButton()); }},
                      ClearRow{"CtrlDel",
                               [](UnsavedChangesTest *) {
                                 trovatest::key(textElement(), Qt::Key_Delete, Qt::ControlModifier);
                               }}),
    [](const ::testing::TestParamInfo<ClearRow> &info) { return std::string(info.param.name); });

// A program's clear sets the text as programs do: nothing to save afterwards.
TEST_F(UnsavedChangesTest, ProgramClearIsNotAChange) {
  typeText("typed");
  runLua("lnpadClear()");
  EXPECT_STREQ(luaNotepadGet(), "");
  EXPECT_EQ(modified(), "NO");
}

// The title names the file the text was loaded from or saved to, and marks
// changes not saved; a program's set clears the mark.
TEST_F(UnsavedChangesTest, TitleShowsTheFileAndAMarkForChanges) {
  const auto fact = dir / "fact.lua";
  const auto other = dir / "other.lua";
  writeFile(other, "return 1\n");
  // A new notepad holds no file.
  luaNotepadKill();
  luaNotepadCreate("luaConsole", TROVA_CLOSE);
  trovatest::pump();
  EXPECT_EQ(title(), "Lua Notepad");
  typeText("x");
  EXPECT_EQ(title(), "Lua Notepad *");

  trovatest::answerFileDialog(fact.string());
  trovatest::click(saveButton());
  trovatest::pump();
  EXPECT_EQ(readFile(fact), "x");
  EXPECT_EQ(title(), "Lua Notepad - fact.lua");
  EXPECT_EQ(modified(), "NO");

  typeText("y");
  EXPECT_EQ(title(), "Lua Notepad - fact.lua *");
  runLua("lnpadSet('from a program')");
  EXPECT_EQ(title(), "Lua Notepad - fact.lua");

  luaNotepadLoad(other.string().c_str());
  EXPECT_EQ(title(), "Lua Notepad - other.lua");
  typeText("z");
  runLua("lnpadSave('" + fact.string() + "')");
  EXPECT_EQ(title(), "Lua Notepad - fact.lua");
  EXPECT_EQ(modified(), "NO");

  // A load that fails keeps the file and the mark.
  typeText("w");
  trovatest::answerMessage();
  luaNotepadLoad((dir / "missing.lua").string().c_str());
  trovatest::pump();
  EXPECT_EQ(title(), "Lua Notepad - fact.lua *");
}

struct CloseRow {
  const char *name;
  const char *answer;      // the question's button
  const char *savedAs;     // the save dialog's answer after "Save"; NULL: cancelled
  bool ends;               // the main loop ends
};

// Rows print as their names in test listings.
void PrintTo(const CloseRow &row, std::ostream *os) { *os << row.name; }

class CloseQuestionTest : public UnsavedChangesTest, public ::testing::WithParamInterface<CloseRow> {};

// Closing the window with changed text asks; Cancel (or a save that does not
// happen) keeps the program and the text, Discard and Save end it.
TEST_P(CloseQuestionTest, CloseWithChangesAsksFirst) {
  const CloseRow &row = GetParam();
  const auto file = dir / "kept.lua";
  typeText("unsaved work");
  std::string question;
  bool ended = true, visible = false;
  // Still running once the close was answered: the text is left unchanged,
  // and then the console ends the loop. Started only after the close, the
  // check never meets the question or the save dialog however slowly they
  // come, and a loop that ended first stops it.
  QTimer later;
  later.setSingleShot(true);
  QObject::connect(&later, &QTimer::timeout, [&] {
    ended = false;
    visible = trovatest::widget(notepadDialog())->isVisible();
    EXPECT_STREQ(luaNotepadGet(), "unsaved work");
    luaNotepadSet("");
    trovatest::widget(TrovaGetHandle("luaConsole"))->close();
  });
  QTimer::singleShot(50, [&] {
    answerQuestion(row.answer, &question);
    if (std::string(row.answer) == "Save") {
      if (row.savedAs)
        trovatest::answerFileDialog(file.string());
      else
        trovatest::cancelNextModal();
    }
    trovatest::widget(notepadDialog())->close();
    later.start(100);
  });
  TrovaMainLoop();
  later.stop();
  EXPECT_EQ(question, kQuestion);
  EXPECT_EQ(ended, row.ends);
  EXPECT_EQ(visible, !row.ends);
  if (row.savedAs)
    EXPECT_EQ(readFile(file), "unsaved work");
  else
    EXPECT_FALSE(std::filesystem::exists(file));
  luaNotepadShow();
  luaConsoleShow();
  trovatest::pump();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CloseQuestionTest,
    ::testing::Values(CloseRow{"Cancel", "Cancel", nullptr, false}, CloseRow{"Discard", "Discard", nullptr, true},
                      CloseRow{"Save", "Save", "kept.lua", true},
                      CloseRow{"SaveDialogCancelled", "Save", nullptr, false}),
    [](const ::testing::TestParamInfo<CloseRow> &info) { return std::string(info.param.name); });

class OtherWindowTest : public UnsavedChangesTest, public ::testing::WithParamInterface<const char *> {};

// The console's and the debugger's close end the program too, and ask the
// same question.
TEST_P(OtherWindowTest, CloseAsksToo) {
  TrovaHandle *window = TrovaGetHandle(GetParam());
  ASSERT_NE(window, nullptr);
  TrovaShow(window);
  typeText("unsaved work");
  for (const char *answer : {"Cancel", "Discard"}) {
    SCOPED_TRACE(answer);
    std::string question;
    bool ended = true;
    QTimer later;   // as above: from the answered close on
    later.setSingleShot(true);
    QObject::connect(&later, &QTimer::timeout, [&] {
      ended = false;
      EXPECT_TRUE(trovatest::widget(window)->isVisible());
      TrovaSetAttribute(textElement(), "MODIFIED", "NO");
      trovatest::widget(window)->close();
    });
    QTimer::singleShot(50, [&] {
      answerQuestion(answer, &question);
      trovatest::widget(window)->close();
      later.start(100);
    });
    TrovaMainLoop();
    later.stop();
    EXPECT_EQ(question, kQuestion);
    EXPECT_EQ(ended, std::string(answer) == "Discard");
    TrovaShow(window);
    TrovaSetAttribute(textElement(), "MODIFIED", "YES");
    trovatest::pump();
  }
  EXPECT_STREQ(luaNotepadGet(), "unsaved work");
}

INSTANTIATE_TEST_SUITE_P(Windows, OtherWindowTest, ::testing::Values("luaConsole", "luaDebug"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                           return std::string(info.param).substr(3);
                         });

// Text without changes, or changes since saved, closes at once.
TEST_F(UnsavedChangesTest, CloseWithoutChangesDoesNotAsk) {
  typeText("saved work");
  luaNotepadSave((dir / "saved.lua").string().c_str());
  QTimer::singleShot(50, [] { trovatest::widget(notepadDialog())->close(); });
  TrovaMainLoop();
  EXPECT_FALSE(trovatest::modalPending());
  EXPECT_EQ(trovatest::stuckModals(), 0);
  luaNotepadShow();
  trovatest::pump();
}

// The open dialog over changed text asks first: Cancel loads nothing, Save
// saves through the save dialog and then loads, Discard loads.
TEST_F(UnsavedChangesTest, LoadDialogOverChangesAsksFirst) {
  const auto other = dir / "other.lua";
  const auto kept = dir / "kept.lua";
  writeFile(other, "other = 1\n");

  typeText("first draft");
  std::string question;
  answerQuestion("Cancel", &question);
  trovatest::click(openButton());
  trovatest::pump();
  EXPECT_EQ(question, kQuestion);
  EXPECT_STREQ(luaNotepadGet(), "first draft");

  answerQuestion("Save");
  trovatest::answerFileDialog(kept.string());
  trovatest::answerFileDialog(other.string());
  trovatest::click(openButton());
  trovatest::pump();
  EXPECT_FALSE(trovatest::modalPending());
  EXPECT_EQ(readFile(kept), "first draft");
  EXPECT_STREQ(luaNotepadGet(), "other = 1\n");

  typeText("second draft ");
  answerQuestion("Discard");
  trovatest::answerFileDialog(kept.string());
  trovatest::click(openButton());
  trovatest::pump();
  EXPECT_FALSE(trovatest::modalPending());
  EXPECT_STREQ(luaNotepadGet(), "first draft");
  EXPECT_EQ(modified(), "NO");
}

// lnpadLoad, lnpadSave and the C functions do what they are told.
TEST_F(UnsavedChangesTest, ProgramsAreNeverAsked) {
  const auto other = dir / "other.lua";
  writeFile(other, "other = 1\n");
  typeText("unsaved");
  runLua("lnpadLoad('" + other.string() + "')");
  trovatest::pump();
  EXPECT_STREQ(luaNotepadGet(), "other = 1\n");
  typeText("x");
  luaNotepadLoad(other.string().c_str());
  trovatest::pump();
  EXPECT_STREQ(luaNotepadGet(), "other = 1\n");
  typeText("y");
  EXPECT_EQ(luaNotepadConfirmClose(TROVA_IGNORE), TROVA_IGNORE);
  EXPECT_EQ(trovatest::stuckModals(), 0);
}

}  // namespace
}  // namespace nptest
