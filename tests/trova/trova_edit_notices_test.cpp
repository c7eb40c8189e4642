// The notices a multi-line text gives about edits: MODIFIED and its callback,
// the undoable whole-text replacement, CARET_CB after every caret move; and
// what happens when a callback throws.
#include "trova_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <new>
#include <stdexcept>

namespace {

// Sends real key, mouse and clipboard events to a multi-line text and compares MODIFIED and VALUE
// with the calls its callbacks recorded. Callbacks are plain functions found by registered name,
// so they pass results to the tests through file-level variables, which must be reset before each
// test. The edit fixture does that and supplies a shown text with both callbacks attached. The
// last test instead lets callbacks throw from a click, a key and a window close, then checks that
// events still get through.
std::vector<int> modifiedCalls;
int onModified(TrovaHandle *, int modified) {
    modifiedCalls.push_back(modified);
    return TROVA_DEFAULT;
}

std::vector<std::string> caretCalls;  // "line,col|text" at each call
// VALUE is read inside the call, so each entry also shows whether the text had already changed
// when the caret notice came.
int onCaret(TrovaHandle *self, int line, int col) {
    caretCalls.push_back(std::to_string(line) + "," + std::to_string(col) + "|" + TrovaGetAttribute(self, "VALUE"));
    return TROVA_DEFAULT;
}

class EditNoticesTest : public TrovaTest {
protected:
    TrovaHandle *ml = nullptr;
    // The names are registered before the attributes refer to them. Both vectors outlive the
    // fixture object, so a leftover entry would break the exact comparisons.
    void SetUp() override {
        TrovaTest::SetUp();
        modifiedCalls.clear();
        caretCalls.clear();
        TrovaSetFunction("enModified", TROVA_CB(onModified));
        TrovaSetFunction("enCaret", TROVA_CB(onCaret));
        ml = TrovaMultiLine(nullptr);
        showInDialog(ml);
        TrovaSetAttributes(ml, "MODIFIED_CB=enModified, CARET_CB=enCaret");
    }
    void TearDown() override {
        TrovaSetFunction("enModified", nullptr);
        TrovaSetFunction("enCaret", nullptr);
        TrovaTest::TearDown();
    }
    QPlainTextEdit *edit() { return qobject_cast<QPlainTextEdit *>(trovatest::widget(ml)); }
    std::string modified() { return str(TrovaGetAttribute(ml, "MODIFIED")); }
    std::string value() { return str(TrovaGetAttribute(ml, "VALUE")); }
    // A real mouse click on the character at (line, col), both from 1.
    void clickAt(int line, int col) {
        // Blocks count from 0, hence line - 1. clickAt(1, 3) on "alpha" puts the cursor at 0 + 3 -
        // 1 = 2, just before the "p".
        QTextBlock b = edit()->document()->findBlockByNumber(line - 1);
        QTextCursor c(b);
        c.setPosition(b.position() + col - 1);
        QRect r = edit()->cursorRect(c);
        // cursorRect answers in viewport coordinates, so the viewport gets the click. One pixel
        // right of the caret is still the near half of the character, so the caret lands before
        // it, not after.
        QTest::mouseClick(edit()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + 1, r.center().y()));
    }
};

TEST_F(EditNoticesTest, UserEditsSetModifiedAndProgramSetsClearIt) {
    TrovaStoreAttribute(ml, "VALUE", "one\ntwo\n");
    trovatest::pump();
    EXPECT_EQ(modified(), "NO");
    EXPECT_TRUE(modifiedCalls.empty()) << "no flip, no call";

    trovatest::type(ml, "x");
    EXPECT_EQ(modified(), "YES");
    EXPECT_EQ(modifiedCalls, std::vector<int>({1}));
    trovatest::type(ml, "y");
    EXPECT_EQ(modifiedCalls.size(), 1u) << "called when it flips, not at every key";

    TrovaSetAttribute(ml, "MODIFIED", "NO");  // as after a save
    EXPECT_EQ(modified(), "NO");
    trovatest::key(ml, Qt::Key_Z, Qt::ControlModifier);  // undo is an edit too
    EXPECT_EQ(modified(), "YES");
    EXPECT_EQ(modifiedCalls, std::vector<int>({1, 0, 1}));

    TrovaStoreAttribute(ml, "VALUE", "set by a program");
    EXPECT_EQ(modified(), "NO");
    trovatest::pump();
    QApplication::clipboard()->setText("pasted ");
    // A set VALUE leaves the caret at 1,1, so the paste lands in front of the text.
    trovatest::key(ml, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(modified(), "YES") << "a paste";
    EXPECT_EQ(value().substr(0, 7), "pasted ");

    TrovaStoreAttribute(ml, "VALUE", "same");
    TrovaSetAttribute(ml, "UNDOABLEVALUE", "same");
    EXPECT_EQ(modified(), "NO") << "replaced by the same text: nothing changed";
    TrovaSetAttribute(ml, "UNDOABLEVALUE", "other");
    EXPECT_EQ(modified(), "YES");
    // Selecting and moving changes nothing.
    TrovaSetAttribute(ml, "MODIFIED", "NO");
    trovatest::key(ml, Qt::Key_Home);
    trovatest::key(ml, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(modified(), "NO");
}

TEST_F(EditNoticesTest, UndoBackToTheTextAsSetOrSavedIsUnmodified) {
    TrovaStoreAttribute(ml, "VALUE", "x = 1\n");
    trovatest::pump();
    trovatest::type(ml, "y");
    EXPECT_EQ(modified(), "YES");
    trovatest::key(ml, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(value(), "x = 1\n");
    EXPECT_EQ(modified(), "NO") << "undone back to the text as set";
    trovatest::key(ml, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(modified(), "YES") << "redone";
    TrovaSetAttribute(ml, "MODIFIED", "NO");  // saved here
    // The z has to be an undo step of its own; merged with the y typed before the save, one undo
    // would jump past the saved text.
    trovatest::type(ml, "z");
    trovatest::key(ml, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(modified(), "NO") << "back at the saved text";
    trovatest::key(ml, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(value(), "x = 1\n");
    EXPECT_EQ(modified(), "YES") << "before the save: differs from the saved text";
    // One entry for each flip: typed y 1, undo 0, redo 1, saved 0, typed z 1, undo to the save 0,
    // undo past it 1.
    EXPECT_EQ(modifiedCalls, std::vector<int>({1, 0, 1, 0, 1, 0, 1}));
}

TEST_F(EditNoticesTest, UndoableValueComesBackWithOneUndo) {
    const char *old = "caf\xE9\r\nline two\r\n";
    TrovaStoreAttribute(ml, "VALUE", old);
    trovatest::pump();
    TrovaSetAttribute(ml, "UNDOABLEVALUE", "");
    EXPECT_EQ(value(), "");
    EXPECT_EQ(shown(ml), "");
    trovatest::key(ml, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown(ml), "caf\xC3\xA9\nline two\n");
    EXPECT_EQ(value(), old) << "the former bytes, 8-bit character and line ends as they were";
    trovatest::key(ml, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(value(), "");

    // Set while the widget lags behind the model: the replaced text is the latest.
    TrovaStoreAttribute(ml, "VALUE", "first");
    // No pump runs between these sets, so the widget may still be behind. Undo must lead to
    // "second", not to "first".
    TrovaStoreAttribute(ml, "VALUE", "second");
    TrovaSetAttribute(ml, "UNDOABLEVALUE", "third");
    EXPECT_EQ(shown(ml), "third");
    trovatest::key(ml, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(value(), "second");
}

TEST_F(EditNoticesTest, CaretCallbackFollowsKeysClicksAndEveryTextChange) {
    TrovaStoreAttribute(ml, "VALUE", "alpha\nbeta\ngamma");
    EXPECT_EQ(caretCalls, std::vector<std::string>({"1,1|alpha\nbeta\ngamma"})) << "a program's set";
    trovatest::pump();
    caretCalls.clear();

    trovatest::key(ml, Qt::Key_Down);
    trovatest::key(ml, Qt::Key_End);
    trovatest::key(ml, Qt::Key_Return);
    trovatest::type(ml, "z");
    EXPECT_EQ(caretCalls, std::vector<std::string>({"2,1|alpha\nbeta\ngamma", "2,5|alpha\nbeta\ngamma",
                                                   "3,1|alpha\nbeta\n\ngamma", "3,2|alpha\nbeta\nz\ngamma"}))
        << "each after the key took effect, the text already changed";

    caretCalls.clear();
    clickAt(1, 3);
    ASSERT_FALSE(caretCalls.empty()) << "a mouse click";
    // Only the last call is compared, as one click may give several.
    EXPECT_EQ(caretCalls.back().substr(0, 4), "1,3|");

    caretCalls.clear();
    // Four program changes, four calls. 4,3 is after "ga", where APPEND inserts its two
    // characters, so the caret goes to column 5. The undoable set leaves it after the x, and an
    // empty text has only 1,1.
    TrovaSetAttribute(ml, "CARET", "4,3");
    TrovaSetAttribute(ml, "APPEND", "!!");
    TrovaSetAttribute(ml, "UNDOABLEVALUE", "x");
    TrovaStoreAttribute(ml, "VALUE", "");
    EXPECT_EQ(caretCalls, std::vector<std::string>({"4,3|alpha\nbeta\nz\ngamma", "4,5|alpha\nbeta\nz\nga!!mma",
                                                   "1,2|x", "1,1|"}));
}

// A callback that sets the caret itself is not called again for that move.
int movesCaret(TrovaHandle *self, int line, int) {
    caretCalls.push_back("moved");
    if (line != 1) TrovaSetAttribute(self, "CARET", "1,1");
    return TROVA_DEFAULT;
}

TEST_F(EditNoticesTest, CaretCallbackThatMovesTheCaretDoesNotRecurse) {
    TrovaSetFunction("enMoves", TROVA_CB(movesCaret));
    TrovaSetAttribute(ml, "CARET_CB", "enMoves");
    TrovaStoreAttribute(ml, "VALUE", "a\nb\nc");
    trovatest::pump();
    caretCalls.clear();
    trovatest::key(ml, Qt::Key_Down);
    EXPECT_EQ(caretCalls.size(), 1u);
    EXPECT_EQ(str(TrovaGetAttribute(ml, "CARET")), "1,1");
    TrovaSetFunction("enMoves", nullptr);
}

// Callbacks that throw: what the interpreter raises, or an allocation that fails.
struct ThrowCase {
    const char *name;
    void (*raise)();
    const char *reported;  // part of the report on standard error
};

void PrintTo(const ThrowCase &c, std::ostream *os) { *os << c.name; }

// Not derived from std::exception, so only a catch-all handler can stop it, and there is no what()
// to report.
struct NotAnException {};

const ThrowCase throwCases[] = {
    {"RuntimeError", [] { throw std::runtime_error("attempt to call a nil value"); }, "attempt to call a nil value"},
    {"OutOfMemory", [] { throw std::bad_alloc(); }, "bad_alloc"},
    {"ForeignObject", [] { throw NotAnException(); }, "unknown exception"},
};

// A plain callback cannot call GetParam, so the test leaves its case here. It must be set before
// an event reaches either throwing callback, as both dereference it.
const ThrowCase *currentThrow = nullptr;
int clicks = 0;
int throwingAction(TrovaHandle *) {
    // Counted before the throw, since nothing after raise() runs.
    ++clicks;
    currentThrow->raise();
    return TROVA_DEFAULT;
}
int throwingKey(TrovaHandle *, int) {
    currentThrow->raise();
    return TROVA_DEFAULT;
}

class CallbackThrowsTest : public TrovaTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(CallbackThrowsTest, IsReportedOnceAndTheProgramGoesOn) {
    currentThrow = &GetParam();
    clicks = 0;
    TrovaSetFunction("ctThrows", throwingAction);
    TrovaSetFunction("ctKeyThrows", TROVA_CB(throwingKey));
    TrovaHandle *button = TrovaButton("Throw", "ctThrows");
    TrovaHandle *text = TrovaMultiLine(nullptr);
    TrovaHandle *dlg = own(TrovaDialog(TrovaVbox(button, text, nullptr)));
    TrovaSetAttribute(dlg, "CLOSE_CB", "ctThrows");
    TrovaShow(dlg);
    trovatest::pump();

    testing::internal::CaptureStderr();
    trovatest::click(button);
    trovatest::pump();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(clicks, 1);
    EXPECT_NE(err.find(GetParam().reported), std::string::npos) << err;
    // Equal first and last positions mean the prefix does not appear twice.
    EXPECT_EQ(err.find("trova:"), err.rfind("trova:")) << "reported once: " << err;

    // The toolkit still works: another click is dispatched, keys still type.
    testing::internal::CaptureStderr();
    trovatest::click(button);
    TrovaSetAttribute(text, "K_ANY", "ctKeyThrows");
    trovatest::type(text, "ok");
    EXPECT_EQ(str(TrovaGetAttribute(text, "VALUE")), "ok") << "a key whose callback failed still takes effect";
    // A close callback that fails keeps the window open.
    trovatest::widget(dlg)->close();
    trovatest::pump();
    EXPECT_TRUE(trovatest::widget(dlg)->isVisible());
    testing::internal::GetCapturedStderr();
    // The button's action and CLOSE_CB are the same function, so this is two clicks and one close;
    // throwingKey does not count.
    EXPECT_EQ(clicks, 3);
    TrovaSetAttribute(dlg, "CLOSE_CB", nullptr);
    TrovaSetFunction("ctThrows", nullptr);
    TrovaSetFunction("ctKeyThrows", nullptr);
}

INSTANTIATE_TEST_SUITE_P(Throws, CallbackThrowsTest, ::testing::ValuesIn(throwCases),
                         [](const ::testing::TestParamInfo<ThrowCase> &i) { return std::string(i.param.name); });

}  // namespace
