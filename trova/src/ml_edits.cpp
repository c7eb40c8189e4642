// Edits made in a multi-line widget, applied to the element's bytes as they
// happen: only the characters that changed are re-encoded, so every byte the
// user did not touch (an 8-bit character, a line's own line end) stays as it
// was set. Also the notices that follow edits: MODIFIED and CARET_CB.
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <new>

#include "element.h"

namespace trova {
namespace {

QPlainTextEdit *editOf(TrovaHandle *h) { return qobject_cast<QPlainTextEdit *>(h->widget.data()); }

// The document's text in [from, from + n), line breaks as LF.
QString documentText(QTextDocument *doc, int from, int n) {
    QTextCursor c(doc);
    c.setPosition(from);
    c.setPosition(from + n, QTextCursor::KeepAnchor);
    QString t = c.selectedText();
    t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return t;
}

// Byte offset reached from `at` after n shown positions: a CR LF pair or a
// lone LF is one position, as is a lone CR, which the widget also breaks at.
size_t advanceShown(const std::string &s, size_t at, int n) {
    while (n > 0 && at < s.size()) {
        if (s[at] == '\r' && at + 1 < s.size() && s[at + 1] == '\n') { at += 2; --n; continue; }
        size_t len;
        n -= std::max(1, charUnits(s, at, &len));
        at += len;
    }
    return std::min(at, s.size());
}

// Bytes of text typed into the widget: UTF-8 (which the 8-bit rule reads
// back as the same characters), new lines with the text's dominant line end.
std::string encodeTyped(const QString &t, bool crlf) {
    std::string out = encodeUtf8(t);
    if (!crlf) return out;
    std::string withCr;
    withCr.reserve(out.size() + out.size() / 16);
    for (char c : out) {
        if (c == '\n') withCr += '\r';
        withCr += c;
    }
    return withCr;
}

// Byte offset of shown position pos (the widget's text as it was before the
// change, up to pos). Line by line unless the text holds a lone CR, which
// the widget breaks at and the byte lines do not.
size_t byteOfShown(const TextModel &m, QTextDocument *doc, int pos) {
    if (m.loneCr) return advanceShown(m.value, 0, pos);
    QTextBlock block = doc->findBlock(pos);
    return textOffset(m.value, block.blockNumber() + 1, pos - block.position() + 1);
}

// Offset of the line break that ends the n-th line starting at `from` (from
// 1; a CR LF pair counts from its CR), or the end of s.
size_t lineEndFrom(const std::string &s, size_t from, int n, bool loneCr) {
    for (size_t i = from; i < s.size(); ++i) {
        bool lf = s[i] == '\n', cr = loneCr && s[i] == '\r';
        if (!lf && !cr) continue;
        if (cr && i + 1 < s.size() && s[i + 1] == '\n') continue;  // the LF of this pair is the break
        if (--n == 0) return (lf && i > from && s[i - 1] == '\r') ? i - 1 : i;
    }
    return s.size();
}

// Bytes kept beside an edit may join it (or each other) into one UTF-8
// character the widget does not show; the lines first..last of the new text
// are then written again as the widget shows them.
void keepLinesAsShown(TextModel &m, QTextDocument *doc, int first, int last) {
    QTextBlock fb = doc->findBlockByNumber(first), lb = doc->findBlockByNumber(last);
    if (!fb.isValid() || !lb.isValid()) return;
    size_t from = byteOfShown(m, doc, fb.position());
    size_t to = lineEndFrom(m.value, from, last - first + 1, m.loneCr);
    QString shown = documentText(doc, fb.position(), lb.position() + lb.length() - 1 - fb.position());
    QString decoded = decode8(m.value.substr(from, to - from));
    decoded.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (decoded != shown) m.value.replace(from, to - from, encodeTyped(shown, m.crlf));
}

// Removed texts remembered for their bytes: the latest few, each of a size
// an undo step of typing or a cut reaches, not whole large texts.
const size_t maxRemoved = 32;
const size_t maxRemovedBytes = 1 << 20;

void rememberRemoved(TextModel &m, const QString &shown, size_t from, size_t to) {
    if (shown.isEmpty()) return;
    // The latest removal of a text decides its bytes: older ones of the same text go.
    for (auto it = m.removed.begin(); it != m.removed.end();)
        it = it->shown == shown ? m.removed.erase(it) : std::next(it);
    if (to - from > maxRemovedBytes) return;
    std::string bytes = m.value.substr(from, to - from);
    if (bytes == encodeTyped(shown, m.crlf)) return;  // typing it again gives the same bytes
    if (m.removed.size() >= maxRemoved) m.removed.erase(m.removed.begin());
    m.removed.push_back({shown, std::move(bytes)});
}

// The bytes of text the user puts in: those it had when it was removed, if
// it was, else the typed encoding.
std::string insertedBytes(const TextModel &m, const QString &inserted) {
    for (auto it = m.removed.rbegin(); it != m.removed.rend(); ++it)
        if (it->shown == inserted) return it->bytes;
    return encodeTyped(inserted, m.crlf);
}

// A few of the latest whole texts are enough: undo reaches further back
// only through the user's own edits, whose bytes are typed ones anyway.
const size_t maxSnapshots = 6;

void remember(TextModel &m, const QString &shown, const std::string &bytes) {
    for (auto it = m.snapshots.begin(); it != m.snapshots.end(); ++it)
        if (it->shown == shown) { m.snapshots.erase(it); break; }
    if (m.snapshots.size() >= maxSnapshots) m.snapshots.erase(m.snapshots.begin());
    m.snapshots.push_back({shown, bytes});
}

}  // namespace

void mlDocumentChanged(TrovaHandle *h, int pos, int removed, int added) {
    TextModel &m = *h->text;
    QPlainTextEdit *e = editOf(h);
    if (!e || m.widgetStale) return;  // the widget is about to be replaced with the model
    QTextDocument *doc = e->document();
    int shownLen = static_cast<int>(m.shown.size());
    int docLen = doc->characterCount() - 1;  // without the document's closing separator
    pos = std::clamp(pos, 0, shownLen);
    removed = std::clamp(removed, 0, shownLen - pos);
    added = std::clamp(added, 0, docLen - pos);
    QString before = m.shown.mid(pos, removed);
    QString after = documentText(doc, pos, added);
    if (before == after) return;  // a change of formats only (the highlighter's)
    // Only what differs is re-encoded: trim what the old and new text share,
    // never splitting a surrogate pair.
    int prefix = 0, n = static_cast<int>(std::min(before.size(), after.size()));
    while (prefix < n && before[prefix] == after[prefix]) ++prefix;
    if (prefix > 0 && before[prefix - 1].isHighSurrogate()) --prefix;
    int suffix = 0;
    while (suffix < n - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) ++suffix;
    if (suffix > 0 && before[before.size() - suffix].isLowSurrogate()) --suffix;
    QString inserted = after.mid(prefix, after.size() - prefix - suffix);
    int gone = static_cast<int>(before.size()) - prefix - suffix;
    int at = pos + prefix;

    // Programmatic edits (APPEND) change the bytes themselves; a user's edit
    // changes them here. Each step either completes or leaves the model as
    // it was when memory runs out, without a copy of the whole text per key.
    bool user = !h->internalChange;
    std::string bytes = user ? insertedBytes(m, inserted) : std::string();
    size_t from = user ? byteOfShown(m, doc, at) : 0;
    size_t to = user ? advanceShown(m.value, from, gone) : 0;
    QString removedText = m.shown.mid(at, gone);
    if (user) rememberRemoved(m, removedText, from, to);
    m.shown.replace(at, gone, inserted);
    if (user) {
        try {
            m.value.replace(from, to - from, bytes);
        } catch (...) {
            m.shown.replace(at, static_cast<int>(inserted.size()), removedText);
            throw;
        }
        try {
            keepLinesAsShown(m, doc, doc->findBlock(at).blockNumber(),
                             doc->findBlock(at + static_cast<int>(inserted.size())).blockNumber());
        } catch (const std::bad_alloc &) {
            // The bytes hold the edit; only a character joined across it stays unmended.
        }
    }
    if (user) {
        for (const TextModel::Snapshot &s : m.snapshots)
            if (s.shown.size() == m.shown.size() && s.shown == m.shown) {
                m.value = s.bytes;
                break;
            }
        mlSetModified(h, true);
    }
}

void mlSetModified(TrovaHandle *h, bool on) {
    TextModel &m = *h->text;
    if (m.modified == on) return;
    m.modified = on;
    if (auto f = callbackAs<int (*)(TrovaHandle *, int)>(attrFunction(h, "MODIFIED_CB")))
        guardedCall("MODIFIED_CB", TROVA_DEFAULT, [&] { return f(h, on ? 1 : 0); });
}

void mlMarkModified(TrovaHandle *h, bool on) {
    if (QPlainTextEdit *e = editOf(h); e && !h->text->widgetStale) {
        InternalChange quiet(h);
        e->document()->setModified(on);
    }
    mlSetModified(h, on);
}

void mlNotifyCaret(TrovaHandle *h) {
    TextModel &m = *h->text;
    auto f = callbackAs<int (*)(TrovaHandle *, int, int)>(attrFunction(h, "CARET_CB"));
    if (!f || m.inCaretCallback) return;  // a callback that moves the caret is not called again for it
    int line, col;
    currentCaret(h, &line, &col);
    m.inCaretCallback = true;
    guardedCall("CARET_CB", TROVA_DEFAULT, [&] { return f(h, line, col); });
    if (isAlive(h)) h->text->inCaretCallback = false;
}

void mlSetUndoable(TrovaHandle *h, const char *v) {
    TextModel &m = *h->text;
    QPlainTextEdit *e = editOf(h);
    if (!e) { mlSetValue(h, v); return; }
    mlSync(h);
    std::string bytes = v ? v : "";
    bool changed = bytes != m.value;
    remember(m, m.shown, m.value);
    bool crlf = dominantCrLf(bytes);
    int line, col;
    currentCaret(h, &line, &col);
    {
        // One edit block: Ctrl+Z brings the former text back in one step.
        InternalChange quiet(h);
        QTextCursor cur(e->document());
        cur.beginEditBlock();
        cur.select(QTextCursor::Document);
        cur.insertText(decode8(bytes));
        cur.endEditBlock();
        QTextBlock block = e->document()->findBlockByNumber(std::max(0, line - 1));
        if (!block.isValid()) block = e->document()->lastBlock();
        QTextCursor caret(block);
        caret.setPosition(block.position() + std::clamp(col - 1, 0, block.length() - 1));
        e->setTextCursor(caret);
        e->ensureCursorVisible();
    }
    m.value.swap(bytes);
    m.crlf = crlf;
    m.loneCr = hasLoneCr(m.value);
    m.shown = shownForm(e->document());
    remember(m, m.shown, m.value);
    if (changed) mlSetModified(h, true);
    mlNotifyCaret(h);
}

}  // namespace trova
