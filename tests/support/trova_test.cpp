// Drives Trova's real widgets with real Qt events and answers modal dialogs
// through the dialogs' own controls.
#include "trova_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <deque>

namespace trovatest {
namespace {

// Sends synthesized mouse and key events to the widgets behind Trova handles and answers the
// modals that open. A call that opens a modal usually blocks in an event loop of its own, so the
// answer is queued beforehand with onNextModal() or a helper built on it. A 5 ms timer keeps
// firing inside that loop; poll() finds the open modal and hands it to the oldest queued answer,
// one answer per showing. A modal left open too long is closed and counted. The state has no
// locks, so everything belongs to the GUI thread.
std::deque<std::function<void(QWidget *)>> answers;
QPointer<QWidget> answered;  // the modal answered last, until it goes away
std::string lastTitle;
QTimer *poller = nullptr;

// A menu can be open above a dialog, and then it is the one that takes input, so popups come
// first.
QWidget *currentModal() {
    if (QWidget *p = QApplication::activePopupWidget()) return p;
    return QApplication::activeModalWidget();
}

// Forgets the answered modal once it hides, so that a widget shown again
// (a menu or dialog popped up twice) is answered again.
class HideForget : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Hide && answered == o) {
            answered = nullptr;
            o->removeEventFilter(this);
        }
        return false;
    }
};
HideForget hideForget;

// A modal left open this long, after its answer or with none queued, would
// block the test until its time-out: it is closed and reported instead.
const qint64 stuckMs = 5000;
QPointer<QWidget> waiting;  // the modal seen open, since waitingTimer started
QElapsedTimer waitingTimer;
int stuckCount = 0;

void closeStuck(QWidget *m) {
    ++stuckCount;
    std::fprintf(stderr, "trovatest: the modal %s \"%s\" stayed open %lld ms %s; closing it\n",
                 m->metaObject()->className(), m->windowTitle().toUtf8().constData(),
                 static_cast<long long>(stuckMs), answered == m ? "after its answer" : "with no answer queued");
    if (auto *d = qobject_cast<QDialog *>(m)) d->reject();
    else m->close();
}

void poll() {
    QWidget *m = currentModal();
    if (!m || !m->isVisible()) {
        waiting = nullptr;
        return;
    }
    if (waiting != m) {
        waiting = m;
        waitingTimer.start();
    }
    bool answeredAlready = answered && answered == m;
    if (answeredAlready || answers.empty()) {
        if (waitingTimer.elapsed() > stuckMs) {
            // Forgotten before closing, so a widget that refuses to close gets a new full period
            // and is then reported again.
            waiting = nullptr;
            closeStuck(m);
        }
        return;
    }
    // Mark and filter are set before the answer runs, because the answer often hides the modal at
    // once. Set afterwards, they would miss that Hide event, and the same widget shown again would
    // not be answered.
    answered = m;
    waiting = m;
    // The limit counts from the answer: a modal opened at 0 ms and answered at 3000 ms is closed
    // after 8000 ms, not after 5000.
    waitingTimer.start();
    m->installEventFilter(&hideForget);
    lastTitle = m->windowTitle().toStdString();
    auto answer = std::move(answers.front());
    answers.pop_front();
    answer(m);
}

void ensurePoller() {
    if (poller) return;
    poller = new QTimer;
    poller->setInterval(5);
    QObject::connect(poller, &QTimer::timeout, poll);
    poller->start();
}

void clickButton(QAbstractButton *b) {
    if (!b) return;
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
}

QAbstractButton *roleButton(QWidget *m, QDialogButtonBox::ButtonRole role) {
    // Searching by role keeps this independent of captions and their translation; Qt's standard
    // Ok, Open and Save buttons all have AcceptRole.
    for (QDialogButtonBox *box : m->findChildren<QDialogButtonBox *>())
        for (QAbstractButton *b : box->buttons())
            if (box->buttonRole(b) == role) return b;
    return nullptr;
}

// Real key events for each character, non-ASCII ones too (QTest's own typing is ASCII only).
void typeInto(QWidget *w, const QString &text) {
    for (QChar c : text) {
        Qt::Key k = Qt::Key_unknown;
        if (c.unicode() < 0x80) {
            // Qt's codes for printable ASCII keys equal the upper-case character: 'a' is sent as
            // key 0x41 with the text "a" and no Shift. Characters such as 'é' get no code here and
            // travel as text alone.
            char a = static_cast<char>(c.toUpper().unicode());
            if (c == '\n') k = Qt::Key_Return;
            else if (a >= 0x20 && a < 0x7F) k = static_cast<Qt::Key>(a);
        }
        QString t = c == '\n' ? QString("\r") : QString(c);
        QTest::sendKeyEvent(QTest::Press, w, k, t, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, k, t, Qt::NoModifier);
    }
}

void fillLine(QLineEdit *e, const std::string &text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    typeInto(e, QString::fromUtf8(text.c_str()));
}

}  // namespace

void init() {
    static bool done = false;
    if (done) return;
    done = true;
    // Qt picks its platform plugin while the application object is constructed, so the default
    // must be in place before TrovaOpen(). A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TrovaOpen(nullptr, nullptr);
    ensurePoller();
}

QWidget *widget(TrovaHandle *h) { return static_cast<QWidget *>(TrovaGetNativeWidget(h)); }

void pump(int ms) {
    TrovaFlush();
    QApplication::processEvents();
    if (ms <= 0) return;
    QElapsedTimer t;
    t.start();
    // Timers and repaints need real time to come due, so this loop keeps serving events for at
    // least ms; without a positive ms only what is pending now is handled.
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    QApplication::processEvents();
}

// While a menu is popped up the window system hands every key to it, whichever
// window it was meant for; keys sent straight to a widget must do the same.
QWidget *popupReceiver() {
    QWidget *popup = QApplication::activePopupWidget();
    if (!popup) return nullptr;
    return popup->focusWidget() ? popup->focusWidget() : popup;
}

void key(TrovaHandle *h, int qtKey, Qt::KeyboardModifiers mods) {
    QWidget *w = widget(h);
    if (!w) return;
    if (QWidget *popup = popupReceiver()) {
        QTest::keyClick(popup, static_cast<Qt::Key>(qtKey), mods);
        return;
    }
    w->activateWindow();
    // A key for a dialog goes to it as it is, its focused element kept.
    if (!w->isWindow() || !w->isAncestorOf(QApplication::focusWidget())) w->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w, static_cast<Qt::Key>(qtKey), mods);
}

void type(TrovaHandle *h, const char *utf8) {
    QWidget *w = widget(h);
    if (!w || !utf8) return;
    if (QWidget *popup = popupReceiver()) {
        typeInto(popup, QString::fromUtf8(utf8));
        return;
    }
    w->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
    typeInto(w, QString::fromUtf8(utf8));
}

void clickRow(TrovaHandle *h, int row) {
    auto *l = qobject_cast<QListWidget *>(widget(h));
    if (!l || row < 0 || row >= l->count()) return;
    if (!l->window()->isVisible()) l->window()->show();
    pump();
    // A row scrolled out of view has its rectangle outside the viewport, where the click would
    // miss it.
    l->scrollToItem(l->item(row));
    QRect r = l->visualItemRect(l->item(row));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

void click(TrovaHandle *h) {
    QWidget *w = widget(h);
    if (!w) return;
    if (auto *l = qobject_cast<QListWidget *>(w)) {
        // currentRow() is -1 when nothing is current, which becomes row 0; in an empty list
        // clickRow() ignores even that.
        clickRow(h, std::max(0, l->currentRow()));
        return;
    }
    QPoint at = w->rect().center();
    // A check box or radio button reacts only on its indicator and its text.
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        if (b->isCheckable() && !qobject_cast<QPushButton *>(b)) {
            QStyleOptionButton opt;
            opt.initFrom(b);
            bool radio = qobject_cast<QRadioButton *>(b) != nullptr;
            at = b->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                                            &opt, b).center();
        }
    }
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
}

void onNextModal(std::function<void(QWidget *modal)> answer) {
    ensurePoller();
    answers.push_back(std::move(answer));
}

std::vector<std::string> fieldTexts(QWidget *modal) {
    std::vector<std::string> out;
    for (QLineEdit *e : modal->findChildren<QLineEdit *>()) out.push_back(e->text().toStdString());
    return out;
}

// Fields go to the line edits in findChildren() order, the order fieldTexts() reports. With two
// fields and three edits the third keeps its text; surplus fields are ignored.
void fillAndAccept(QWidget *m, const std::vector<std::string> &fields) {
    QList<QLineEdit *> edits = m->findChildren<QLineEdit *>();
    for (size_t i = 0; i < fields.size() && i < static_cast<size_t>(edits.size()); ++i)
        fillLine(edits[static_cast<int>(i)], fields[i]);
    clickButton(roleButton(m, QDialogButtonBox::AcceptRole));
}

void answerScanf(std::vector<std::string> fields) {
    onNextModal([fields](QWidget *m) { fillAndAccept(m, fields); });
}

void cancelNextModal() {
    onNextModal([](QWidget *m) {
        // A menu has no button box, so Escape closes it. Dialogs get their reject button where
        // they have one, else Escape, which QDialog turns into reject().
        if (auto *menu = qobject_cast<QMenu *>(m)) {
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        if (QAbstractButton *b = roleButton(m, QDialogButtonBox::RejectRole)) {
            clickButton(b);
            return;
        }
        if (qobject_cast<QDialog *>(m)) {
            QTest::keyClick(m, Qt::Key_Escape);
            return;
        }
        m->close();  // a popped-up dialog: its close box
    });
}

void answerFileDialog(const std::string &path) {
    onNextModal([path](QWidget *m) {
        auto *fd = qobject_cast<QFileDialog *>(m);
        if (!fd) {
            std::fprintf(stderr, "trovatest: expected a file dialog, got %s\n", m->metaObject()->className());
            m->close();
            return;
        }
        // A confirmation to overwrite would be a second modal that needs an answer of its own.
        fd->setOption(QFileDialog::DontConfirmOverwrite, true);
        auto *name = fd->findChild<QLineEdit *>("fileNameEdit");
        if (name) {
            name->setFocus();
            name->setText(QString::fromUtf8(path.c_str()));
        }
        QAbstractButton *ok = roleButton(fd, QDialogButtonBox::AcceptRole);
        // A disabled button would ignore the click. QFileDialog::accept() is protected, so the
        // call goes through QDialog and still reaches the override.
        if (ok && ok->isEnabled()) clickButton(ok);
        else static_cast<QDialog *>(fd)->accept();
    });
}

void answerList(int index) {
    onNextModal([index](QWidget *m) {
        auto *l = m->findChild<QListWidget *>();
        if (l && index >= 0 && index < l->count()) {
            l->scrollToItem(l->item(index));
            QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier,
                              l->visualItemRect(l->item(index)).center());
        }
        clickButton(roleButton(m, QDialogButtonBox::AcceptRole));
    });
}

// Both pointers are written when the modal is answered, not during this call, so their targets
// must live until then; either may be null.
void answerMessage(std::string *title, std::string *text) {
    onNextModal([title, text](QWidget *m) {
        auto *box = qobject_cast<QMessageBox *>(m);
        if (title) *title = m->windowTitle().toStdString();
        if (text && box) *text = box->text().toStdString();
        if (box) clickButton(box->button(QMessageBox::Ok));
        else m->close();
    });
}

void chooseMenuItem(const std::string &title) {
    onNextModal([title](QWidget *m) {
        auto *menu = qobject_cast<QMenu *>(m);
        if (!menu) {
            std::fprintf(stderr, "trovatest: expected a menu, got %s\n", m->metaObject()->className());
            m->close();
            return;
        }
        QString want = QString::fromUtf8(title.c_str());
        for (QAction *a : menu->actions()) {
            // The text after a tab is the shortcut column: an item "Save", tab, "Ctrl+S" matches
            // both in full and as "Save".
            if (a->text() == want || a->text().section('\t', 0, 0) == want) {
                // Clicking an inactive item would leave the menu open, so Escape closes it and
                // nothing is chosen.
                if (!a->isEnabled()) {
                    std::fprintf(stderr, "trovatest: menu item \"%s\" is inactive\n", title.c_str());
                    QTest::keyClick(menu, Qt::Key_Escape);
                    return;
                }
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
                return;
            }
        }
        std::fprintf(stderr, "trovatest: no menu item \"%s\"\n", title.c_str());
        QTest::keyClick(menu, Qt::Key_Escape);
    });
}

std::string lastModalTitle() { return lastTitle; }

// Still true at the end of a test when an expected modal did not appear.
bool modalPending() { return !answers.empty(); }

// Counts for the whole process and is never reset, so compare it with an earlier value to judge
// one step.
int stuckModals() { return stuckCount; }

}  // namespace trovatest
