// A multi-line text keeps the bytes it was given where the user did not
// edit: 8-bit characters, each line's own line end; what the user types comes
// back in a form the toolkit's 8-bit rule reads as the same characters.
#include "trova_fixture.h"

#include <QTest>

namespace {

struct BytesCase {
    const char *name;
    const char *set;
    const char *caret;
    int backspaces;
    int deletes;
    const char *typed;  // UTF-8; LF is Enter
    const char *expect;
};

void PrintTo(const BytesCase &c, std::ostream *os) { *os << c.name; }

const BytesCase bytesCases[] = {
    {"EightBitBytesBesideAnEditStay", "s = \"caf\xE9\"\n-- \x93quoted\x94\n", "2,1", 0, 0, "x",
     "s = \"caf\xE9\"\nx-- \x93quoted\x94\n"},
    {"EightBitBytesOnTheEditedLineStay", "\xE9\x81 \x93q\x94", "1,3", 0, 0, "+",
     "\xE9\x81+ \x93q\x94"},
    {"LoneLfInACrLfTextStays", "a\r\nb\nc\r\n", "3,2", 0, 0, "\ny", "a\r\nb\nc\r\ny\r\n"},
    {"NewLineInAnLfTextIsLf", "a\nb\r\nc\n", "1,2", 0, 0, "\nz", "a\nz\nb\r\nc\n"},
    {"DeletedLineEndTakesOnlyItsOwnBytes", "one\r\ntwo\nthree\r\n", "1,4", 0, 1, "", "onetwo\nthree\r\n"},
    {"TypedCharacterIsUtf8BesideEightBitOnes", "\xE9t\xE9\n", "1,4", 0, 0, "\xC3\xA9", "\xE9t\xE9\xC3\xA9\n"},
    {"CharacterBeyondSixteenBitsTyped", "a\xF0\x9F\x98\x80" "b", "1,4", 0, 0, "c", "a\xF0\x9F\x98\x80" "cb"},
    {"CharacterBeyondSixteenBitsDeleted", "a\xF0\x9F\x98\x80" "b\xE9", "1,4", 1, 0, "", "ab\xE9"},
    // Without the X the three bytes would read as one UTF-8 character the
    // widget does not show: the line is written as the widget shows it.
    {"BytesThatWouldJoinAreWrittenAsShown", "\xE9X\x81\x93 end\n\xE9", "1,2", 0, 1, "",
     "\xC3\xA9\xC2\x81\xE2\x80\x9C end\n\xE9"},
    {"TypedAtTheStartKeepsTheRest", "k\xE9y = 1\r\nv = 2\n", "1,1", 0, 0, "K", "Kk\xE9y = 1\r\nv = 2\n"},
};

class BytesTest : public TrovaTest, public ::testing::WithParamInterface<BytesCase> {};

TEST_P(BytesTest, EditKeepsTheBytesNobodyEdited) {
    const BytesCase &c = GetParam();
    TrovaHandle *ml = TrovaMultiLine(nullptr);
    showInDialog(ml);
    TrovaStoreAttribute(ml, "VALUE", c.set);
    TrovaSetAttribute(ml, "CARET", c.caret);
    trovatest::pump();
    for (int i = 0; i < c.backspaces; ++i) trovatest::key(ml, Qt::Key_Backspace);
    for (int i = 0; i < c.deletes; ++i) trovatest::key(ml, Qt::Key_Delete);
    trovatest::type(ml, c.typed);
    std::string value = str(TrovaGetAttribute(ml, "VALUE"));
    EXPECT_EQ(value, c.expect);
    // Read back by the 8-bit rule, the bytes show what the user sees.
    TrovaHandle *again = TrovaMultiLine(nullptr);
    showInDialog(again);
    TrovaStoreAttribute(again, "VALUE", value.c_str());
    trovatest::pump();
    EXPECT_EQ(shown(again), shown(ml));
}

INSTANTIATE_TEST_SUITE_P(RoundTrips, BytesTest, ::testing::ValuesIn(bytesCases),
                         [](const ::testing::TestParamInfo<BytesCase> &i) { return std::string(i.param.name); });

class BytesUndoTest : public TrovaTest {};

TEST_F(BytesUndoTest, UndoingEveryEditBringsTheSetBytesBack) {
    const char *set = "-- \x93" "caf\xE9\x94\r\nx = 1\ny = 2\r\n";
    TrovaHandle *ml = TrovaMultiLine(nullptr);
    showInDialog(ml);
    TrovaStoreAttribute(ml, "VALUE", set);
    TrovaSetAttribute(ml, "CARET", "2,6");
    trovatest::pump();
    trovatest::type(ml, "0\nz = 3");
    EXPECT_EQ(str(TrovaGetAttribute(ml, "VALUE")), "-- \x93" "caf\xE9\x94\r\nx = 10\r\nz = 3\ny = 2\r\n");
    for (int i = 0; i < 10; ++i) trovatest::key(ml, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(str(TrovaGetAttribute(ml, "VALUE")), set);
}

// Deleting a character or a line end that typing would not give back, then
// undoing, restores its own bytes; so does pasting a cut text back.
TEST_F(BytesUndoTest, UndoneDeletionAndPastedCutGiveTheirOwnBytesBack) {
    const char *set = "a\xE9" "b\r\nc\nd\r\n";
    TrovaHandle *ml = TrovaMultiLine(nullptr);
    showInDialog(ml);
    TrovaStoreAttribute(ml, "VALUE", set);
    trovatest::pump();
    struct { const char *caret; int key; Qt::KeyboardModifiers mods; const char *after; } steps[] = {
        {"1,2", Qt::Key_Delete, Qt::NoModifier, "ab\r\nc\nd\r\n"},     // the 8-bit character
        {"2,2", Qt::Key_Delete, Qt::NoModifier, "a\xE9" "b\r\ncd\r\n"},  // the lone LF
        {"2,1", Qt::Key_Backspace, Qt::NoModifier, "a\xE9" "bc\nd\r\n"},  // a CR LF
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.caret);
        TrovaSetAttribute(ml, "CARET", s.caret);
        trovatest::key(ml, s.key, s.mods);
        EXPECT_EQ(str(TrovaGetAttribute(ml, "VALUE")), s.after);
        trovatest::key(ml, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(str(TrovaGetAttribute(ml, "VALUE")), set);
    }
    // Cut the first two lines, paste them at the end.
    TrovaSetAttribute(ml, "SELECTION", "1,1:3,1");
    trovatest::key(ml, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(str(TrovaGetAttribute(ml, "VALUE")), "d\r\n");
    TrovaSetAttribute(ml, "CARET", "65535,65535");
    trovatest::key(ml, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(str(TrovaGetAttribute(ml, "VALUE")), "d\r\na\xE9" "b\r\nc\n");
}

// A large text: an edit near its end costs one line's walk, and the bytes
// before and after stay as they were.
TEST_F(BytesUndoTest, EditInALargeTextTouchesOnlyItsLine) {
    std::string text;
    for (int i = 1; i <= 5000; ++i) text += "line " + std::to_string(i) + " \xE9\r\n";
    TrovaHandle *ml = TrovaMultiLine(nullptr);
    showInDialog(ml);
    TrovaStoreAttribute(ml, "VALUE", text.c_str());
    TrovaSetAttribute(ml, "CARET", "4999,1");
    trovatest::pump();
    trovatest::type(ml, "#");
    std::string expect = text;
    expect.insert(expect.find("line 4999 "), "#");
    EXPECT_EQ(str(TrovaGetAttribute(ml, "VALUE")), expect);
}

}  // namespace
