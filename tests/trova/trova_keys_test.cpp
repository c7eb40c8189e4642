// Keys: offered to the focused element, then to its parents up to the dialog;
// TROVA_IGNORE keeps a key from the widget.
#include "trova_fixture.h"

#include <QApplication>
#include <QTest>

namespace {

// The callbacks are plain functions without a context argument, so they share their log and their
// results through one global object. A test sets a result before sending a key to choose what the
// matching callback returns.
struct Calls {
    std::vector<std::string> log;
    int anyResult = TROVA_DEFAULT;
    int keyResult = TROVA_DEFAULT;
    int actionResult = TROVA_DEFAULT;
};
Calls calls;

// This callback, onEnterText and onEsc share keyResult, so one assignment steers whichever of them
// is reached.
int onEnterDialog(TrovaHandle *) { calls.log.push_back("dialog K_CR"); return calls.keyResult; }
int onEnterText(TrovaHandle *) { calls.log.push_back("text K_CR"); return calls.keyResult; }
// Logs the class of the element it is given. With K_ESC set on the dialog and the focus in the
// text, the log reads "K_ESC text": self is the element where the key started, not the one that
// holds the attribute.
int onEsc(TrovaHandle *self) {
    calls.log.push_back(std::string("K_ESC ") + TrovaGetClassName(self));
    return calls.keyResult;
}
// Has a fixed result, unlike its neighbours, so the widget does not get the Up key once this has
// run.
int onUp(TrovaHandle *) { calls.log.push_back("K_UP"); return TROVA_IGNORE; }
int onCtrl(TrovaHandle *) { calls.log.push_back("ctrl"); return TROVA_DEFAULT; }
int onAny(TrovaHandle *, int c) {
    calls.log.push_back("any " + std::to_string(c));
    return calls.anyResult;
}
// The third argument is the text as it would be after the key; a null pointer is logged as <NULL>
// instead of being appended, which std::string does not allow.
int onAction(TrovaHandle *, int c, char *after) {
    calls.log.push_back("action " + std::to_string(c) + " [" + (after ? after : "<NULL>") + "]");
    return calls.actionResult;
}

// Puts a one-line text and a multi-line text in one dialog. Both name the same action, which does
// nothing until a test registers a function under that name.
class KeysTest : public TrovaTest {
protected:
    TrovaHandle *text = nullptr, *ml = nullptr, *dlg = nullptr;
    void SetUp() override {
        TrovaTest::SetUp();
        // The log and results are global, so they are reset here lest one test's calls show up in
        // the next.
        calls = Calls();
        text = TrovaText("keysTextAction");
        ml = TrovaMultiLine("keysTextAction");
        // The frame and inner box put several parents between text and the dialog, so a key
        // handled by the dialog has really climbed, while ml sits nearer to it.
        dlg = own(TrovaDialog(TrovaVbox(TrovaFrame(TrovaVbox(text, nullptr)), ml, nullptr)));
        TrovaShow(dlg);
        trovatest::pump();
    }
    void TearDown() override {
        // Registered names outlive the elements that use them, so every name these tests register
        // is removed here. A new callback name has to be added to this list.
        for (const char *n : {"keysEnterDialog", "keysEnterText", "keysEsc", "keysUp", "keysCtrl", "keysAny",
                              "keysTextAction"})
            TrovaSetFunction(n, nullptr);
        TrovaTest::TearDown();
    }
};

TEST_F(KeysTest, DialogKeyServesEveryElementAndTheNearestHandlerWins) {
    TrovaSetFunction("keysEnterDialog", onEnterDialog);
    TrovaSetAttribute(dlg, "K_CR", "keysEnterDialog");
    trovatest::key(text, Qt::Key_Return);
    EXPECT_EQ(calls.log, std::vector<std::string>{"dialog K_CR"});

    calls.log.clear();
    TrovaSetFunction("keysEnterText", onEnterText);
    TrovaSetAttribute(text, "K_CR", "keysEnterText");
    trovatest::key(text, Qt::Key_Return);
    trovatest::key(ml, Qt::Key_Return);
    // The text's callback returned TROVA_DEFAULT, yet the dialog was not called for that key: the
    // first K_CR callback found on the way up is the one that runs. The second entry comes from
    // ml, which has none of its own.
    EXPECT_EQ(calls.log, (std::vector<std::string>{"text K_CR", "dialog K_CR"}));
}

TEST_F(KeysTest, IgnoreKeepsTheKeyFromTheWidgetDefaultLetsItThrough) {
    TrovaSetFunction("keysEnterDialog", onEnterDialog);
    TrovaSetAttribute(dlg, "K_CR", "keysEnterDialog");
    TrovaStoreAttribute(ml, "VALUE", "ab");
    trovatest::pump();
    // Puts the caret between a and b, so a Return that gets through is visible as "a\nb" and not
    // just as an added line end.
    TrovaSetAttribute(ml, "CARET", "1,2");
    calls.keyResult = TROVA_IGNORE;
    trovatest::key(ml, Qt::Key_Return);
    EXPECT_EQ(str(TrovaGetAttribute(ml, "VALUE")), "ab");
    calls.keyResult = TROVA_DEFAULT;
    trovatest::key(ml, Qt::Key_Return);
    EXPECT_EQ(str(TrovaGetAttribute(ml, "VALUE")), "a\nb");
}

TEST_F(KeysTest, AnyKeyGetsCodesFirstAndCanSwallowCharacters) {
    TrovaSetFunction("keysAny", TROVA_CB(onAny));
    TrovaSetFunction("keysUp", onUp);
    TrovaSetAttribute(ml, "K_ANY", "keysAny");
    TrovaSetAttribute(ml, "K_UP", "keysUp");
    trovatest::key(ml, Qt::Key_Up);
    trovatest::key(ml, Qt::Key_Down);
    trovatest::type(ml, "a");
    // K_ANY comes first, and K_UP follows because K_ANY returned TROVA_DEFAULT. Down has no
    // callback of its own here, so it leaves one entry, and the character a arrives as its byte,
    // 97.
    EXPECT_EQ(calls.log, (std::vector<std::string>{"any 328", "K_UP", "any 336", "any 97"}));
    EXPECT_EQ(str(TrovaGetAttribute(ml, "VALUE")), "a");
    // The value is checked for both results: a was let through and entered the text, b is
    // swallowed.
    calls.anyResult = TROVA_IGNORE;
    trovatest::type(ml, "b");
    EXPECT_EQ(str(TrovaGetAttribute(ml, "VALUE")), "a");
}

TEST_F(KeysTest, AnyKeyCodesOfCharactersAreTheir8BitBytesAndNeverKeyCodes) {
    TrovaSetFunction("keysAny", TROVA_CB(onAny));
    TrovaSetAttribute(ml, "K_ANY", "keysAny");
    // é is byte 233, € is byte 128 in Windows-1252; ň (U+0148 = 328) and
    // Ő (U+0150 = 336) have no byte and must not read as Up or Down.
    trovatest::type(ml, "\xC3\xA9\xE2\x82\xAC\xC5\x88\xC5\x90");
    // The two letters without a byte arrive as their code point plus 65536: 328 becomes 65864 and
    // 336 becomes 65872. That keeps them apart from 328 and 336, the codes of Up and Down.
    EXPECT_EQ(calls.log, (std::vector<std::string>{"any 233", "any 128", "any 65864", "any 65872"}));
    EXPECT_EQ(str(TrovaGetAttribute(ml, "VALUE")), "\xC3\xA9\xE2\x82\xAC\xC5\x88\xC5\x90");
}

TEST_F(KeysTest, ControlKeysOnTheDialog) {
    TrovaSetFunction("keysCtrl", onCtrl);
    // One callback serves four keys, so the count at the end tells how many were matched: five are
    // sent and the unbound Ctrl+K adds nothing.
    for (const char *k : {"K_cDEL", "K_cR", "K_cB", "K_cL"}) TrovaSetAttribute(dlg, k, "keysCtrl");
    trovatest::key(ml, Qt::Key_Delete, Qt::ControlModifier);
    trovatest::key(text, Qt::Key_R, Qt::ControlModifier);
    trovatest::key(ml, Qt::Key_B, Qt::ControlModifier);
    trovatest::key(ml, Qt::Key_L, Qt::ControlModifier);
    trovatest::key(ml, Qt::Key_K, Qt::ControlModifier);  // bound to nothing
    EXPECT_EQ(calls.log.size(), 4u);
}

TEST_F(KeysTest, FunctionMayBeRegisteredAfterTheElementNamesIt) {
    // The attribute holds a name that is looked up when the key arrives. That is why registering
    // later works without setting K_ESC again, and why removing the function silences the key.
    TrovaSetAttribute(text, "K_ESC", "keysEsc");
    trovatest::key(text, Qt::Key_Escape);  // nothing registered yet: nothing called
    EXPECT_TRUE(calls.log.empty());
    TrovaSetFunction("keysEsc", onEsc);
    trovatest::key(text, Qt::Key_Escape);
    EXPECT_EQ(calls.log, std::vector<std::string>{"K_ESC text"});
    TrovaSetFunction("keysEsc", nullptr);
    trovatest::key(text, Qt::Key_Escape);
    EXPECT_EQ(calls.log.size(), 1u);
}

TEST_F(KeysTest, TextActionSeesTheTextAfterTheKeyBeforeItTakesEffect) {
    TrovaSetFunction("keysTextAction", TROVA_CB(onAction));
    TrovaSetAttribute(text, "VALUE", "ac");
    // The caret stands between a and c. Typing b is announced as "abc" with code 98, and Backspace
    // then as "ac" with code 8, each time before the widget changes.
    TrovaSetAttribute(text, "CARET", "1,2");
    trovatest::type(text, "b");
    trovatest::key(text, Qt::Key_Backspace);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"action 98 [abc]", "action 8 [ac]"}));
    EXPECT_EQ(str(TrovaGetAttribute(text, "VALUE")), "ac");
    calls.actionResult = TROVA_IGNORE;
    trovatest::type(text, "z");
    EXPECT_EQ(str(TrovaGetAttribute(text, "VALUE")), "ac");
}

int closeOnKey(TrovaHandle *) { return TROVA_CLOSE; }

TEST_F(KeysTest, CloseFromAKeyEndsTheLoop) {
    TrovaSetFunction("keysCtrl", closeOnKey);
    TrovaSetAttribute(dlg, "K_cR", "keysCtrl");
    // Rules out a close request left over from earlier, which would make the checks below pass by
    // themselves.
    EXPECT_EQ(TrovaLoopStep() == TROVA_CLOSE, false);
    trovatest::key(ml, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(TrovaLoopStep(), TROVA_CLOSE);
    // Two steps in a row report the request, so a step does not consume it. The base TearDown
    // clears it with TrovaCancelClose, otherwise the next loop would end at once.
    EXPECT_EQ(TrovaLoopStep(), TROVA_CLOSE) << "the request stays until the main loop ends";
}

}  // namespace

namespace {

TEST_F(KeysTest, KeySentToTheDialogStartsAtTheFocusedElementAndIsOfferedOnce) {
    TrovaSetFunction("keysEsc", onEsc);
    TrovaSetAttribute(dlg, "K_ESC", "keysEsc");
    TrovaSetFocus(text);
    trovatest::key(dlg, Qt::Key_Escape);
    trovatest::key(text, Qt::Key_Escape);  // the text lets Esc through to the dialog: still one call
    // Two keys, two entries: a key that passes from the text up to the dialog must not be counted
    // once at each level.
    EXPECT_EQ(calls.log, (std::vector<std::string>{"K_ESC text", "K_ESC text"}));
}

}  // namespace

namespace {

// Tab walks a window's elements in the order they were built; a read-only
// listing takes part, an editable text keeps Tab as a character and is left
// with Shift+Tab.
class FocusOrderTest : public TrovaTest {};

TEST_F(FocusOrderTest, TabWalksTheElementsInTheirOrder) {
    TrovaHandle *line = TrovaText("do_nothing");
    TrovaHandle *listing = TrovaMultiLine("do_nothing");
    // Without this the listing would take Tab as a character and the walk would stop there.
    TrovaSetAttribute(listing, "READONLY", "YES");
    TrovaHandle *button = TrovaButton("Print", nullptr);
    TrovaHandle *toggle = TrovaToggle("Active", nullptr);
    TrovaHandle *list = TrovaList(nullptr);
    TrovaSetAttributes(list, "1=a, 2=b");
    TrovaHandle *editable = TrovaMultiLine("do_nothing");
    // The nested boxes make the expected order cross levels: the walk enters the inner box for
    // button and toggle before it goes on to list.
    TrovaHandle *dlg = own(TrovaDialog(TrovaVbox(line, TrovaHbox(listing, TrovaVbox(button, toggle, nullptr), nullptr),
                                                 list, editable, nullptr)));
    TrovaShow(dlg);
    trovatest::pump();
    TrovaSetFocus(line);
    trovatest::pump();
    // Leaves out line, which has the focus at the start. The editable text is last because Tab
    // does not lead out of it.
    TrovaHandle *order[] = {listing, button, toggle, list, editable};
    for (TrovaHandle *next : order) {
        // Sent to whichever widget has the focus at that moment, so a wrong step also shifts the
        // steps after it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), trovatest::widget(next)) << "Tab to the " << TrovaGetClassName(next);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(str(TrovaGetAttribute(editable, "VALUE")), "\t");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), trovatest::widget(list)) << "Shift+Tab leaves an editable text";
    // Starting from the button, one step back has to leave the inner box and reach the listing
    // beside it.
    TrovaSetFocus(button);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), trovatest::widget(listing));
}

}  // namespace
