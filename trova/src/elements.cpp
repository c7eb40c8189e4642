// Creating, linking and destroying elements, each with the Qt widget that shows it.
#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>

#include <cstdarg>

#include "code_edit.h"
#include "element.h"

namespace trova {
namespace {

// A top-level window whose close button asks the element's CLOSE_CB first.
class DialogWindow : public QWidget {
public:
    DialogWindow() : QWidget(nullptr, Qt::Window) {}

protected:
    // With no element or no CLOSE_CB the result stays TROVA_DEFAULT and the window closes. Only
    // TROVA_IGNORE keeps it open; every other result accepts the event.
    void closeEvent(QCloseEvent *e) override {
        TrovaHandle *h = elementOf(this);
        int r = TROVA_DEFAULT;
        if (h) {
            // A close callback that fails keeps the window open.
            if (TrovaCallback f = attrFunction(h, "CLOSE_CB"))
                r = guardedCall("CLOSE_CB", TROVA_IGNORE, [&] { return f(h); });
        }
        if (r == TROVA_IGNORE) e->ignore();
        else e->accept();
    }
};

// Each constructor below gets its handle here, already registered, so isAlive holds for it before
// a widget or a signal exists. The action is kept as a name and looked up at each event; a null
// action leaves the name empty, which the handlers read as "no callback".
TrovaHandle *make(Kind k, const char *action = nullptr) {
    auto *h = new TrovaHandle;
    h->kind = k;
    if (action) h->actionName = action;
    registerElement(h);
    return h;
}

int callAction(TrovaHandle *h) {
    if (h->actionName.empty()) return TROVA_DEFAULT;
    TrovaCallback f = lookupFunction(h->actionName);
    if (!f) return TROVA_DEFAULT;
    return guardedCall(h->actionName.c_str(), TROVA_DEFAULT, [&] { return f(h); });
}

// Runs for both check boxes and radio buttons, through the connection made in makeToggleWidget.
// Changes made by the program under InternalChange return at once and report nothing.
void toggleToggled(TrovaHandle *h, bool on) {
    if (h->internalChange || !isAlive(h)) return;
    // Recorded before the radio test below, so a radio button that turns off updates its state
    // even though it does not report.
    h->lastToggleState = on;
    bool inRadio = false;
    // The whole chain of parents is searched because a toggle may sit in boxes nested inside the
    // radio element.
    for (TrovaHandle *p = h->parent; p; p = p->parent)
        if (p->kind == Kind::Radio) { inRadio = true; break; }
    // In a radio group only the toggle that turns on reports.
    if (inRadio && !on) return;
    if (h->actionName.empty()) return;
    auto f = callbackAs<int (*)(TrovaHandle *, int)>(lookupFunction(h->actionName));
    if (!f) return;
    guardedCall(h->actionName.c_str(), TROVA_DEFAULT, [&] { return f(h, on ? 1 : 0); });
}

// Reports a selection change as two calls: the old row with state 0, then the new row with state
// 1. Qt counts rows from 0 and the callback from 1, so moving from row 0 to row 2 calls f with 1,
// 0 and then with 3, 1.
void listRowChanged(TrovaHandle *h, int row) {
    if (h->internalChange || !isAlive(h)) return;
    int prev = h->lastListRow;
    // Stored before any callback runs, so a selection change made from inside one starts from the
    // new row.
    h->lastListRow = row;
    if (h->actionName.empty()) return;
    auto f = callbackAs<int (*)(TrovaHandle *, char *, int, int)>(lookupFunction(h->actionName));
    if (!f) return;
    auto count = static_cast<int>(h->listItems.size());
    std::string name = h->actionName;  // the callback may destroy the list
    // A previous row of -1 means nothing was selected, and one past the end has no text left to
    // report.
    if (prev >= 0 && prev < count && prev != row) {
        std::string t = h->listItems[static_cast<size_t>(prev)];  // a copy: the callback may change the list
        guardedCall(name.c_str(), TROVA_DEFAULT, [&] { return f(h, t.data(), prev + 1, 0); });
        // The handle is freed at once when a callback destroys the element, so h must not be read
        // again before this check.
        if (!isAlive(h)) return;
    }
    // The size is read again instead of using count, because the first callback may have shortened
    // the list. Row -1, no current row, ends here without a call.
    if (row >= 0 && row < static_cast<int>(h->listItems.size())) {
        std::string t = h->listItems[static_cast<size_t>(row)];
        guardedCall(name.c_str(), TROVA_DEFAULT, [&] { return f(h, t.data(), row + 1, 1); });
    }
}

// Shared by TrovaToggle and makeRadioGroup. It connects the signal but does not bind the widget;
// the caller must do that.
QWidget *makeToggleWidget(TrovaHandle *h, bool radio) {
    QAbstractButton *b;
    if (radio) b = new QRadioButton;
    else b = new QCheckBox;
    QObject::connect(b, &QAbstractButton::toggled, [h](bool on) { toggleToggled(h, on); });
    return b;
}

// Passing w to the constructor installs the layout on it, and w then owns it. The zeros replace
// the margins and spacing that the widget style would supply.
QBoxLayout *containerLayout(QWidget *w, QBoxLayout::Direction d) {
    auto *l = new QBoxLayout(d, w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    return l;
}

// Depth first and in child order, so the first toggle found is the one makeRadioGroup turns on.
void collectToggles(TrovaHandle *h, std::vector<TrovaHandle *> &out) {
    if (h->kind == Kind::Toggle) out.push_back(h);
    for (TrovaHandle *c : h->children) collectToggles(c, out);
}

// Toggles inside a radio group become radio buttons that exclude one another.
void makeRadioGroup(TrovaHandle *radio) {
    // The tree below the radio is walked once, so its toggles must already be linked when this
    // runs.
    std::vector<TrovaHandle *> toggles;
    for (TrovaHandle *c : radio->children) collectToggles(c, toggles);
    // Owned by the radio's widget, so the group is deleted along with it.
    radio->group = new QButtonGroup(radio->widget);
    radio->group->setExclusive(true);
    bool first = true;
    for (TrovaHandle *t : toggles) {
        // A QCheckBox cannot become a QRadioButton, so each toggle gets a new widget while its
        // handle, name and callbacks stay the same.
        auto *old = qobject_cast<QAbstractButton *>(t->widget.data());
        auto *nb = static_cast<QAbstractButton *>(makeToggleWidget(t, true));
        if (old) {
            // The new button starts from Qt's defaults, so whatever was set on the check box
            // before it was grouped has to be carried over by hand.
            nb->setText(old->text());
            nb->setToolTip(old->toolTip());
            nb->setEnabled(old->isEnabled());
            nb->setFont(old->font());
            nb->setSizePolicy(old->sizePolicy());
            nb->setMinimumSize(old->minimumSize());
            nb->setMaximumSize(old->maximumSize());
            if (QLayout *pl = t->parent && t->parent->layout ? t->parent->layout : nullptr) {
                // The new button takes the old one's place in the layout. replaceWidget hands back
                // the old layout item, which the caller then owns and must delete.
                QLayoutItem *li = pl->replaceWidget(old, nb);
                delete li;
            }
            // The old widget lives on until the event loop deletes it, so its link to the element
            // is cut first.
            old->setProperty("trovaElement", QVariant());
            old->setParent(nullptr);
            old->deleteLater();
        }
        bindWidget(t, nb);
        radio->group->addButton(nb);
        {
            // Without this guard, checking the first button would run the toggle's action while
            // the dialog is still being built. The handler then returns early, which is why
            // lastToggleState is set by hand below.
            InternalChange quiet(t);
            nb->setChecked(first);
        }
        t->lastToggleState = first;
        first = false;
    }
}

// Links the handles first, then the Qt side. A child with no widget, such as an image, still joins
// the tree and is destroyed with its parent.
void addChild(TrovaHandle *parent, TrovaHandle *child) {
    if (!child || !isAlive(child)) return;
    child->parent = parent;
    parent->children.push_back(child);
    if (parent->kind == Kind::Menu) {
        // QMenu does not take ownership of an action added this way; destroyTree deletes it
        // through the item's handle.
        if (child->action) static_cast<QMenu *>(parent->widget.data())->addAction(child->action);
        return;
    }
    if (parent->layout && child->widget) {
        parent->layout->addWidget(child->widget);
        applyGeometry(child);
        applyAlignment(parent);
    }
}

// The widget and layout are set before any child is added, because addChild places a child only if
// the parent has a layout. The list ends at a null: for a, b, null, a arrives as first and b is
// read from rest. When first is null the list has already ended, so rest must not be read.
TrovaHandle *container(Kind k, QBoxLayout::Direction d, QWidget *w, TrovaHandle *first, va_list *rest) {
    TrovaHandle *h = make(k);
    bindWidget(h, w);
    h->layout = containerLayout(w, d);
    if (first) addChild(h, first);
    if (rest && first) {
        while (TrovaHandle *c = va_arg(*rest, TrovaHandle *)) addChild(h, c);
    }
    return h;
}

void destroyTree(TrovaHandle *h) {
    // A child does not remove itself from this list, so the loop can run over it directly;
    // TrovaDestroy unlinks only the root of the tree.
    for (TrovaHandle *c : h->children) destroyTree(c);
    h->children.clear();
    // The handle leaves the registry before its widget goes, so signals sent while Qt tears the
    // widget down find isAlive false and return.
    forgetHandle(h);
    unregisterElement(h);
    if (h->action) {
        h->action->setProperty("trovaElement", QVariant());
        // Inside a callback, the action or widget may be the one whose signal is still running, so
        // deletion waits for the event loop.
        if (insideCallback()) h->action->deleteLater();
        else delete h->action;
        h->action = nullptr;
    }
    if (QWidget *w = h->widget.data()) {
        w->setProperty("trovaElement", QVariant());
        // Top-level widgets are always deferred too. A child deleted at once leaves its parent
        // widget's child list, so the parent does not delete it again.
        if (insideCallback() || !h->parent) {
            w->hide();
            if (h->parent) w->setParent(nullptr);
            w->deleteLater();
        } else {
            delete w;
        }
    }
    // Unlike the widget, the handle is freed even inside a callback. Code that calls a callback
    // must therefore test isAlive before it touches the handle again.
    delete h;
}

}  // namespace
}  // namespace trova

using namespace trova;

extern "C" {

TrovaHandle *TrovaDialog(TrovaHandle *child) {
    auto *w = new DialogWindow;
    // A dialog takes one child, so there is no argument list to pass on.
    TrovaHandle *h = container(Kind::Dialog, QBoxLayout::TopToBottom, w, child, nullptr);
    installKeyFilter(w);
    return h;
}

TrovaHandle *TrovaVbox(TrovaHandle *child, ...) {
    va_list ap;
    va_start(ap, child);
    // The list is passed by pointer so that container advances this very list. Callers must end
    // the arguments with a null.
    TrovaHandle *h = container(Kind::Vbox, QBoxLayout::TopToBottom, new QWidget, child, &ap);
    va_end(ap);
    return h;
}

TrovaHandle *TrovaHbox(TrovaHandle *child, ...) {
    va_list ap;
    va_start(ap, child);
    TrovaHandle *h = container(Kind::Hbox, QBoxLayout::LeftToRight, new QWidget, child, &ap);
    va_end(ap);
    return h;
}

TrovaHandle *TrovaFrame(TrovaHandle *child) {
    return container(Kind::Frame, QBoxLayout::TopToBottom, new QGroupBox, child, nullptr);
}

TrovaHandle *TrovaRadio(TrovaHandle *child) {
    TrovaHandle *h = container(Kind::Radio, QBoxLayout::TopToBottom, new QWidget, child, nullptr);
    // Must follow container, which links the child whose toggles are collected.
    makeRadioGroup(h);
    return h;
}

TrovaHandle *TrovaFill(void) {
    TrovaHandle *h = make(Kind::Fill);
    bindWidget(h, new QWidget);
    applyGeometry(h);
    return h;
}

TrovaHandle *TrovaLabel(const char *title) {
    TrovaHandle *h = make(Kind::Label);
    auto *l = new QLabel;
    // Keeps QLabel from detecting rich text, so a title that holds markup is shown as typed.
    l->setTextFormat(Qt::PlainText);
    bindWidget(h, l);
    if (title) TrovaStoreAttribute(h, "TITLE", title);
    return h;
}

TrovaHandle *TrovaButton(const char *title, const char *action) {
    TrovaHandle *h = make(Kind::Button, action);
    auto *b = new QPushButton;
    b->setAutoDefault(false);
    bindWidget(h, b);
    installKeyFilter(b);
    // The lambda holds a bare handle, hence the isAlive test. The action's result is dropped: a
    // click has nothing left to cancel.
    QObject::connect(b, &QPushButton::clicked, [h]() {
        if (isAlive(h)) callAction(h);
    });
    if (title) TrovaStoreAttribute(h, "TITLE", title);
    return h;
}

// Starts as a check box. If the toggle later goes into a TrovaRadio its widget is replaced, so a
// native widget pointer fetched before that goes stale.
TrovaHandle *TrovaToggle(const char *title, const char *action) {
    TrovaHandle *h = make(Kind::Toggle, action);
    QWidget *w = makeToggleWidget(h, false);
    bindWidget(h, w);
    installKeyFilter(w);
    if (title) TrovaStoreAttribute(h, "TITLE", title);
    return h;
}

// The action is not connected to a signal: offerKey in keys.cpp calls it before a key changes the
// text, so that it can refuse the change.
TrovaHandle *TrovaText(const char *action) {
    TrovaHandle *h = make(Kind::Text, action);
    auto *e = new QLineEdit;
    bindWidget(h, e);
    installKeyFilter(e);
    e->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return h;
}

TrovaHandle *TrovaMultiLine(const char *action) {
    TrovaHandle *h = make(Kind::MultiLine, action);
    // The handlers below read h->text without a null test, so the model must exist before they are
    // connected.
    h->text = std::make_unique<TextModel>();
    auto *e = new CodeEdit;
    e->setLineWrapMode(QPlainTextEdit::NoWrap);  // long lines scroll sideways
    e->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    bindWidget(h, e);
    installKeyFilter(e);
    // Qt calls these from its event dispatch: nothing may escape them.
    QObject::connect(e->document(), &QTextDocument::contentsChange, e, [h](int pos, int removed, int added) {
        if (!isAlive(h)) return;
        try {
            mlDocumentChanged(h, pos, removed, added);
        } catch (const std::exception &x) {
            reportEscaped("text model", x.what());
        }
    });
    // Undo or redo back to where the text was set or saved: unmodified again.
    QObject::connect(e->document(), &QTextDocument::modificationChanged, e, [h](bool on) {
        // Only the return to the unmodified state is handled here.
        if (!on && isAlive(h) && !h->internalChange && !h->text->widgetStale) mlSetModified(h, false);
    });
    QObject::connect(e, &QPlainTextEdit::cursorPositionChanged, [h]() {
        if (isAlive(h) && !h->internalChange && !h->text->widgetStale) mlNotifyCaret(h);
    });
    return h;
}

TrovaHandle *TrovaList(const char *action) {
    TrovaHandle *h = make(Kind::List, action);
    auto *l = new QListWidget;
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    bindWidget(h, l);
    installKeyFilter(l);
    QObject::connect(l, &QListWidget::currentRowChanged, [h](int row) { listRowChanged(h, row); });
    return h;
}

TrovaHandle *TrovaItem(const char *title, const char *action) {
    TrovaHandle *h = make(Kind::Item, action);
    // An item has a QAction and no widget, so bindWidget is not used. The property stores the
    // handle's address, which leads from the action back to its element.
    h->action = new QAction;
    h->action->setProperty("trovaElement", QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(h)));
    if (title) TrovaStoreAttribute(h, "TITLE", title);
    return h;
}

TrovaHandle *TrovaMenu(TrovaHandle *item, ...) {
    TrovaHandle *h = make(Kind::Menu);
    bindWidget(h, new QMenu);
    if (item) {
        addChild(h, item);
        va_list ap;
        // Started only when there is a first item; a null item means the list has already ended.
        va_start(ap, item);
        while (TrovaHandle *c = va_arg(ap, TrovaHandle *)) addChild(h, c);
        va_end(ap);
    }
    return h;
}

TrovaHandle *TrovaImage(int width, int height, const unsigned char *pixels) {
    TrovaHandle *h = make(Kind::Image);
    h->imgW = width > 0 ? width : 0;
    h->imgH = height > 0 ? height : 0;
    // One byte per pixel, so 16 by 16 needs 256. Multiplying as size_t avoids int overflow for
    // large sizes, and a negative side has become 0, which gives an empty image.
    size_t n = static_cast<size_t>(h->imgW) * static_cast<size_t>(h->imgH);
    h->pixels.assign(n, 0);
    // The bytes are copied, so the caller keeps its buffer, which must hold at least n bytes. Null
    // pixels leave the image all zero.
    if (pixels) std::copy(pixels, pixels + n, h->pixels.begin());
    return h;
}

TrovaHandle *TrovaFileDlg(void) { return make(Kind::FileDlg); }

void TrovaDestroy(TrovaHandle *h) {
    if (!isAlive(h)) return;
    // Unlinks only this element, and leaves h->parent set because destroyTree reads it to choose
    // between deleting the widget now or later.
    if (TrovaHandle *p = h->parent) {
        auto &v = p->children;
        v.erase(std::remove(v.begin(), v.end(), h), v.end());
    }
    destroyTree(h);
}

TrovaHandle *TrovaGetParent(TrovaHandle *h) { return isAlive(h) ? h->parent : nullptr; }

// Start with a null child and pass each result back in until null returns. The child is looked up
// by address, so one destroyed during the walk ends it; fetch the next child before destroying the
// current one.
TrovaHandle *TrovaGetNextChild(TrovaHandle *parent, TrovaHandle *child) {
    if (!isAlive(parent)) return nullptr;
    auto &v = parent->children;
    if (!child) return v.empty() ? nullptr : v.front();
    auto it = std::find(v.begin(), v.end(), child);
    if (it == v.end() || ++it == v.end()) return nullptr;
    return *it;
}

const char *TrovaGetClassName(TrovaHandle *h) {
    // Indexed by Kind, so the names must stay in the order of its enumerators.
    static const char *names[] = {"dialog", "vbox", "hbox", "frame", "radio", "fill", "label", "button",
                                  "toggle", "text", "multiline", "list", "item", "menu", "image", "filedlg"};
    if (!isAlive(h)) return nullptr;
    return names[static_cast<int>(h->kind)];
}

void *TrovaGetNativeWidget(TrovaHandle *h) { return isAlive(h) ? h->widget.data() : nullptr; }

}  // extern "C"
