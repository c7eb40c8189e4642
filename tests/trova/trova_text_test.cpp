// Text elements: caret and selection arithmetic, APPEND at the caret, the lazy
// multi-line model and the 8-bit text rule.
#include "trova_fixture.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <cstdio>

namespace {

// Drives a multi-line text element through its attributes and compares two views of it: what the
// attributes read back, and what the Qt widget shows. A stored value is readable at once, while
// the widget receives it only when events run, so many tests check the same result before and
// after a pump. Caret positions are written as line,column, both counted from 1, and the column
// may stand one past the last character. Single-line text elements have a fixture and a test of
// their own near the end.
class TextTest : public TrovaTest {
protected:
    TrovaHandle *ml = nullptr;
    // The base fixture has to be set up before an element is created. Each test gets its own ml,
    // already shown in a dialog, so no caret or text carries over from another test.
    void SetUp() override {
        TrovaTest::SetUp();
        ml = TrovaMultiLine("do_nothing");
        showInDialog(ml);
    }
    // Gives direct access to the Qt cursor, palette and font. The cursor matches a newly stored
    // VALUE only after events have run, so tests pump or wait before they look at it.
    QPlainTextEdit *edit() { return qobject_cast<QPlainTextEdit *>(trovatest::widget(ml)); }
};

struct CaretCase {
    const char *text;
    const char *set;
    // One expectation serves three reads: before the pump, after it, and after the caret is set
    // again.
    const char *expect;
};

TEST_F(TextTest, CaretIsClampedToTheTextWhetherTheWidgetIsCurrentOrNot) {
    const CaretCase cases[] = {
        {"abc\ndefg\nhi", "2,3", "2,3"},
        {"abc\ndefg\nhi", "65535,65535", "3,3"},
        {"abc\ndefg\nhi", "2,99", "2,5"},   // past the end of line 2: its end
        {"abc\ndefg\nhi", "99,1", "3,1"},
        {"abc\ndefg\n", "65535,65535", "3,1"},  // a text ending in LF has an empty last line
        {"", "65535,65535", "1,1"},
        {"\xC3\xA9t\xC3\xA9\nx", "1,3", "1,3"},  // columns count characters, not bytes
        {"\xC3\xA9t\xC3\xA9\nx", "1,99", "1,4"},
    };
    for (const CaretCase &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " @ " + c.set);
        // Widget behind the model: the pending caret is clamped on read.
        TrovaStoreAttribute(ml, "VALUE", c.text);
        TrovaSetAttribute(ml, "CARET", c.set);
        EXPECT_EQ(str(TrovaGetAttribute(ml, "CARET")), c.expect);
        // Widget current: the same position once the widget has the text.
        trovatest::pump();
        EXPECT_EQ(str(TrovaGetAttribute(ml, "CARET")), c.expect);
        // Moving away first makes the next set do the work; otherwise the read could return the
        // position left from before the pump.
        TrovaSetAttribute(ml, "CARET", "1,1");
        TrovaSetAttribute(ml, "CARET", c.set);
        EXPECT_EQ(str(TrovaGetAttribute(ml, "CARET")), c.expect);
    }
}

TEST_F(TextTest, CaretEndBringsTheLastLineIntoTheWidget) {
    std::string text;
    // Every line ends in LF, so 2000 lines of text give 2001 caret lines, the last one empty.
    for (int i = 1; i <= 2000; ++i) text += "line " + std::to_string(i) + "\n";
    TrovaStoreAttribute(ml, "VALUE", text.c_str());
    TrovaSetAttribute(ml, "CARET", "65535,65535");
    trovatest::pump();
    QTextCursor cur = edit()->textCursor();
    EXPECT_EQ(cur.blockNumber(), 2000);
    EXPECT_TRUE(cur.atEnd());
    EXPECT_EQ(str(TrovaGetAttribute(ml, "CARET")), "2001,1");
    TrovaSetAttribute(ml, "CARET", "1500,3");
    EXPECT_EQ(str(TrovaGetAttribute(ml, "CARET")), "1500,3");
    // The widget is behind again after this store, and the caret must still read 1500,3 without a
    // pump.
    TrovaStoreAttribute(ml, "VALUE", text.c_str());
    EXPECT_EQ(str(TrovaGetAttribute(ml, "CARET")), "1500,3");
}

TEST_F(TextTest, SelectionSpansTheGivenPositions) {
    TrovaStoreAttribute(ml, "VALUE", "001: | a = 1\n002:B| b = 2\n003: | c = 3\n");
    TrovaSetfAttribute(ml, "CARET", "%d,7", 2);
    // The end position is exclusive: 2,1:2,7 covers columns 1 to 6, which is the "002:B|" checked
    // below. The caret then stands at the end of the selection.
    TrovaSetfAttribute(ml, "SELECTION", "%d,1:%d,7", 2, 2);
    EXPECT_EQ(str(TrovaGetAttribute(ml, "SELECTION")), "2,1:2,7");
    trovatest::pump();
    EXPECT_EQ(edit()->textCursor().selectedText().toStdString(), "002:B|");
    EXPECT_EQ(str(TrovaGetAttribute(ml, "SELECTION")), "2,1:2,7");
    EXPECT_EQ(str(TrovaGetAttribute(ml, "CARET")), "2,7");
    // Clamped like the caret, and cleared by NULL.
    TrovaSetAttribute(ml, "SELECTION", "3,1:9,9");
    EXPECT_EQ(str(TrovaGetAttribute(ml, "SELECTION")), "3,1:4,1");
    TrovaSetAttribute(ml, "SELECTION", nullptr);
    // Without a selection the attribute reads as a null pointer, so the result is compared
    // directly and not as a string.
    EXPECT_EQ(TrovaGetAttribute(ml, "SELECTION"), nullptr);
}

struct AppendCase {
    const char *text;
    const char *caret;
    const char *append;
    const char *expect;
    const char *caretAfter;
};

TEST_F(TextTest, AppendInsertsAtTheCaretAndMovesItPastTheText) {
    // In the first row, column 6 lies between "hello" and the space, so the comma goes there and
    // the caret moves on to 7. In the third, the inserted line break leaves "y" in front of the
    // old "ab", and the caret stands after it at 2,2.
    const AppendCase cases[] = {
        {"hello world", "1,6", ",", "hello, world", "1,7"},
        {"ab\ncd", "65535,65535", "\nef", "ab\ncd\nef", "3,3"},
        {"ab\ncd", "1,1", "x\ny", "x\nyab\ncd", "2,2"},
        {"", "1,1", "first", "first", "1,6"},
    };
    // The first pass appends while the widget still lacks the new text, the second after it has
    // caught up. Both must give the same text and caret.
    for (bool widgetCurrent : {false, true}) {
        for (const AppendCase &c : cases) {
            SCOPED_TRACE(std::string(c.text) + " + " + c.append + (widgetCurrent ? " (widget)" : " (model)"));
            TrovaStoreAttribute(ml, "VALUE", c.text);
            if (widgetCurrent) trovatest::pump();
            TrovaSetAttribute(ml, "CARET", c.caret);
            TrovaSetAttribute(ml, "APPEND", c.append);
            EXPECT_EQ(str(TrovaGetAttribute(ml, "VALUE")), c.expect);
            EXPECT_EQ(str(TrovaGetAttribute(ml, "CARET")), c.caretAfter);
            // In the model pass this is the first time the widget gets the text, so the check
            // below also proves that the append reaches it.
            trovatest::pump();
            EXPECT_EQ(shown(ml), c.expect);
        }
    }
}

TEST_F(TextTest, ManyStoresReadBackTheLatestAndTheWidgetCatchesUp) {
    std::string last;
    for (int i = 0; i < 500; ++i) {
        last = "message " + std::to_string(i) + "\n";
        TrovaStoreAttribute(ml, "VALUE", last.c_str());
        // No events run between store and read, so the value cannot come from a widget that has
        // caught up. The assertion ends the test at the first mismatch instead of reporting up to
        // 500.
        ASSERT_EQ(str(TrovaGetAttribute(ml, "VALUE")), last);
    }
    trovatest::pump();
    EXPECT_EQ(shown(ml), last);
}

TEST_F(TextTest, WidgetCatchesUpWhenEventsAreProcessed) {
    TrovaStoreAttribute(ml, "VALUE", "first\n");
    // "first\n" has two lines, so the caret is clamped to 2,1 here, before the longer text
    // arrives.
    TrovaSetAttribute(ml, "CARET", "65535,65535");
    TrovaStoreAttribute(ml, "VALUE", "first\nsecond\n");
    EXPECT_NE(shown(ml), "first\nsecond\n") << "stores do not touch the widget";
    // No flush: only the event loop runs.
    EXPECT_TRUE(QTest::qWaitFor([&]() { return shown(ml) == "first\nsecond\n"; }, 2000));
    EXPECT_EQ(edit()->textCursor().blockNumber(), 1) << "caret kept at line 2, clamped when it was set";
}

TEST_F(TextTest, StoreCopiesTheCallersText) {
    char buf[16] = "first";
    TrovaStoreAttribute(ml, "VALUE", buf);
    // Overwrites the caller's buffer after the store; a model that kept only the pointer would
    // read "changed".
    std::strcpy(buf, "changed");
    EXPECT_EQ(str(TrovaGetAttribute(ml, "VALUE")), "first");
}

TEST_F(TextTest, HeldCaretStaysWhenTheValueIsReplaced) {
    TrovaStoreAttribute(ml, "VALUE", "one\ntwo\nthree\n");
    trovatest::pump();
    TrovaSetAttribute(ml, "CARET", "2,2");
    TrovaStoreAttribute(ml, "VALUE", "one\ntwo\nthree\nfour\n");
    EXPECT_EQ(str(TrovaGetAttribute(ml, "CARET")), "2,2");
    TrovaStoreAttribute(ml, "VALUE", "x");
    EXPECT_EQ(str(TrovaGetAttribute(ml, "CARET")), "1,2");
}

struct Bytes8Case {
    const char *bytes;
    const char *showsUtf8;
};

TEST_F(TextTest, ValidUtf8ShowsAsUtf8AndOtherBytesAsWindows1252) {
    // The literal is split before "C" because a hex escape takes every hex digit that follows, and
    // C is one. The "mix" row shows that the choice is made per sequence: its valid pair is kept
    // while the lone byte in the same text is converted.
    const Bytes8Case cases[] = {
        {"20\xB0" "C", "20\xC2\xB0" "C"},                 // 0xB0 alone: degree sign
        {"caf\xC3\xA9", "caf\xC3\xA9"},                   // valid UTF-8 stays
        {"\x80 \x93q\x94", "\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D"},  // euro, curly quotes
        {"mix \xC3\xA9 and \xE9", "mix \xC3\xA9 and \xC3\xA9"},
        {"\xC3(", "\xC3\x83("},                            // broken sequence: byte by byte
    };
    for (const Bytes8Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        TrovaStoreAttribute(ml, "VALUE", c.bytes);
        trovatest::pump();
        EXPECT_EQ(shown(ml), c.showsUtf8);
        // Conversion affects only what is shown. The original bytes come back even after the
        // widget has received the text.
        EXPECT_EQ(str(TrovaGetAttribute(ml, "VALUE")), c.bytes) << "unedited text reads back as set";
    }
    // A label given its text at creation follows the same rule.
    TrovaHandle *label = TrovaLabel("90\xB0");
    showInDialog(label);
    EXPECT_EQ(shown(label), "90\xC2\xB0");
}

TEST_F(TextTest, TypedTextComesBackAsUtf8) {
    TrovaStoreAttribute(ml, "VALUE", "");
    trovatest::pump();
    trovatest::type(ml, "x = \"\xC3\xA9\xC2\xB0\"");
    EXPECT_EQ(str(TrovaGetAttribute(ml, "VALUE")), "x = \"\xC3\xA9\xC2\xB0\"");
    // The typed text is eight characters in ten bytes, so the caret after it is at column 9.
    EXPECT_EQ(str(TrovaGetAttribute(ml, "CARET")), "1,9");
    trovatest::key(ml, Qt::Key_Return);
    trovatest::type(ml, "y");
    EXPECT_EQ(str(TrovaGetAttribute(ml, "VALUE")), "x = \"\xC3\xA9\xC2\xB0\"\ny");
    EXPECT_EQ(str(TrovaGetAttribute(ml, "CARET")), "2,2");
}

TEST_F(TextTest, AnEditKeepsTheLineEndsOfTheTextThatWasSet) {
    // Both texts end with a line break, so the caret goes to the empty third line and the typed
    // "x", Return and "y" are added after the old text.
    struct { const char *set, *after; } cases[] = {
        {"a\r\nb\r\n", "a\r\nb\r\nx\r\ny"},  // CR LF text: new lines get CR LF too
        {"a\nb\n", "a\nb\nx\ny"},            // LF text stays LF
    };
    for (auto &c : cases) {
        TrovaStoreAttribute(ml, "VALUE", c.set);
        trovatest::pump();
        TrovaSetAttribute(ml, "CARET", "65535,65535");
        trovatest::type(ml, "x");
        trovatest::key(ml, Qt::Key_Return);
        trovatest::type(ml, "y");
        EXPECT_EQ(str(TrovaGetAttribute(ml, "VALUE")), c.after) << c.set;
    }
}

TEST_F(TextTest, ReadOnlyPaneIgnoresTyping) {
    TrovaSetAttributes(ml, "READONLY=YES, BGCOLOR=\"224 224 224\", FONT=COURIER_NORMAL_12");
    // READONLY stops the keys, not the program: this store comes after it and must still take
    // effect.
    TrovaStoreAttribute(ml, "VALUE", "fixed");
    trovatest::pump();
    trovatest::type(ml, "zz");
    EXPECT_EQ(str(TrovaGetAttribute(ml, "VALUE")), "fixed");
    EXPECT_TRUE(edit()->isReadOnly());
    EXPECT_EQ(edit()->palette().color(QPalette::Base), QColor(224, 224, 224));
    EXPECT_TRUE(edit()->font().fixedPitch());
    EXPECT_EQ(edit()->font().pointSize(), 12);
}

// Derives from the base fixture directly, because the single-line tests create their own elements
// and need no ml.
class LineTextTest : public TrovaTest {};

TEST_F(LineTextTest, ValueCaretAppendAndMask) {
    TrovaHandle *t = TrovaText("do_nothing");
    showInDialog(t);
    TrovaSetAttribute(t, "VALUE", "print(1)");
    // No pump comes before this check: the single-line element shows a new value at once.
    EXPECT_EQ(shown(t), "print(1)");
    // Column 8 of "print(1)" lies between the 1 and the closing bracket, so the appended "+1"
    // gives "print(1+1)".
    TrovaSetAttribute(t, "CARET", "1,8");
    EXPECT_EQ(str(TrovaGetAttribute(t, "CARET")), "1,8");
    TrovaSetAttribute(t, "APPEND", "+1");
    EXPECT_EQ(str(TrovaGetAttribute(t, "VALUE")), "print(1+1)");
    TrovaSetAttribute(t, "VALUE", "");
    trovatest::type(t, "\xC3\xBC");
    EXPECT_EQ(str(TrovaGetAttribute(t, "VALUE")), "\xC3\xBC");

    TrovaHandle *num = TrovaText("do_nothing");
    showInDialog(num);
    TrovaSetAttributes(num, "SIZE=40, VALUE=1, MASK=#####");
    EXPECT_EQ(str(TrovaGetAttribute(num, "VALUE")), "1");
    // Typing goes on after the 1 already there: "a" is dropped, 2, 3, 4 and 5 fill the five mask
    // places, and 6 and 7 find no room.
    trovatest::type(num, "2a34567");
    EXPECT_EQ(str(TrovaGetAttribute(num, "VALUE")), "12345") << "digits only, at most five";
}


// A read-only listing (the debugger's source view) is walked with the keyboard:
// the caret moves and CARET reads where it went, while the text stays as it was.
struct WalkCase {
    int key;
    Qt::KeyboardModifiers mods;
    const char *expect;
};

TEST_F(TextTest, ReadOnlyTextTakesFocusAndItsCaretMovesWithTheKeys) {
    TrovaSetAttributes(ml, "READONLY=YES, SIZE=200x60");
    std::string listing;
    for (int i = 1; i <= 80; ++i) listing += "line " + std::to_string(i) + (i < 80 ? "\n" : "");
    TrovaStoreAttribute(ml, "VALUE", listing.c_str());
    TrovaSetAttribute(ml, "CARET", "1,1");
    trovatest::pump();
    TrovaSetFocus(ml);
    trovatest::pump();
    EXPECT_TRUE(trovatest::widget(ml)->hasFocus()) << "a read-only text still takes the focus";
    // Each row starts where the one before left the caret, so the order matters. The last row
    // returns to 1,1, where the paging check begins.
    const WalkCase walk[] = {
        {Qt::Key_Down, Qt::NoModifier, "2,1"},        {Qt::Key_Down, Qt::NoModifier, "3,1"},
        {Qt::Key_Right, Qt::NoModifier, "3,2"},       {Qt::Key_End, Qt::NoModifier, "3,7"},
        {Qt::Key_Home, Qt::NoModifier, "3,1"},        {Qt::Key_Up, Qt::NoModifier, "2,1"},
        {Qt::Key_End, Qt::ControlModifier, "80,8"},   {Qt::Key_Home, Qt::ControlModifier, "1,1"},
    };
    for (const WalkCase &w : walk) {
        trovatest::key(ml, w.key, w.mods);
        EXPECT_EQ(str(TrovaGetAttribute(ml, "CARET")), w.expect) << "after key " << std::hex << w.key;
    }
    trovatest::key(ml, Qt::Key_PageDown);
    int line = 0, col = 0;
    // How many lines make a page depends on the font and the widget's height, so only a lower
    // bound is checked. An unreadable value leaves line at 0 and fails it.
    std::sscanf(TrovaGetAttribute(ml, "CARET"), "%d,%d", &line, &col);
    EXPECT_GT(line, 3) << "PgDn moves down by a page";
    trovatest::key(ml, Qt::Key_PageUp);
    EXPECT_EQ(str(TrovaGetAttribute(ml, "CARET")), "1,1");
    trovatest::type(ml, "zz");
    trovatest::key(ml, Qt::Key_Return);
    EXPECT_EQ(str(TrovaGetAttribute(ml, "VALUE")), listing) << "keys still edit nothing";
    // Storing the listing again keeps the caret line a user walked to.
    trovatest::key(ml, Qt::Key_Down);
    TrovaStoreAttribute(ml, "VALUE", listing.c_str());
    EXPECT_EQ(str(TrovaGetAttribute(ml, "CARET")), "2,1");
    TrovaSetAttribute(ml, "READONLY", "NO");
    trovatest::type(ml, "x");
    EXPECT_EQ(std::string(TrovaGetAttribute(ml, "VALUE")).substr(0, 12), "line 1\nxline") << "editable again";
}

// The debugger's way: walk a read-only listing to a line, then Ctrl+B on the
// window reads the caret line there.
std::string caretAtKey;
// Copies the value into a string of its own, so the test can compare it after the key has been
// handled.
int readCaretOfFocus(TrovaHandle *self) {
    caretAtKey = TrovaGetAttribute(self, "CARET");
    return TROVA_DEFAULT;
}

TEST_F(TextTest, ControlKeyOnTheWindowReadsTheCaretAWalkLeftInAListing) {
    TrovaSetFunction("ttCaretAtKey", readCaretOfFocus);
    TrovaSetAttribute(ml, "READONLY", "YES");
    // The action is set two parents above ml while ml has the focus, so the key must find its way
    // up from the focused element.
    TrovaSetAttribute(TrovaGetParent(TrovaGetParent(ml)), "K_cB", "ttCaretAtKey");
    TrovaStoreAttribute(ml, "VALUE", "001: | a = 1\n002: | b = 2\n003: | c = 3\n");
    TrovaSetfAttribute(ml, "CARET", "%d,7", 1);
    // The selection ends at the caret, 1,7. Two Down keys then keep column 7 and lead to 3,7, not
    // to a line start.
    TrovaSetfAttribute(ml, "SELECTION", "%d,1:%d,7", 1, 1);
    TrovaSetFocus(ml);
    trovatest::pump();
    trovatest::key(ml, Qt::Key_Down);
    trovatest::key(ml, Qt::Key_Down);
    trovatest::key(ml, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(caretAtKey, "3,7");
    // Takes the name out again so that the callback does not stay registered after this test.
    TrovaSetFunction("ttCaretAtKey", nullptr);
}

}  // namespace
