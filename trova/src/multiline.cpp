// Multi-line text: the byte string is the model and the widget catches up when
// events are next processed, so rewriting a large text many times is cheap.
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cstdio>
#include <cstring>

#include "element.h"

namespace trova {
namespace {

QPlainTextEdit *editOf(TrovaHandle *h) { return qobject_cast<QPlainTextEdit *>(h->widget.data()); }

// Number of LF bytes in p[0..n): sixteen bytes at a time where SSE2 exists,
// else eight; large texts are counted at every store, so this must be quick.
size_t countNewlines(const char *p, size_t n) {
    size_t count = 0, i = 0;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    while (i + 16 <= n) {
        __m128i acc = _mm_setzero_si128();
        // Each lane counts down by one per LF; 255 rounds cannot wrap it.
        for (int round = 0; round < 255 && i + 16 <= n; ++round, i += 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(v, lf));
        }
        __m128i sums = _mm_sad_epu8(acc, _mm_setzero_si128());
        count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
    }
#else
    const uint64_t ones = 0x0101010101010101ULL, low7 = 0x7F7F7F7F7F7F7F7FULL, lfs = ones * '\n';
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        uint64_t x = w ^ lfs;  // zero bytes where p had LF
        uint64_t zero = ~(((x & low7) + low7) | x | low7);
        count += static_cast<size_t>(((zero >> 7) * ones) >> 56);  // one flag bit per LF byte
    }
#endif
    for (; i < n; ++i) count += p[i] == '\n';
    return count;
}

// Start of line `line` (from 1) in s; the last line when s has fewer.
// Lines are found from the nearer end of the text, so that the first and the
// last lines of a large text cost a few scans, not one per line.
size_t lineStart(const std::string &s, int line, long total) {
    if (line <= 1) return 0;
    if (line >= total) {
        const void *nl = memrchr(s.data(), '\n', s.size());
        return nl ? static_cast<size_t>(static_cast<const char *>(nl) - s.data()) + 1 : 0;
    }
    if (line - 1 <= total - line) {
        size_t pos = 0;
        for (int l = 1; l < line; ++l)
            pos = static_cast<size_t>(static_cast<const char *>(std::memchr(s.data() + pos, '\n', s.size() - pos)) - s.data()) + 1;
        return pos;
    }
    size_t end = s.size();  // the newline ending line `line` lies before end
    for (long l = total; l > line; --l)
        end = static_cast<size_t>(static_cast<const char *>(memrchr(s.data(), '\n', end)) - s.data());
    const void *nl = memrchr(s.data(), '\n', end);
    return nl ? static_cast<size_t>(static_cast<const char *>(nl) - s.data()) + 1 : 0;
}

// Byte offset of (line, col) in s, both from 1, clamped to the text.
size_t columnWalk(const std::string &s, size_t pos, int col, int *reached) {
    int c = 1;
    while (c < col && pos < s.size() && s[pos] != '\n') {
        size_t len;
        int units = charUnits(s, pos, &len);
        if (units == 0 && pos + 1 < s.size() && s[pos + 1] == '\n') break;
        c += units;
        pos += len;
    }
    if (reached) *reached = c;
    return pos;
}

long lineCount(const std::string &s) { return 1 + static_cast<long>(countNewlines(s.data(), s.size())); }

}  // namespace

size_t textOffset(const std::string &s, int line, int col) {
    return columnWalk(s, lineStart(s, line, lineCount(s)), col, nullptr);
}

namespace {
size_t offsetOf(const std::string &s, int line, int col) { return textOffset(s, line, col); }

// Line and column (from 1) of byte offset pos in s.
void lineColOf(const std::string &s, size_t pos, int *line, int *col) {
    pos = std::min(pos, s.size());
    *line = 1 + static_cast<int>(countNewlines(s.data(), pos));
    const void *nl = memrchr(s.data(), '\n', pos);
    size_t start = nl ? static_cast<size_t>(static_cast<const char *>(nl) - s.data()) + 1 : 0;
    int c = 1;
    for (size_t i = start; i < pos;) {
        size_t len;
        c += charUnits(s, i, &len);
        i += len;
    }
    *col = c;
}

// (line, col) moved to the nearest position inside s.
void clampPos(const std::string &s, int *line, int *col) {
    long total = lineCount(s);
    *line = static_cast<int>(std::max(1L, std::min<long>(*line, total)));
    columnWalk(s, lineStart(s, *line, total), std::max(1, *col), col);
}

bool parsePos(const char *v, int *line, int *col) {
    if (!v) return false;
    int n = std::sscanf(v, "%d,%d", line, col);
    if (n < 1) return false;
    if (n == 1) *col = 1;
    return true;
}

int qtPosition(QPlainTextEdit *e, int line, int col) {
    QTextDocument *doc = e->document();
    int b = std::max(0, std::min(line - 1, doc->blockCount() - 1));
    QTextBlock block = doc->findBlockByNumber(b);
    int c = std::max(0, std::min(col - 1, block.length() - 1));
    return block.position() + c;
}

void qtLineCol(QPlainTextEdit *e, int pos, int *line, int *col) {
    QTextBlock block = e->document()->findBlock(pos);
    *line = block.blockNumber() + 1;
    *col = pos - block.position() + 1;
}

// A text stored again and again refreshes its widget at most every
// minSyncIntervalMs, and never spends more than a quarter of the time on it.
const long long minSyncIntervalMs = 20;

void scheduleSync(TrovaHandle *h) {
    TextModel &m = *h->text;
    if (m.syncPosted || !h->widget) return;
    m.syncPosted = true;
    long long interval = std::max(minSyncIntervalMs, 4 * m.syncCostMs);
    long long delay = std::max(0LL, m.lastSyncMs + interval - monotonicMs());
    QTimer::singleShot(static_cast<int>(delay), h->widget.data(), [h]() {
        if (!isAlive(h)) return;
        h->text->syncPosted = false;
        try {
            mlSync(h);
        } catch (const std::exception &x) {
            reportEscaped("text display", x.what());
        }
    });
}

}  // namespace

// The caret as the widget or the pending model has it.
void currentCaret(TrovaHandle *h, int *line, int *col) {
    TextModel &m = *h->text;
    QPlainTextEdit *e = editOf(h);
    if (m.widgetStale || !e) { *line = m.caretLine; *col = m.caretCol; return; }
    qtLineCol(e, e->textCursor().position(), line, col);
}

QString shownForm(QTextDocument *doc) {
    QString t = doc->toRawText();
    t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return t;
}

void mlSync(TrovaHandle *h) {
    TextModel &m = *h->text;
    QPlainTextEdit *e = editOf(h);
    if (!m.widgetStale || !e) return;
    long long start = monotonicMs();
    {
        InternalChange quiet(h);
        QString text = decode8(m.value);
        e->setPlainText(text);
        m.shown = shownForm(e->document());
        QTextCursor cur = e->textCursor();
        if (m.selPending) {
            cur.setPosition(qtPosition(e, m.selL1, m.selC1));
            cur.setPosition(qtPosition(e, m.selL2, m.selC2), QTextCursor::KeepAnchor);
        } else {
            cur.setPosition(qtPosition(e, m.caretLine, m.caretCol));
        }
        e->setTextCursor(cur);
        e->ensureCursorVisible();
    }
    m.widgetStale = false;
    m.modelStale = false;
    m.selPending = false;
    m.lastSyncMs = monotonicMs();
    m.syncCostMs = m.lastSyncMs - start;
}

bool dominantCrLf(const std::string &s) {
    if (s.find('\r') == std::string::npos) return false;  // the common case, and the quick one
    size_t lf = countNewlines(s.data(), s.size()), crlf = 0;
    for (size_t p = s.find("\r\n"); p != std::string::npos; p = s.find("\r\n", p + 2)) ++crlf;
    return crlf > lf - crlf;
}

bool hasLoneCr(const std::string &s) {
    for (size_t p = s.find('\r'); p != std::string::npos; p = s.find('\r', p + 1))
        if (p + 1 >= s.size() || s[p + 1] != '\n') return true;
    return false;
}

void mlSetValue(TrovaHandle *h, const char *v) {
    TextModel &m = *h->text;
    int line = m.caretLine, col = m.caretCol;
    if (!m.widgetStale) {
        // The caret stays where the widget has it, as far as the new text reaches.
        if (QPlainTextEdit *e = editOf(h)) qtLineCol(e, e->textCursor().position(), &line, &col);
    }
    // Copied first: when memory runs out the element keeps its former text whole.
    std::string bytes = v ? v : "";
    bool crlf = dominantCrLf(bytes);
    m.value.swap(bytes);
    m.crlf = crlf;
    m.loneCr = hasLoneCr(m.value);
    m.caretLine = line;
    m.caretCol = col;
    clampPos(m.value, &m.caretLine, &m.caretCol);
    m.selPending = false;
    m.modelStale = false;
    m.widgetStale = true;
    m.snapshots.clear();  // the widget's undo history goes with the new text
    m.removed.clear();
    scheduleSync(h);
    mlSetModified(h, false);
    mlNotifyCaret(h);
}

const char *mlGetValue(TrovaHandle *h) { return h->text->value.c_str(); }

void mlSetCaret(TrovaHandle *h, const char *v) {
    int line, col;
    if (!parsePos(v, &line, &col)) return;
    TextModel &m = *h->text;
    QPlainTextEdit *e = editOf(h);
    if (m.widgetStale || !e) {
        clampPos(m.value, &line, &col);
        m.caretLine = line;
        m.caretCol = col;
        m.selPending = false;
    } else {
        InternalChange quiet(h);
        QTextCursor cur = e->textCursor();
        cur.setPosition(qtPosition(e, line, col));
        e->setTextCursor(cur);
        e->ensureCursorVisible();
    }
    mlNotifyCaret(h);
}

std::string mlGetCaret(TrovaHandle *h) {
    int line, col;
    currentCaret(h, &line, &col);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d,%d", line, col);
    return buf;
}

void mlSetSelection(TrovaHandle *h, const char *v) {
    TextModel &m = *h->text;
    QPlainTextEdit *e = editOf(h);
    int l1, c1, l2, c2;
    bool clear = !v || std::sscanf(v, "%d,%d:%d,%d", &l1, &c1, &l2, &c2) != 4;
    if (m.widgetStale || !e) {
        if (clear) { m.selPending = false; return; }
        clampPos(m.value, &l1, &c1);
        clampPos(m.value, &l2, &c2);
        m.selL1 = l1; m.selC1 = c1; m.selL2 = l2; m.selC2 = c2;
        m.caretLine = m.selL2;
        m.caretCol = m.selC2;
        m.selPending = true;
    } else {
        InternalChange quiet(h);
        QTextCursor cur = e->textCursor();
        if (clear) {
            cur.clearSelection();
        } else {
            cur.setPosition(qtPosition(e, l1, c1));
            cur.setPosition(qtPosition(e, l2, c2), QTextCursor::KeepAnchor);
        }
        e->setTextCursor(cur);
        e->ensureCursorVisible();
    }
    if (!clear) mlNotifyCaret(h);
}

std::string mlGetSelection(TrovaHandle *h) {
    TextModel &m = *h->text;
    QPlainTextEdit *e = editOf(h);
    int l1, c1, l2, c2;
    if (m.widgetStale || !e) {
        if (!m.selPending) return std::string();
        l1 = m.selL1; c1 = m.selC1; l2 = m.selL2; c2 = m.selC2;
    } else {
        QTextCursor cur = e->textCursor();
        if (!cur.hasSelection()) return std::string();
        qtLineCol(e, cur.selectionStart(), &l1, &c1);
        qtLineCol(e, cur.selectionEnd(), &l2, &c2);
    }
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d,%d:%d,%d", l1, c1, l2, c2);
    return buf;
}

void mlAppend(TrovaHandle *h, const char *v) {
    if (!v || !*v) return;
    TextModel &m = *h->text;
    QPlainTextEdit *e = editOf(h);
    int line, col;
    currentCaret(h, &line, &col);
    size_t p = offsetOf(m.value, line, col);
    m.value.insert(p, v);
    m.loneCr = m.loneCr || hasLoneCr(v);
    size_t after = p + std::strlen(v);
    if (m.widgetStale || !e) {
        lineColOf(m.value, after, &m.caretLine, &m.caretCol);
        m.selPending = false;
    } else {
        // The widget is current: edit it in place rather than reloading it.
        InternalChange quiet(h);
        try {
            QTextCursor cur = e->textCursor();
            cur.clearSelection();
            cur.setPosition(qtPosition(e, line, col));
            cur.insertText(decode8(std::string(v)));
            e->setTextCursor(cur);
            e->ensureCursorVisible();
        } catch (...) {
            // The bytes hold the text: the widget is shown them again later.
            lineColOf(m.value, after, &m.caretLine, &m.caretCol);
            m.widgetStale = true;
            throw;
        }
    }
    mlNotifyCaret(h);
}

}  // namespace trova

using namespace trova;

extern "C" void TrovaFlush(void) {
    for (TrovaHandle *h : allElements())
        if (h->kind == Kind::MultiLine) mlSync(h);
}

void trova::enterModal() { TrovaFlush(); }
