// Showing, hiding, placing and running elements modally.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QMenu>
#include <QScreen>
#include <QWindow>

#include "element.h"

namespace trova {
namespace {

// Ends a modal loop when its window hides or dies.
class HideWatcher : public QObject {
public:
    // The watcher is installed as a filter on the window but does not own the loop, so the loop
    // has to outlive it. runModal declares the loop first for that reason.
    HideWatcher(QWidget *w, QEventLoop *loop) : loop_(loop) { w->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *ev) override {
        if (ev->type() == QEvent::Hide) loop_->quit();
        return false;
    }

private:
    QEventLoop *loop_;
};

// Works on one axis, relative to the start of the available area. With avail 1920 and size 400,
// code -1 gives 760 and code -3 gives 1520; a value of zero or more is itself the offset.
int place(int v, int avail, int size, int mouse, int parentStart, int parentSize) {
    switch (v) {
    case -1: return (avail - size) / 2;            // centre
    case -2: return 0;                             // left or top
    case -3: return avail - size;                  // right or bottom
    // screenPoint passes a parent size of 0, so code -4 centres on the screen here; placeWindow
    // then replaces the result when a parent is known.
    case -4: return parentSize > 0 ? parentStart + (parentSize - size) / 2 : (avail - size) / 2;
    case -5: return mouse;                         // at the mouse pointer
    default: return v < 0 ? (avail - size) / 2 : v;
    }
}

QPoint screenPoint(int x, int y, QSize size) {
    QScreen *s = QGuiApplication::primaryScreen();
    QRect r = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    QPoint m = QCursor::pos();
    // The pointer is made relative to the available area because r.x() is added back: with the
    // area starting at 60 and the pointer at 500, place returns 440 and the sum is 500 again.
    return QPoint(r.x() + place(x, r.width(), size.width(), m.x() - r.x(), 0, 0),
                  r.y() + place(y, r.height(), size.height(), m.y() - r.y(), 0, 0));
}

void linkParent(TrovaHandle *dlg) {
    TrovaHandle *p = lookupHandle(storedValue(dlg, "PARENTDIALOG"));
    if (!p || !p->widget || !dlg->widget) return;
    // windowHandle() can be null until the native window exists; winId() forces its creation on
    // both sides.
    dlg->widget->winId();
    p->widget->winId();
    if (dlg->widget->windowHandle() && p->widget->windowHandle())
        dlg->widget->windowHandle()->setTransientParent(p->widget->windowHandle());
}

int popupMenu(TrovaHandle *h, int x, int y) {
    auto *menu = static_cast<QMenu *>(h->widget.data());
    enterModal();
    // Code -5 on either axis takes the pointer position for both, and the other coordinate is
    // ignored.
    QPoint at = (x == -5 || y == -5) ? QCursor::pos() : screenPoint(x, y, menu->sizeHint());
    QAction *chosen = menu->exec(at);
    noteDispatch();
    if (!chosen) return 0;
    TrovaHandle *item = elementOf(chosen);
    if (!item || item->actionName.empty()) return 0;
    if (TrovaCallback f = lookupFunction(item->actionName))
        guardedCall(item->actionName.c_str(), TROVA_DEFAULT, [&] { return f(item); });
    return 0;
}

}  // namespace

void placeWindow(QWidget *w, int x, int y) {
    // A window without an explicit size takes its content's size first, since centring and right
    // alignment depend on it.
    if (!w->testAttribute(Qt::WA_Resized)) w->adjustSize();
    QSize size = w->frameGeometry().size().expandedTo(w->size());
    TrovaHandle *h = elementOf(w);
    TrovaHandle *p = h ? lookupHandle(storedValue(h, "PARENTDIALOG")) : nullptr;
    if ((x == -4 || y == -4) && p && p->widget) {
        QRect pr = p->widget->frameGeometry();
        QPoint at = screenPoint(x, y, size);
        // A parent at x 200 with width 800 and a window 300 wide give 200 + 250 = 450.
        if (x == -4) at.setX(pr.x() + (pr.width() - size.width()) / 2);
        if (y == -4) at.setY(pr.y() + (pr.height() - size.height()) / 2);
        w->move(at);
        return;
    }
    w->move(screenPoint(x, y, size));
}

int runModal(QWidget *w) {
    enterModal();
    QEventLoop loop;
    HideWatcher watcher(w, &loop);
    // Callbacks run inside the loop may delete the window; the guarded pointer then turns null and
    // the cleanup below is skipped.
    QPointer<QWidget> guard(w);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    w->activateWindow();
    pushModalLoop(&loop);
    loop.exec(QEventLoop::DialogExec);
    popModalLoop(&loop);
    noteDispatch();
    if (guard) {
        guard->hide();
        guard->setWindowModality(Qt::NonModal);
    }
    return 0;
}

}  // namespace trova

using namespace trova;

extern "C" {

int TrovaShow(TrovaHandle *h) {
    if (!isAlive(h) || !h->widget) return -1;
    QWidget *w = h->widget;
    if (h->kind == Kind::Dialog) {
        linkParent(h);
        // Only the first show centres the dialog; later shows leave it where it is.
        if (!w->property("trovaPlaced").isValid()) {
            placeWindow(w, -1, -1);
            w->setProperty("trovaPlaced", true);
        }
        w->show();
        w->activateWindow();
        return 0;
    }
    w->show();
    return 0;
}

int TrovaShowXY(TrovaHandle *h, int x, int y) {
    if (!isAlive(h) || !h->widget) return -1;
    if (h->kind == Kind::Dialog) {
        linkParent(h);
        placeWindow(h->widget, x, y);
        // Marked before TrovaShow runs, which would otherwise centre the dialog and undo this
        // position.
        h->widget->setProperty("trovaPlaced", true);
    }
    return TrovaShow(h);
}

int TrovaHide(TrovaHandle *h) {
    if (!isAlive(h) || !h->widget) return -1;
    h->widget->hide();
    return 0;
}

int TrovaPopup(TrovaHandle *h, int x, int y) {
    if (!isAlive(h)) return -1;
    switch (h->kind) {
    case Kind::Menu: return popupMenu(h, x, y);
    case Kind::FileDlg: return runFileDialog(h, x, y);
    case Kind::Dialog:
        linkParent(h);
        placeWindow(h->widget, x, y);
        h->widget->setProperty("trovaPlaced", true);
        return runModal(h->widget);
    default: return -1;
    }
}

TrovaHandle *TrovaSetFocus(TrovaHandle *h) {
    QWidget *previous = QApplication::focusWidget();
    TrovaHandle *old = nullptr;
    // The focused widget may be an inner part without an element of its own, so the nearest
    // ancestor that has one counts. This is read before the focus moves.
    for (QObject *o = previous; o && !old; o = o->parent()) old = elementOf(o);
    if (isAlive(h) && h->widget) {
        if (QWidget *win = h->widget->window()) win->activateWindow();
        h->widget->setFocus(Qt::OtherFocusReason);
    }
    return old;
}

}  // extern "C"
