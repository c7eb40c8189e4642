// Multi-line text: the byte string is the model and the widget catches up when
// events are next processed, so rewriting a large text many times is cheap.
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include "element.h"

namespace trova {
namespace {

QPlainTextEdit *editOf(TrovaHandle *h) { return qobject_cast<QPlainTextEdit *>(h->widget.data()); }

// Byte offset of (line, col) in s, both from 1, clamped to the text.
size_t offsetOf(const std::string &s, int line, int col) {
    size_t pos = 0;
    for (int l = 1; l < line; ++l) {
        const void *nl = std::memchr(s.data() + pos, '\n', s.size() - pos);
        if (!nl) break;
        pos = static_cast<size_t>(static_cast<const char *>(nl) - s.data()) + 1;
    }
    for (int c = 1; c < col && pos < s.size() && s[pos] != '\n';) {
        size_t len;
        int units = charUnits(s, pos, &len);
        if (units == 0 && pos + 1 < s.size() && s[pos + 1] == '\n') break;
        c += units;
        pos += len;
    }
    return pos;
}

// Line and column (from 1) of byte offset pos in s.
void lineColOf(const std::string &s, size_t pos, int *line, int *col) {
    int l = 1;
    size_t start = 0;
    for (size_t i = 0; i < pos && i < s.size(); ++i)
        if (s[i] == '\n') { ++l; start = i + 1; }
    int c = 1;
    for (size_t i = start; i < pos && i < s.size();) {
        size_t len;
        c += charUnits(s, i, &len);
        i += len;
    }
    *line = l;
    *col = c;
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

void scheduleSync(TrovaHandle *h) {
    if (h->text->syncPosted || !h->widget) return;
    h->text->syncPosted = true;
    QTimer::singleShot(0, h->widget.data(), [h]() {
        if (!isAlive(h)) return;
        h->text->syncPosted = false;
        mlSync(h);
    });
}

// The caret as the widget or the pending model has it.
void currentCaret(TrovaHandle *h, int *line, int *col) {
    TextModel &m = *h->text;
    QPlainTextEdit *e = editOf(h);
    if (m.widgetStale || !e) {
        // The pending caret is kept as given; it is clamped to the text when read.
        lineColOf(m.value, offsetOf(m.value, m.caretLine, m.caretCol), line, col);
        return;
    }
    qtLineCol(e, e->textCursor().position(), line, col);
}

}  // namespace

void mlSync(TrovaHandle *h) {
    TextModel &m = *h->text;
    QPlainTextEdit *e = editOf(h);
    if (!m.widgetStale || !e) return;
    h->internalChange = true;
    e->setPlainText(decode8(m.value));
    QTextCursor cur = e->textCursor();
    if (m.selPending) {
        cur.setPosition(qtPosition(e, m.selL1, m.selC1));
        cur.setPosition(qtPosition(e, m.selL2, m.selC2), QTextCursor::KeepAnchor);
    } else {
        cur.setPosition(qtPosition(e, m.caretLine, m.caretCol));
    }
    e->setTextCursor(cur);
    e->ensureCursorVisible();
    h->internalChange = false;
    m.widgetStale = false;
    m.modelStale = false;
    m.selPending = false;
}

void mlWidgetEdited(TrovaHandle *h) {
    if (!h->text->widgetStale) h->text->modelStale = true;
}

void mlSetValue(TrovaHandle *h, const char *v) {
    TextModel &m = *h->text;
    if (!m.widgetStale) {
        // Keep the caret where the widget has it; later stores leave it alone.
        if (QPlainTextEdit *e = editOf(h)) qtLineCol(e, e->textCursor().position(), &m.caretLine, &m.caretCol);
    }
    m.value = v ? v : "";
    m.selPending = false;
    m.modelStale = false;
    m.widgetStale = true;
    scheduleSync(h);
}

const char *mlGetValue(TrovaHandle *h) {
    TextModel &m = *h->text;
    if (m.modelStale) {
        if (QPlainTextEdit *e = editOf(h)) m.value = encodeUtf8(e->toPlainText());
        m.modelStale = false;
    }
    return m.value.c_str();
}

void mlSetCaret(TrovaHandle *h, const char *v) {
    int line, col;
    if (!parsePos(v, &line, &col)) return;
    TextModel &m = *h->text;
    QPlainTextEdit *e = editOf(h);
    if (m.widgetStale || !e) {
        m.caretLine = line;
        m.caretCol = col;
        m.selPending = false;
        return;
    }
    QTextCursor cur = e->textCursor();
    cur.setPosition(qtPosition(e, line, col));
    e->setTextCursor(cur);
    e->ensureCursorVisible();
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
        m.selL1 = l1; m.selC1 = c1; m.selL2 = l2; m.selC2 = c2;
        m.caretLine = m.selL2;
        m.caretCol = m.selC2;
        m.selPending = true;
        return;
    }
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

std::string mlGetSelection(TrovaHandle *h) {
    TextModel &m = *h->text;
    QPlainTextEdit *e = editOf(h);
    int l1, c1, l2, c2;
    if (m.widgetStale || !e) {
        if (!m.selPending) return std::string();
        lineColOf(m.value, offsetOf(m.value, m.selL1, m.selC1), &l1, &c1);
        lineColOf(m.value, offsetOf(m.value, m.selL2, m.selC2), &l2, &c2);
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
    mlGetValue(h);
    int line, col;
    currentCaret(h, &line, &col);
    size_t p = offsetOf(m.value, line, col);
    m.value.insert(p, v);
    size_t after = p + std::strlen(v);
    if (m.widgetStale || !e) {
        lineColOf(m.value, after, &m.caretLine, &m.caretCol);
        m.selPending = false;
        return;
    }
    // The widget is current: edit it in place rather than reloading it.
    h->internalChange = true;
    QTextCursor cur = e->textCursor();
    cur.clearSelection();
    cur.setPosition(qtPosition(e, line, col));
    cur.insertText(decode8(std::string(v)));
    e->setTextCursor(cur);
    e->ensureCursorVisible();
    h->internalChange = false;
}

}  // namespace trova
