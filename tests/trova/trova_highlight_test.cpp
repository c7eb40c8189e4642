// Lua highlighting of a multi-line text (SYNTAX=LUA), the listing gutter
// (SYNTAXGUTTER) and the line-number margin (LINENUMBERS), on real widgets.
#include "trova_fixture.h"

#include <QImage>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// Shows one multi-line element with Lua highlighting in a dialog, then reads back the formats laid
// over its text. The tests compare colours with one another instead of with fixed values, so a
// change of palette does not break them.
class HighlightTest : public TrovaTest {
protected:
    TrovaHandle *ml = nullptr;
    void SetUp() override {
        // The base must run first: it opens the toolkit, and no element may be created before
        // that.
        TrovaTest::SetUp();
        ml = TrovaMultiLine(nullptr);
        // The dialog is what gets handed to own(); ml is just its child and is not registered for
        // destruction separately.
        showInDialog(ml);
        TrovaSetAttribute(ml, "SYNTAX", "LUA");
    }
    QPlainTextEdit *edit() { return qobject_cast<QPlainTextEdit *>(trovatest::widget(ml)); }
    // Storing alone is not enough: the pump lets the widget take up the text and its formats
    // before at() reads the layout.
    void set(const char *text) {
        TrovaStoreAttribute(ml, "VALUE", text);
        trovatest::pump();
    }
    // The format the highlighter gave the character at (line, col), both from 1.
    QTextCharFormat at(int line, int col) {
        QTextBlock b = edit()->document()->findBlockByNumber(line - 1);
        // The formats sit in the block's layout as half-open ranges. For "while" at the start of a
        // line, start is 0 and length 5, so columns 1 to 5 match and column 6 does not.
        for (const QTextLayout::FormatRange &r : b.layout()->formats())
            if (col - 1 >= r.start && col - 1 < r.start + r.length) return r.format;
        return QTextCharFormat();
    }
    // An unformatted character has a default brush, whose colour is black. A colour by itself
    // therefore cannot tell plain text from text formatted in black; use plain() for that.
    QColor colour(int line, int col) { return at(line, col).foreground().color(); }
    // Strict on purpose: a bold or italic property alone, without a colour, already makes a
    // character not plain.
    bool plain(int line, int col) { return at(line, col) == QTextCharFormat(); }
};

TEST_F(HighlightTest, ReservedWordsAreMarkedAndOtherNamesAreNot) {
    set("while x do local for = nil end\nfunction f() return %up end");
    // The colour of "while" is the reference for the other reserved words on both lines.
    QColor keyword = colour(1, 1);
    EXPECT_TRUE(at(1, 1).fontWeight() == QFont::Bold) << "while";
    for (int col : {9, 12, 24, 28}) EXPECT_EQ(colour(1, col), keyword) << "do, local, nil, end at " << col;
    EXPECT_EQ(colour(2, 1), keyword) << "function";
    EXPECT_EQ(colour(2, 14), keyword) << "return";
    EXPECT_TRUE(plain(1, 7)) << "x";
    EXPECT_TRUE(plain(1, 18)) << "for is an ordinary name in Lua 3.2";
    EXPECT_TRUE(plain(2, 10)) << "f";
    EXPECT_NE(colour(2, 21), keyword) << "%up is an upvalue";
    EXPECT_FALSE(plain(2, 21));
    // In the second line % is column 21 and "up" is 22 and 23, so the last letter is compared with
    // the sign.
    EXPECT_EQ(colour(2, 21), colour(2, 23)) << "the % and its name";
}

TEST_F(HighlightTest, StringsEscapesAndNumerals) {
    set("s = \"a\\n\\\"b\\065\" .. 'c' .. 3.5e-2 .. x2");
    // Columns count the characters after C++ has read its own escapes: the opening quote is 5, a
    // is 6, \n is 7 and 8, \" is 9 and 10, b is 11, \065 is 12 to 15 and the closing quote is 16.
    QColor string = colour(1, 5);
    EXPECT_EQ(colour(1, 6), string) << "a";
    EXPECT_NE(colour(1, 7), string) << "the escape \\n";
    EXPECT_EQ(colour(1, 7), colour(1, 8));
    EXPECT_EQ(colour(1, 9), colour(1, 7)) << "\\\" is an escape, not the end";
    EXPECT_EQ(colour(1, 11), string) << "b";
    EXPECT_EQ(colour(1, 12), colour(1, 15)) << "\\065: up to three digits";
    EXPECT_EQ(colour(1, 16), string) << "the closing quote";
    EXPECT_TRUE(plain(1, 18)) << "..";
    EXPECT_EQ(colour(1, 21), string) << "'c'";
    // The numeral 3.5e-2 fills columns 28 to 33, so comparing its first and last characters shows
    // that the dot, the e and the minus sign did not split it.
    QColor number = colour(1, 28);
    EXPECT_NE(number, string);
    EXPECT_EQ(colour(1, 33), number) << "the exponent belongs to the numeral";
    EXPECT_TRUE(plain(1, 38)) << "x2 is a name";
}

TEST_F(HighlightTest, NestedLongStringSpansLinesUntilItsMatchingBrackets) {
    set("a = [[one [[two]]\nstill [[x]] inside\nend]] x = 1\nlocal y");
    QColor string = colour(1, 5);
    EXPECT_EQ(colour(1, 15), string) << "two, nested";
    EXPECT_EQ(colour(2, 1), string) << "the inner ]] closed only the inner level";
    EXPECT_EQ(colour(2, 14), string) << "inside, after a second nested pair";
    EXPECT_EQ(colour(3, 1), string) << "end, inside the string";
    EXPECT_EQ(colour(3, 5), string) << "the closing ]]";
    EXPECT_TRUE(plain(3, 8)) << "x after the string";
    EXPECT_FALSE(plain(4, 1)) << "local: code again";
    EXPECT_NE(colour(4, 1), string);

    // Typing the closing brackets earlier rehighlights the lines after it.
    TrovaSetAttribute(ml, "CARET", "1,18");
    trovatest::type(ml, "]]");
    trovatest::pump();
    EXPECT_TRUE(plain(2, 1)) << "still: a name now";
    EXPECT_TRUE(plain(2, 14)) << "inside: a name too";
    EXPECT_NE(colour(3, 1), string) << "end: a reserved word now";
}

TEST_F(HighlightTest, CommentsEndWithTheirLineAndOpenNoLongString) {
    set("x = 1 -- note [[ not a string\ny = 2\n-- one\n-- two\nz");
    // If the [[ in columns 15 and 16 opened a string, y on the next line would not be plain.
    QColor comment = colour(1, 7);
    EXPECT_TRUE(at(1, 7).fontItalic());
    EXPECT_EQ(colour(1, 16), comment) << "[[ inside the comment";
    EXPECT_TRUE(plain(2, 1)) << "y: the comment ended with its line";
    EXPECT_EQ(colour(3, 4), comment);
    EXPECT_EQ(colour(4, 4), comment) << "a comment on each line of a run of them";
    EXPECT_TRUE(plain(5, 1));
}

TEST_F(HighlightTest, EscapedNewlineContinuesAStringAndDirectivesKeepTheirLine) {
    set("#!/usr/bin/lua\ns = \"one\\\ntwo\" t = 1\n$debug\nu = [[\n$if x\nv]]");
    EXPECT_FALSE(plain(1, 3)) << "the #! line is skipped as a comment";
    QColor string = colour(2, 5);
    EXPECT_EQ(colour(3, 1), string) << "two: after the escaped newline";
    EXPECT_TRUE(plain(3, 6)) << "t: after the string";
    QColor directive = colour(4, 1);
    EXPECT_NE(directive, string);
    EXPECT_EQ(colour(4, 6), directive);
    EXPECT_EQ(colour(6, 2), directive) << "a directive inside a long string";
    EXPECT_EQ(colour(7, 1), string) << "and the long string goes on after it";
}

TEST_F(HighlightTest, GutterIsQuieterAndNotReadAsCode) {
    TrovaSetAttribute(ml, "SYNTAXGUTTER", "YES");
    set("001: | if x then\n002:B| return \"s\"\n1000: | end");
    // The gutter's width varies: the bar is column 6 after three digits and column 7 after four,
    // so code starts at column 8 or 9.
    QColor gutter = colour(1, 1);
    EXPECT_FALSE(plain(1, 1));
    EXPECT_EQ(colour(1, 6), gutter) << "the bar";
    EXPECT_EQ(colour(2, 5), gutter) << "the breakpoint mark";
    EXPECT_EQ(colour(3, 1), gutter) << "four digits";
    QColor keyword = colour(1, 8);
    EXPECT_NE(keyword, gutter);
    EXPECT_EQ(colour(2, 8), keyword) << "return after the gutter";
    EXPECT_EQ(colour(3, 9), keyword) << "end";
    // The gutter stays part of the stored text; the option changes formats only.
    EXPECT_EQ(str(TrovaGetAttribute(ml, "VALUE")), "001: | if x then\n002:B| return \"s\"\n1000: | end");
    // Without the gutter option, 001 is a numeral.
    TrovaSetAttribute(ml, "SYNTAXGUTTER", "NO");
    trovatest::pump();
    EXPECT_NE(colour(1, 1), gutter);
}

TEST_F(HighlightTest, SyntaxOffLeavesThePlainText) {
    set("while 1 do end");
    // Fatal, because the plain check after switching off would prove nothing if the word had not
    // been marked before.
    ASSERT_FALSE(plain(1, 1));
    TrovaSetAttribute(ml, "SYNTAX", "NO");
    trovatest::pump();
    EXPECT_TRUE(plain(1, 1));
    TrovaHandle *other = TrovaMultiLine(nullptr);
    showInDialog(other);
    TrovaStoreAttribute(other, "VALUE", "while 1 do end");
    trovatest::pump();
    QTextBlock b = qobject_cast<QPlainTextEdit *>(trovatest::widget(other))->document()->firstBlock();
    // Looks for the absence of any range, which is stricter than finding one character plain.
    EXPECT_TRUE(b.layout()->formats().isEmpty()) << "no highlighting unless asked for";
}

TEST_F(HighlightTest, LineNumberMarginIsDrawnBesideTheTextNotInIt) {
    std::string text;
    for (int i = 1; i <= 50; ++i) text += "x = " + std::to_string(i) + "\n";
    set(text.c_str());
    // The margin shows as the text's viewport moved to the right.
    const int base = edit()->viewport()->geometry().left();
    // Measured against the viewport's left edge before the margin was turned on, so the widget's
    // own frame does not count.
    auto marginWidth = [&] { return edit()->viewport()->geometry().left() - base; };
    TrovaSetAttribute(ml, "LINENUMBERS", "YES");
    trovatest::pump();
    int narrow = marginWidth();
    EXPECT_GT(narrow, 0);
    EXPECT_EQ(str(TrovaGetAttribute(ml, "VALUE")), text) << "the numbers are not part of the text";
    // Numbers are drawn: the margin is not one flat colour.
    QWidget *margin = nullptr;
    // The margin has no handle of its own, so it is recognised by its geometry: a visible direct
    // child, other than the viewport, exactly as wide as the viewport's shift.
    for (QWidget *c : edit()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (c != edit()->viewport() && c->isVisible() && c->geometry().width() == narrow) margin = c;
    ASSERT_NE(margin, nullptr);
    QImage image = margin->grab().toImage();
    // The corner pixel stands for the background; one pixel that differs from it is enough to show
    // that something was painted.
    QRgb first = image.pixel(0, 0);
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; ++y)
        for (int x = 0; x < image.width() && !drawn; ++x) drawn = image.pixel(x, y) != first;
    EXPECT_TRUE(drawn);
    // Ten thousand lines need a wider margin than fifty.
    std::string many;
    // Line numbers grow from two digits to five here, so a margin of fixed width would fail.
    for (int i = 1; i <= 10000; ++i) many += "y\n";
    set(many.c_str());
    EXPECT_GT(marginWidth(), narrow);
    TrovaSetAttribute(ml, "LINENUMBERS", "NO");
    // There is no pump before this check: the viewport must be back in place as soon as the
    // attribute is set.
    EXPECT_EQ(marginWidth(), 0);
}

}  // namespace
