// Lua 3.2 syntax highlighting of a multi-line text (SYNTAX=LUA): reserved
// words, quoted strings and their escapes, long strings [[...]] with their
// nesting, comments, numerals, upvalues (%name) and $ directive lines. With
// SYNTAXGUTTER=YES each line may start with a listing gutter ("012:B| ")
// that is drawn quieter and not read as code.
//
// Incremental: each line ends in a block state that says what is still
// open at its end (the long string's nesting depth, or a quoted string
// continued by a backslash before the line end), so an edit rehighlights its
// own line and the following ones only while their starting state changes.
#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTextDocument>

#include <array>

#include "element.h"

namespace trova {
namespace {

bool nameStart(QChar c) { return c == QLatin1Char('_') || (c.unicode() < 0x80 && c.isLetter()); }
bool nameChar(QChar c) { return nameStart(c) || (c.unicode() < 0x80 && c.isDigit()); }
bool digit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

bool reserved(QStringView w) {
    static const std::array<const char16_t *, 15> words = {u"and", u"do",   u"else",  u"elseif", u"end",
                                                          u"function", u"if", u"local", u"nil",    u"not",
                                                          u"or",  u"repeat", u"return", u"then",  u"until"};
    if (w == u"while") return true;
    for (const char16_t *k : words)
        if (w == QStringView(k)) return true;
    return false;
}

// Block state: the long string's depth in the low 16 bits; a quoted string
// still open at the line end (its last character a backslash) above them.
const int quoteShift = 16;
int encodeState(int depth, QChar quote) {
    int q = quote == QLatin1Char('"') ? 1 : quote == QLatin1Char('\'') ? 2 : 0;
    return depth | (q << quoteShift);
}
void decodeState(int state, int *depth, QChar *quote) {
    if (state < 0) state = 0;
    *depth = state & 0xFFFF;
    int q = state >> quoteShift;
    *quote = q == 1 ? QLatin1Char('"') : q == 2 ? QLatin1Char('\'') : QChar();
}

QTextCharFormat coloured(const char *color, bool bold = false, bool italic = false) {
    QTextCharFormat f;
    f.setForeground(QColor(color));
    if (bold) f.setFontWeight(QFont::Bold);
    if (italic) f.setFontItalic(true);
    return f;
}

class LuaHighlighter : public QSyntaxHighlighter {
public:
    explicit LuaHighlighter(QTextDocument *doc) : QSyntaxHighlighter(doc) {}

    void setGutter(bool on) {
        if (gutter_ == on) return;
        gutter_ = on;
        rehighlight();
    }

protected:
    void highlightBlock(const QString &text) override {
        int depth;
        QChar quote;
        decodeState(previousBlockState(), &depth, &quote);
        const int n = static_cast<int>(text.size());
        int i = gutter_ ? gutterLength(text) : 0;
        if (i > 0) setFormat(0, i, gutterFormat);
        // A line starting with $ is a directive, inside strings too.
        if (i < n && text[i] == QLatin1Char('$')) {
            setFormat(i, n - i, directiveFormat);
            setCurrentBlockState(encodeState(depth, quote));
            return;
        }
        // A chunk's first line starting with # is skipped (#! scripts).
        if (currentBlock().blockNumber() == 0 && i < n && text[i] == QLatin1Char('#')) {
            setFormat(i, n - i, commentFormat);
            setCurrentBlockState(0);
            return;
        }
        while (i < n) {
            if (depth > 0) { i = longString(text, i, &depth); continue; }
            if (!quote.isNull()) { i = quoted(text, i, &quote); continue; }
            QChar c = text[i], next = i + 1 < n ? text[i + 1] : QChar();
            if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
                setFormat(i, n - i, commentFormat);
                break;
            }
            if (c == QLatin1Char('[') && next == QLatin1Char('[')) {
                setFormat(i, 2, stringFormat);
                depth = 1;
                i += 2;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                setFormat(i, 1, stringFormat);
                quote = c;
                ++i;
            } else if (digit(c) || (c == QLatin1Char('.') && digit(next))) {
                i = numeral(text, i);
            } else if (nameStart(c)) {
                int start = i;
                while (i < n && nameChar(text[i])) ++i;
                if (reserved(QStringView(text).mid(start, i - start))) setFormat(start, i - start, keywordFormat);
            } else if (c == QLatin1Char('%') && nameStart(next)) {
                int start = i++;
                while (i < n && nameChar(text[i])) ++i;
                setFormat(start, i - start, upvalueFormat);
            } else {
                ++i;
            }
        }
        setCurrentBlockState(encodeState(depth, quote));
    }

private:
    // "012:B| ": digits, a colon, one mark character, a bar and a blank.
    static int gutterLength(const QString &text) {
        int i = 0, n = static_cast<int>(text.size());
        while (i < n && digit(text[i])) ++i;
        if (i == 0 || i + 2 >= n || text[i] != QLatin1Char(':') || text[i + 2] != QLatin1Char('|')) return 0;
        i += 3;
        if (i < n && text[i] == QLatin1Char(' ')) ++i;
        return i;
    }

    // Inside a long string at i: up to its matching ]] or the line end.
    int longString(const QString &text, int i, int *depth) {
        int start = i, n = static_cast<int>(text.size());
        while (i < n && *depth > 0) {
            if (i + 1 < n && text[i] == QLatin1Char('[') && text[i + 1] == QLatin1Char('[')) { ++*depth; i += 2; }
            else if (i + 1 < n && text[i] == QLatin1Char(']') && text[i + 1] == QLatin1Char(']')) { --*depth; i += 2; }
            else ++i;
        }
        setFormat(start, i - start, stringFormat);
        return i;
    }

    // Inside a quoted string at i: up to its closing quote, or the line end,
    // where it stays open only after a backslash (an escaped newline).
    int quoted(const QString &text, int i, QChar *quote) {
        int start = i, n = static_cast<int>(text.size());
        while (i < n) {
            QChar c = text[i];
            if (c == QLatin1Char('\\')) {
                setFormat(start, i - start, stringFormat);
                int e = i + 1;
                if (e >= n) {  // a newline escaped: the string goes on
                    setFormat(i, 1, escapeFormat);
                    return n;
                }
                if (digit(text[e])) {
                    for (int k = 0; k < 3 && e < n && digit(text[e]); ++k) ++e;
                } else {
                    ++e;
                }
                setFormat(i, e - i, escapeFormat);
                i = start = e;
                continue;
            }
            ++i;
            if (c == *quote) {
                setFormat(start, i - start, stringFormat);
                *quote = QChar();
                return i;
            }
        }
        setFormat(start, i - start, stringFormat);
        *quote = QChar();  // unfinished: it ends with its line
        return n;
    }

    // Digits, a fraction and an exponent: 3, .5, 5., 314.16e-2.
    int numeral(const QString &text, int i) {
        int start = i, n = static_cast<int>(text.size());
        while (i < n && digit(text[i])) ++i;
        if (i < n && text[i] == QLatin1Char('.') && !(i + 1 < n && text[i + 1] == QLatin1Char('.'))) {
            ++i;
            while (i < n && digit(text[i])) ++i;
        }
        if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
            int e = i + 1;
            if (e < n && (text[e] == QLatin1Char('+') || text[e] == QLatin1Char('-'))) ++e;
            if (e < n && digit(text[e])) {
                while (e < n && digit(text[e])) ++e;
                i = e;
            }
        }
        setFormat(start, i - start, numberFormat);
        return i;
    }

    bool gutter_ = false;
    const QTextCharFormat keywordFormat = coloured("#1f3f9f", true);
    const QTextCharFormat stringFormat = coloured("#2a7a2a");
    const QTextCharFormat escapeFormat = coloured("#0f5f4f", true);
    const QTextCharFormat commentFormat = coloured("#7a7a62", false, true);
    const QTextCharFormat numberFormat = coloured("#a8501a");
    const QTextCharFormat upvalueFormat = coloured("#8a2a8a", true);
    const QTextCharFormat directiveFormat = coloured("#9a1f1f");
    const QTextCharFormat gutterFormat = coloured("#a0a0a0");
};

LuaHighlighter *highlighterOf(TrovaHandle *h) {
    return static_cast<LuaHighlighter *>(h->text->highlighter.data());
}

}  // namespace

void setSyntax(TrovaHandle *h, const char *language) {
    auto *e = qobject_cast<QPlainTextEdit *>(h->widget.data());
    if (!e) return;
    LuaHighlighter *current = highlighterOf(h);
    bool lua = language && QString::fromUtf8(language).compare(QLatin1String("LUA"), Qt::CaseInsensitive) == 0;
    if (lua == (current != nullptr)) return;
    if (!lua) {
        delete current;  // its formats go with it
        return;
    }
    InternalChange quiet(h);
    auto *hl = new LuaHighlighter(e->document());
    h->text->highlighter = hl;
    hl->setGutter(yes(storedValue(h, "SYNTAXGUTTER")));
}

void setSyntaxGutter(TrovaHandle *h, bool on) {
    if (LuaHighlighter *hl = highlighterOf(h)) {
        InternalChange quiet(h);
        hl->setGutter(on);
    }
}

}  // namespace trova
