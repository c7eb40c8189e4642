// Attributes: the generic store, the per-class handlers and the C entry points.
#include <QAbstractButton>
#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QWidget>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "code_edit.h"
#include "element.h"

namespace trova {
namespace {

bool eqi(const char *a, const char *b) {
    if (!a || !b) return false;
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

bool allDigits(const std::string &s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

void store(TrovaHandle *h, const std::string &name, const char *value) {
    StoredAttr &a = h->attrs[name];
    a.isNull = value == nullptr;
    a.value = value ? value : "";
}

// One-line text: the bytes set are kept until the user edits the field.
std::string &lineModel(TrovaHandle *h) {
    if (!h->text) h->text = std::make_unique<TextModel>();
    return h->text->value;
}

const char *lineValue(TrovaHandle *h) {
    std::string &v = lineModel(h);
    if (h->text->modelStale) {
        if (auto *e = qobject_cast<QLineEdit *>(h->widget.data())) v = encodeUtf8(e->text());
        h->text->modelStale = false;
    }
    return v.c_str();
}

void setLineValue(TrovaHandle *h, const char *v) {
    auto *e = qobject_cast<QLineEdit *>(h->widget.data());
    lineModel(h) = v ? v : "";
    h->text->modelStale = false;
    if (!e) return;
    InternalChange quiet(h);
    e->setText(decode8(h->text->value));
}

void watchLineEdits(TrovaHandle *h) {
    auto *e = qobject_cast<QLineEdit *>(h->widget.data());
    if (!e || e->property("trovaWatched").isValid()) return;
    e->setProperty("trovaWatched", true);
    QObject::connect(e, &QLineEdit::textChanged, [h]() {
        if (isAlive(h) && !h->internalChange) {
            lineModel(h);
            h->text->modelStale = true;
        }
    });
}

void applyImage(TrovaHandle *h) {
    QPixmap normal = namedImage(storedValue(h, "IMAGE"), h->widget);
    if (auto *l = qobject_cast<QLabel *>(h->widget.data())) {
        if (!normal.isNull()) l->setPixmap(normal);
        return;
    }
    auto *b = qobject_cast<QAbstractButton *>(h->widget.data());
    if (!b || normal.isNull()) return;
    QIcon icon(normal);
    QPixmap inactive = namedImage(storedValue(h, "IMINACTIVE"), h->widget);
    if (!inactive.isNull()) icon.addPixmap(inactive, QIcon::Disabled);
    b->setIcon(icon);
    b->setIconSize(normal.size());
}

void setListItem(TrovaHandle *h, int n, const char *v) {
    auto *l = qobject_cast<QListWidget *>(h->widget.data());
    if (!l || n < 1) return;
    InternalChange quiet(h);
    if (!v) {
        while (l->count() >= n) delete l->takeItem(l->count() - 1);
    } else {
        while (l->count() < n) l->addItem(QString());
        l->item(n - 1)->setText(decode8(v));
    }
    h->listItems.resize(static_cast<size_t>(l->count()));
    if (v) h->listItems[static_cast<size_t>(n - 1)] = v;
    h->lastListRow = l->currentRow();
}

void setMask(QLineEdit *e, const char *v) {
    if (!v || !*v) { e->setValidator(nullptr); return; }
    // "#" stands for a digit; every other character must be typed as it is.
    QString re;
    for (const char *p = v; *p; ++p) {
        if (*p == '#') re += "[0-9]?";
        else re += QRegularExpression::escape(QString(QChar(*p))) + "?";
    }
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(re), e));
}

TrovaHandle *findToggleIn(TrovaHandle *h, bool wantChecked, TrovaHandle *wanted) {
    if (h->kind == Kind::Toggle) {
        auto *b = qobject_cast<QAbstractButton *>(h->widget.data());
        if (wanted ? h == wanted : (b && b->isChecked() == wantChecked)) return h;
    }
    for (TrovaHandle *c : h->children)
        if (TrovaHandle *t = findToggleIn(c, wantChecked, wanted)) return t;
    return nullptr;
}

void setToggle(TrovaHandle *t, bool on) {
    auto *b = qobject_cast<QAbstractButton *>(t->widget.data());
    if (!b) return;
    {
        InternalChange quiet(t);
        b->setChecked(on);
    }
    t->lastToggleState = on;
}

Qt::Alignment parseAlign(const char *v, bool inHbox) {
    if (eqi(v, "ACENTER")) return inHbox ? Qt::AlignVCenter : Qt::AlignHCenter;
    if (eqi(v, "ATOP")) return Qt::AlignTop;
    if (eqi(v, "ABOTTOM")) return Qt::AlignBottom;
    if (eqi(v, "ALEFT")) return Qt::AlignLeft;
    if (eqi(v, "ARIGHT")) return Qt::AlignRight;
    return Qt::Alignment();
}

}  // namespace

bool yes(const char *v) { return eqi(v, "YES") || eqi(v, "ON") || eqi(v, "TRUE") || eqi(v, "1"); }

const StoredAttr *stored(TrovaHandle *h, const char *name) {
    auto it = h->attrs.find(name);
    return it == h->attrs.end() ? nullptr : &it->second;
}

const char *storedValue(TrovaHandle *h, const char *name) {
    const StoredAttr *a = stored(h, name);
    return a && !a->isNull ? a->value.c_str() : nullptr;
}

char *keepReadBack(TrovaHandle *h, const std::string &name, const std::string &value) {
    std::string &slot = h->readBack[name];
    if (slot != value) slot = value;  // an unchanged value keeps its address
    return slot.data();
}

void applyAlignment(TrovaHandle *box) {
    if (!box->layout) return;
    const char *v = storedValue(box, "ALIGNMENT");
    if (!v) return;
    bool inHbox = box->kind == Kind::Hbox;
    Qt::Alignment a = parseAlign(v, inHbox);
    for (TrovaHandle *c : box->children) {
        if (!c->widget || c->kind == Kind::Fill) continue;
        const char *e = storedValue(c, "EXPAND");
        bool expands = eqi(e, "YES") || (inHbox ? eqi(e, "VERTICAL") : eqi(e, "HORIZONTAL"));
        if (!expands) box->layout->setAlignment(c->widget, a);
    }
}

void applyGeometry(TrovaHandle *h) {
    QWidget *w = h->widget;
    if (!w) return;
    const char *exp = storedValue(h, "EXPAND");
    const char *size = storedValue(h, "SIZE");
    QFontMetrics fm(w->font());
    int units[2] = {0, 0};
    if (size) std::sscanf(size, "%dx%d", &units[0], &units[1]);
    int pw = units[0] > 0 ? units[0] * fm.averageCharWidth() / 4 : 0;
    int ph = units[1] > 0 ? units[1] * fm.height() / 8 : 0;
    if (h->kind == Kind::Dialog) {
        if (pw > 0 || ph > 0) w->resize(pw > 0 ? pw : w->width(), ph > 0 ? ph : w->height());
        return;
    }
    if (h->kind == Kind::Fill) {
        bool horizontal = !h->parent || h->parent->kind == Kind::Hbox;
        bool expands = !exp || !eqi(exp, "NO");
        if (expands) {
            w->setSizePolicy(horizontal ? QSizePolicy::Expanding : QSizePolicy::Minimum,
                             horizontal ? QSizePolicy::Minimum : QSizePolicy::Expanding);
            w->setMinimumSize(0, 0);
        } else {
            int px = horizontal ? pw : units[0] * fm.height() / 8;
            if (horizontal) w->setFixedWidth(px);
            else w->setFixedHeight(px);
        }
        return;
    }
    bool eh = eqi(exp, "YES") || eqi(exp, "HORIZONTAL");
    bool ev = eqi(exp, "YES") || eqi(exp, "VERTICAL");
    QSizePolicy sp = w->sizePolicy();
    if (eh) sp.setHorizontalPolicy(QSizePolicy::Expanding);
    else if (exp) sp.setHorizontalPolicy(QSizePolicy::Preferred);
    if (ev) sp.setVerticalPolicy(QSizePolicy::Expanding);
    else if (exp && h->kind != Kind::Text) sp.setVerticalPolicy(QSizePolicy::Preferred);
    w->setSizePolicy(sp);
    if (pw > 0) {
        // A label grows past its size when its text is longer, never clipped.
        if (eh || h->kind == Kind::Label) w->setMinimumWidth(pw);
        else w->setFixedWidth(pw);
    }
    if (ph > 0) {
        if (ev) w->setMinimumHeight(ph);
        else w->setFixedHeight(ph);
    }
}

void applyAttribute(TrovaHandle *h, const std::string &rawName, const char *value) {
    // Names are exact: "K_cR" (Ctrl+R) and "K_CR" (Enter) differ only in case.
    const std::string &name = rawName;
    QWidget *w = h->widget;
    Kind k = h->kind;

    if (k == Kind::MultiLine) {
        if (name == "VALUE") { mlSetValue(h, value); return; }
        if (name == "CARET") { mlSetCaret(h, value); return; }
        if (name == "SELECTION") { mlSetSelection(h, value); return; }
        if (name == "APPEND") { mlAppend(h, value); return; }
        if (name == "UNDOABLEVALUE") { mlSetUndoable(h, value); return; }
        if (name == "MODIFIED") { mlMarkModified(h, yes(value)); return; }
        if (name == "SYNTAX" || name == "SYNTAXGUTTER" || name == "LINENUMBERS") {
            store(h, name, value);
            if (name == "SYNTAX") setSyntax(h, value);
            else if (name == "SYNTAXGUTTER") setSyntaxGutter(h, yes(value));
            else if (auto *ce = dynamic_cast<CodeEdit *>(w)) ce->setLineNumbers(yes(value));
            return;
        }
    }
    if (k == Kind::Text) {
        watchLineEdits(h);
        auto *e = qobject_cast<QLineEdit *>(w);
        if (name == "VALUE") { setLineValue(h, value); return; }
        if (e && name == "CARET") {
            int line = 1, col = 1;
            if (value && std::sscanf(value, "%d,%d", &line, &col) == 1) col = line;
            e->setCursorPosition(std::max(0, std::min(col - 1, static_cast<int>(e->text().size()))));
            return;
        }
        if (e && name == "SELECTION") {
            int l1, c1, l2, c2;
            if (value && std::sscanf(value, "%d,%d:%d,%d", &l1, &c1, &l2, &c2) == 4) {
                e->setSelection(c1 - 1, c2 - c1);
            } else if (value && std::sscanf(value, "%d:%d", &c1, &c2) == 2) {
                e->setSelection(c1 - 1, c2 - c1);
            } else {
                e->deselect();
            }
            return;
        }
        if (e && name == "APPEND") {
            if (value) {
                lineValue(h);
                e->insert(decode8(value));
            }
            return;
        }
        if (e && name == "MASK") setMask(e, value);
        if (e && name == "NC") e->setMaxLength(value ? std::max(0, std::atoi(value)) : 32767);
    }
    if (k == Kind::Image && allDigits(name)) {
        store(h, name, value);
        h->pixmapDirty = true;
        return;
    }
    if (k == Kind::List && allDigits(name)) {
        setListItem(h, std::atoi(name.c_str()), value);
        return;
    }

    store(h, name, value);

    if (name == "TITLE") {
        QString t = decode8(value);
        switch (k) {
        case Kind::Dialog: w->setWindowTitle(t); break;
        case Kind::Frame: static_cast<QGroupBox *>(w)->setTitle(t); break;
        case Kind::Label: static_cast<QLabel *>(w)->setText(t); break;
        case Kind::Button:
        case Kind::Toggle: static_cast<QAbstractButton *>(w)->setText(t); break;
        case Kind::Item: h->action->setText(t); break;
        default: break;
        }
    } else if (name == "VALUE") {
        if (k == Kind::Toggle) setToggle(h, yes(value));
        else if (k == Kind::List) {
            if (auto *l = qobject_cast<QListWidget *>(w)) {
                int n = value ? std::atoi(value) : 0;
                InternalChange quiet(h);
                if (n >= 1 && n <= l->count()) l->setCurrentRow(n - 1);
                else l->setCurrentRow(-1);
                h->lastListRow = l->currentRow();
            }
        } else if (k == Kind::Radio) {
            if (TrovaHandle *t = lookupHandle(value))
                if (findToggleIn(h, false, t)) setToggle(t, true);
        }
    } else if (name == "READONLY") {
        if (auto *e = qobject_cast<QLineEdit *>(w)) e->setReadOnly(yes(value));
        if (auto *e = qobject_cast<QPlainTextEdit *>(w)) {
            e->setReadOnly(yes(value));
            // A read-only listing is still walked with the keyboard: its caret
            // moves and shows, so a user can point at a line in it.
            if (e->isReadOnly())
                e->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
        }
    } else if (name == "ACTIVE") {
        bool on = !value || !eqi(value, "NO");
        if (k == Kind::Item) h->action->setEnabled(on);
        else if (w) w->setEnabled(on);
    } else if (name == "BGCOLOR" || name == "FGCOLOR") {
        if (w && value) {
            QColor c = parseColor(value);
            if (c.isValid()) {
                QPalette p = w->palette();
                bool edit = k == Kind::Text || k == Kind::MultiLine || k == Kind::List;
                if (name == "BGCOLOR") {
                    p.setColor(edit ? QPalette::Base : QPalette::Window, c);
                    if (!edit) w->setAutoFillBackground(true);
                } else {
                    p.setColor(edit ? QPalette::Text : QPalette::WindowText, c);
                    p.setColor(QPalette::ButtonText, c);
                }
                w->setPalette(p);
            }
        }
    } else if (name == "FONT") {
        if (w && value) {
            w->setFont(parseFont(value, w->font()));
            applyGeometry(h);
        }
    } else if (name == "EXPAND" || name == "SIZE") {
        applyGeometry(h);
        if (h->parent) applyAlignment(h->parent);
    } else if (name == "MARGIN") {
        if (h->layout && value) {
            int x = 0, y = 0;
            if (std::sscanf(value, "%dx%d", &x, &y) == 1) y = x;
            h->layout->setContentsMargins(x, y, x, y);
        }
    } else if (name == "GAP") {
        if (h->layout && value) h->layout->setSpacing(std::atoi(value));
    } else if (name == "ALIGNMENT") {
        if (h->layout) applyAlignment(h);
        else if (auto *l = qobject_cast<QLabel *>(w)) {
            Qt::Alignment a = parseAlign(value, false);
            if (a) l->setAlignment(a | Qt::AlignVCenter);
        }
    } else if (name == "IMAGE" || name == "IMINACTIVE") {
        applyImage(h);
    } else if (name == "TIP") {
        if (k == Kind::Item) h->action->setToolTip(decode8(value));
        else if (w) w->setToolTip(decode8(value));
    } else if (name == "ICON") {
        QPixmap icon = namedImage(value, w);
        if (w && !icon.isNull()) w->setWindowIcon(QIcon(icon));
    } else if (name == "VISIBLE") {
        if (w) w->setVisible(yes(value));
    }
}

const char *readAttribute(TrovaHandle *h, const std::string &rawName) {
    // Names are exact: "K_cR" (Ctrl+R) and "K_CR" (Enter) differ only in case.
    const std::string &name = rawName;
    QWidget *w = h->widget;
    switch (h->kind) {
    case Kind::MultiLine:
        if (name == "VALUE") return mlGetValue(h);
        if (name == "CARET") return keepReadBack(h, name, mlGetCaret(h));
        if (name == "SELECTION") {
            std::string s = mlGetSelection(h);
            return s.empty() ? nullptr : keepReadBack(h, name, s);
        }
        if (name == "COUNT") return keepReadBack(h, name, std::to_string(std::strlen(mlGetValue(h))));
        if (name == "MODIFIED") return keepReadBack(h, name, h->text->modified ? "YES" : "NO");
        break;
    case Kind::Text:
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            watchLineEdits(h);
            if (name == "VALUE") return lineValue(h);
            if (name == "CARET") return keepReadBack(h, name, "1," + std::to_string(e->cursorPosition() + 1));
            if (name == "SELECTION") {
                if (!e->hasSelectedText()) return nullptr;
                int s = e->selectionStart() + 1, n = static_cast<int>(e->selectedText().size());
                return keepReadBack(h, name, "1," + std::to_string(s) + ":1," + std::to_string(s + n));
            }
        }
        break;
    case Kind::Toggle:
        if (name == "VALUE") {
            auto *b = qobject_cast<QAbstractButton *>(w);
            return keepReadBack(h, name, b && b->isChecked() ? "ON" : "OFF");
        }
        break;
    case Kind::List:
        if (auto *l = qobject_cast<QListWidget *>(w)) {
            if (name == "VALUE") return keepReadBack(h, name, std::to_string(l->currentRow() + 1));
            if (name == "COUNT") return keepReadBack(h, name, std::to_string(l->count()));
            if (allDigits(name)) {
                int n = std::atoi(name.c_str());
                if (n < 1 || n > l->count() || static_cast<size_t>(n) > h->listItems.size()) return nullptr;
                return h->listItems[static_cast<size_t>(n - 1)].data();
            }
        }
        break;
    case Kind::Radio:
        if (name == "VALUE") {
            TrovaHandle *t = findToggleIn(h, true, nullptr);
            if (!t) return nullptr;
            return handleName(t);
        }
        break;
    default:
        break;
    }
    if (name == "ACTIVE" && !stored(h, "ACTIVE")) return keepReadBack(h, name, "YES");
    return storedValue(h, name.c_str());
}

}  // namespace trova

using namespace trova;

extern "C" {

void TrovaSetAttribute(TrovaHandle *h, const char *name, const char *value) {
    if (!isAlive(h) || !name) return;
    applyAttribute(h, name, value);
}

void TrovaStoreAttribute(TrovaHandle *h, const char *name, const char *value) {
    if (!isAlive(h) || !name) return;
    applyAttribute(h, name, value);
}

void TrovaSetfAttribute(TrovaHandle *h, const char *name, const char *format, ...) {
    if (!isAlive(h) || !name || !format) return;
    va_list ap, ap2;
    va_start(ap, format);
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, format, ap);
    va_end(ap);
    std::string buf(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    std::vsnprintf(buf.data(), buf.size() + 1, format, ap2);
    va_end(ap2);
    applyAttribute(h, name, buf.c_str());
}

// "NAME=value, NAME2=\"quoted, value\"": names are trimmed, quotes keep commas and blanks.
TrovaHandle *TrovaSetAttributes(TrovaHandle *h, const char *list) {
    if (!isAlive(h) || !list) return h;
    const char *p = list;
    while (*p) {
        while (*p == ',' || std::isspace(static_cast<unsigned char>(*p))) ++p;
        if (!*p) break;
        const char *ns = p;
        while (*p && *p != '=' && *p != ',') ++p;
        std::string name(ns, p);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
        std::string value;
        bool hasValue = false;
        if (*p == '=') {
            ++p;
            hasValue = true;
            while (*p == ' ' || *p == '\t') ++p;
            if (*p == '"') {
                ++p;
                while (*p && *p != '"') {
                    if (*p == '\\' && p[1] == '"') ++p;
                    value += *p++;
                }
                if (*p == '"') ++p;
                while (*p && *p != ',') ++p;
            } else {
                const char *vs = p;
                while (*p && *p != ',') ++p;
                value.assign(vs, p);
                while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.pop_back();
            }
        }
        if (!name.empty()) applyAttribute(h, name, hasValue ? value.c_str() : "YES");
    }
    return h;
}

char *TrovaGetAttribute(TrovaHandle *h, const char *name) {
    if (!isAlive(h) || !name) return nullptr;
    return const_cast<char *>(readAttribute(h, name));
}

int TrovaGetInt(TrovaHandle *h, const char *name) {
    if (!isAlive(h) || !name) return 0;
    if (h->kind == Kind::FileDlg && (eqi(name, "VALUE") || eqi(name, "STATUS"))) return h->fileStatus;
    const char *v = readAttribute(h, name);
    if (!v) return 0;
    if (eqi(v, "YES") || eqi(v, "ON")) return 1;
    if (eqi(v, "NO") || eqi(v, "OFF")) return 0;
    return static_cast<int>(std::strtol(v, nullptr, 10));
}

}  // extern "C"
