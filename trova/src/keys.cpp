// Keys: offered to the focused element first, then to its parents up to the
// dialog, before the widget sees them.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QValidator>

#include "element.h"

namespace trova {
namespace {

// Filled by describe and read by offerKey. Code 0 with an empty name means the key is not offered
// at all.
struct KeyInfo {
    int code = 0;      // K_ANY code: the character, or the codes below for other keys
    std::string name;  // the key's own attribute ("K_CR"), empty when it has none
    // Set when the key would change text. Only such keys reach the element's action; Backspace and
    // Delete set it with nothing inserted.
    bool edits = false;
    QString inserted;  // text the key puts in at the caret
};

// Returns the name without its "K_" prefix and writes *code only for keys it knows; for others the
// result is empty and the caller's 0 stays.
std::string special(int key, int *code) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: *code = 13; return "CR";
    case Qt::Key_Escape: *code = 27; return "ESC";
    case Qt::Key_Up: *code = 328; return "UP";
    case Qt::Key_Down: *code = 336; return "DOWN";
    case Qt::Key_Left: *code = 331; return "LEFT";
    case Qt::Key_Right: *code = 333; return "RIGHT";
    case Qt::Key_Home: *code = 327; return "HOME";
    case Qt::Key_End: *code = 335; return "END";
    case Qt::Key_PageUp: *code = 329; return "PGUP";
    case Qt::Key_PageDown: *code = 337; return "PGDN";
    case Qt::Key_Insert: *code = 338; return "INS";
    case Qt::Key_Delete: *code = 339; return "DEL";
    case Qt::Key_Backspace: *code = 8; return "BS";
    case Qt::Key_Tab: *code = 9; return "TAB";
    default: break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        *code = 315 + (key - Qt::Key_F1);
        return std::string("F").append(std::to_string(1 + key - Qt::Key_F1));
    }
    return std::string();
}

// Tries three kinds in turn: special keys, Ctrl with a letter, then printable text. Printable keys
// get no name, so only K_ANY and the action hear of them.
KeyInfo describe(QKeyEvent *ke) {
    KeyInfo k;
    Qt::KeyboardModifiers m = ke->modifiers();
    bool ctrl = m & Qt::ControlModifier, shift = m & Qt::ShiftModifier, alt = m & Qt::AltModifier;
    int key = ke->key();
    std::string base = special(key, &k.code);
    if (!base.empty()) {
        // One modifier at most goes into the name, Ctrl before Alt before Shift: Ctrl+Shift+Left
        // is "K_cLEFT". The code is the same with or without modifiers.
        if (ctrl) k.name = "K_c" + base;
        else if (alt) k.name = "K_m" + base;
        else if (shift) k.name = "K_s" + base;
        else k.name = "K_" + base;
        if (!ctrl && !alt) {
            if (key == Qt::Key_Backspace || key == Qt::Key_Delete) k.edits = true;
            if (key == Qt::Key_Return || key == Qt::Key_Enter) { k.edits = true; k.inserted = "\n"; }
            if (key == Qt::Key_Tab) { k.edits = true; k.inserted = "\t"; }
        }
        return k;
    }
    if (ctrl && key >= Qt::Key_A && key <= Qt::Key_Z) {
        // Ctrl+A gives 1 and Ctrl+C gives 3 with the name "K_cC". Some codes coincide with special
        // keys, as Ctrl+H and Backspace both give 8, so only the name tells them apart.
        k.code = 1 + (key - Qt::Key_A);
        k.name = std::string("K_c") + static_cast<char>('A' + (key - Qt::Key_A));
        return k;
    }
    QString t = ke->text();
    if (!t.isEmpty() && !ctrl && t.at(0).isPrint()) {
        k.code = keyCharCode(t.toUcs4().value(0));
        k.edits = true;
        k.inserted = t;
    }
    return k;
}

// The text as it will be once the key has taken effect.
QString textAfter(const QString &text, int anchor, int pos, const KeyInfo &k, int key) {
    // The caret may be at either end of the selection. With "abcd", anchor 3 and caret 1, typing x
    // removes "bc" and inserts at 1, giving "axd". Backspace or Delete on a selection removes just
    // the selection.
    int s = std::min(anchor, pos), e = std::max(anchor, pos);
    QString out = text;
    if (s != e) {
        out.remove(s, e - s);
        if (!k.inserted.isEmpty()) out.insert(s, k.inserted);
        return out;
    }
    // Backspace at the start and Delete at the end leave the text as it is.
    if (!k.inserted.isEmpty()) out.insert(pos, k.inserted);
    else if (key == Qt::Key_Backspace && pos > 0) out.remove(pos - 1, 1);
    else if (key == Qt::Key_Delete && pos < out.size()) out.remove(pos, 1);
    return out;
}

bool stops(int r) { return r == TROVA_IGNORE || r == TROVA_CLOSE; }

// Returns true when the key must not reach the widget.
bool offerKey(TrovaHandle *start, QKeyEvent *ke) {
    // Three stages, each able to stop the key: K_ANY, the key's own attribute, then the action of
    // the focused element with the text as it would become.
    KeyInfo k = describe(ke);
    if (k.code == 0 && k.name.empty()) return false;
    if (start->kind == Kind::MultiLine) mlSync(start);
    CallbackScope scope;
    // The nearest element that has the callback is the only one asked, but it is passed start, the
    // element the key was meant for. The break also keeps the loop from reading e, which the
    // callback may have destroyed.
    for (TrovaHandle *e = start; e; e = e->parent) {
        if (auto f = callbackAs<int (*)(TrovaHandle *, int)>(attrFunction(e, "K_ANY"))) {
            if (stops(guardedCall("K_ANY", TROVA_DEFAULT, [&] { return f(start, k.code); }))) return true;
            break;
        }
        if (e->kind == Kind::Dialog) break;
    }
    // A callback destroyed the element, so there is no widget left that should get the key.
    if (!isAlive(start)) return true;
    if (!k.name.empty()) {
        for (TrovaHandle *e = start; e; e = e->parent) {
            if (TrovaCallback f = attrFunction(e, k.name.c_str())) {
                if (stops(guardedCall(k.name.c_str(), TROVA_DEFAULT, [&] { return f(start); }))) return true;
                break;
            }
            if (e->kind == Kind::Dialog) break;
        }
        if (!isAlive(start)) return true;
    }
    // Unlike the two stages above, the action is not looked for in the parents.
    if (!k.edits || start->actionName.empty()) return false;
    auto action = callbackAs<int (*)(TrovaHandle *, int, char *)>(lookupFunction(start->actionName));
    if (!action) return false;
    QString after;
    if (auto *le = qobject_cast<QLineEdit *>(start->widget.data())) {
        // A single-line field does not insert a line break or a tab, so there is no change to ask
        // about.
        if (le->isReadOnly() || k.inserted == "\n" || k.inserted == "\t") return false;
        int pos = le->cursorPosition();
        // The anchor is the end of the selection away from the caret: for a selection from 2 to 5,
        // a caret at 2 gives 5 and a caret at 5 gives 2.
        int anchor = le->hasSelectedText() ? (le->selectionStart() == pos ? le->selectionEnd() : le->selectionStart()) : pos;
        after = textAfter(le->text(), anchor, pos, k, ke->key());
        if (const QValidator *v = le->validator()) {
            int p = 0;
            // The field itself refuses text its validator finds invalid, so the action is not
            // asked about it. Intermediate text does go on, and validate may have altered it in
            // place.
            if (v->validate(after, p) == QValidator::Invalid) return false;
        }
    } else if (auto *pe = qobject_cast<QPlainTextEdit *>(start->widget.data())) {
        if (pe->isReadOnly()) return false;
        QTextCursor c = pe->textCursor();
        after = textAfter(pe->toPlainText(), c.anchor(), c.position(), k, ke->key());
    } else {
        // Buttons, toggles and lists end here; their actions take other arguments and run from the
        // signals connected in elements.cpp.
        return false;
    }
    // The callback takes a plain char pointer, so it gets a local copy; writing to it does not
    // change what the key inserts.
    std::string bytes = encodeUtf8(after);
    // Copied because the action may destroy start, and its name with it.
    std::string name = start->actionName;
    return stops(guardedCall(name.c_str(), TROVA_DEFAULT, [&] { return action(start, k.code, bytes.data()); }));
}

// The key event last offered: Qt hands a key the focused widget did not take
// on to its parents, and the dialog must not offer it a second time.
struct Offered {
    // Compared, never dereferenced, since the event may be gone. A later event can reuse the
    // address, so the timestamp and key must match too.
    const QEvent *event = nullptr;
    quint64 timestamp = 0;
    int key = 0;
} offered;

class KeyFilter : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *ev) override {
        if (ev->type() != QEvent::KeyPress) return false;
        TrovaHandle *h = elementOf(o);
        if (!h) return false;
        auto *ke = static_cast<QKeyEvent *>(ev);
        if (h->kind == Kind::Dialog) {
            if (offered.event == ev && offered.timestamp == ke->timestamp() && offered.key == ke->key())
                return false;
            // Sent to the dialog itself: start from the element that has the focus in it.
            for (QObject *f = QApplication::focusWidget(); f && f != o; f = f->parent())
                if (TrovaHandle *fe = elementOf(f)) {
                    // If no focused element is found inside this dialog, h stays the dialog
                    // itself.
                    if (fe->kind != Kind::Dialog) h = fe;
                    break;
                }
        }
        // Remembered so that the test above recognises the same event if it climbs to the dialog.
        offered = {ev, ke->timestamp(), ke->key()};
        // Called from Qt's event dispatch: nothing may escape it.
        try {
            return offerKey(h, ke);
        } catch (const std::exception &x) {
            reportEscaped("key", x.what());
        }
        // After an exception the key goes on to the widget as if nothing had handled it.
        return false;
    }
};

}  // namespace

void installKeyFilter(QWidget *w) {
    // One filter serves every widget and is never deleted, so it outlives them all.
    static KeyFilter *filter = new KeyFilter;
    w->installEventFilter(filter);
}

}  // namespace trova
