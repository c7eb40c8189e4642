// The loops, close results and the modal dialogs, answered through their own widgets.
#include "trova_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QMenu>
#include <QTest>
#include <QWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstring>
#include <functional>

namespace {

// Set by a test before it closes a window; global because onClose receives nothing but the handle.
int closeResult = TROVA_DEFAULT;
int closeCalls = 0;
int onClose(TrovaHandle *) {
    ++closeCalls;
    return closeResult;
}
// Titles of the chosen items, in the order their callbacks ran.
std::vector<std::string> chosen;
// Records the whole TITLE, with the tab and shortcut text, so "Clear\tCtrl+Del" is what the tests
// have to expect.
int onItem(TrovaHandle *self) {
    chosen.push_back(TrovaGetAttribute(self, "TITLE"));
    return TROVA_DEFAULT;
}
int closeFromButton(TrovaHandle *) { return TROVA_CLOSE; }

// A modal call does not return until its window is closed, so a test queues the answer first and
// makes the call afterwards. The base TearDown fails a test whose queued answer was not used.
class ModalTest : public TrovaTest {
protected:
    void SetUp() override {
        TrovaTest::SetUp();
        // These globals outlive a test, so they start afresh here.
        closeResult = TROVA_DEFAULT;
        closeCalls = 0;
        chosen.clear();
        TrovaSetFunction("mtClose", onClose);
        TrovaSetFunction("mtItem", onItem);
        TrovaSetFunction("mtCloseButton", closeFromButton);
    }
    // Builds and shows a window whose close box runs onClose. The base destroys it at the end of
    // the test.
    TrovaHandle *window() {
        TrovaHandle *dlg = own(TrovaDialog(TrovaVbox(TrovaLabel("content"), nullptr)));
        TrovaSetAttributes(dlg, "CLOSE_CB=mtClose, TITLE=\"Lua Console\"");
        TrovaShowXY(dlg, 50, 50);
        trovatest::pump();
        return dlg;
    }
};

TEST_F(ModalTest, CloseResultDecidesWhatClosingTheWindowDoes) {
    TrovaHandle *dlg = window();
    QWidget *w = trovatest::widget(dlg);
    EXPECT_EQ(w->windowTitle().toStdString(), "Lua Console");
    closeResult = TROVA_IGNORE;
    // close() takes the same path as the window's close box, so CLOSE_CB runs and its result
    // decides whether the window goes.
    w->close();
    EXPECT_TRUE(w->isVisible()) << "TROVA_IGNORE keeps the window";
    closeResult = TROVA_DEFAULT;
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(TrovaLoopStep(), TROVA_DEFAULT) << "only TROVA_CLOSE asks the loop to end";
    // Both attempts reached the callback, the refused one included.
    EXPECT_EQ(closeCalls, 2);
}

TEST_F(ModalTest, CloseFromTheCloseCallbackEndsTheMainLoopAndLoopStepsReportIt) {
    TrovaHandle *dlg = window();
    closeResult = TROVA_CLOSE;
    int stepResult = 0;
    // The timer fires only once TrovaMainLoop below is running, so the window is closed from
    // inside the loop.
    QTimer::singleShot(20, [&]() {
        trovatest::widget(dlg)->close();
        // This step reports the request but must leave it in place, since the outer main loop
        // still has to see it and end.
        stepResult = TrovaLoopStep();  // as the debugger does inside a callback
    });
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    // Keeps a failure from hanging the run: after five seconds the window is hidden, and the main
    // loop returns when no window is shown.
    QObject::connect(&guard, &QTimer::timeout, [&]() { timedOut = true; trovatest::widget(dlg)->hide(); });
    guard.start(5000);
    TrovaMainLoop();
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(stepResult, TROVA_CLOSE);
    EXPECT_EQ(closeCalls, 1);
    // Unlike a single step, the main loop clears the request when it ends, so a later loop does
    // not stop at once.
    EXPECT_NE(TrovaLoopStep(), TROVA_CLOSE) << "the main loop consumed the request";
}

TEST_F(ModalTest, MainLoopReturnsWhenNoWindowIsShown) {
    TrovaMainLoop();  // would hang otherwise: nothing could ever close
    SUCCEED();
}

TEST_F(ModalTest, MessageShowsTitleAndText) {
    std::string title, text;
    trovatest::answerMessage(&title, &text);
    TrovaMessage("Error!", "Can not load file.");
    EXPECT_EQ(title, "Error!");
    EXPECT_EQ(text, "Can not load file.");
    trovatest::answerMessage(nullptr, &text);
    // The byte B0 alone is not valid UTF-8, so it is read as an 8-bit character, the degree sign,
    // and shown as the two bytes C2 B0.
    TrovaMessage("t", "5\xB0");
    EXPECT_EQ(text, "5\xC2\xB0");
}

TEST_F(ModalTest, ScanfShowsTheDefaultsAndReadsEveryField) {
    int line = 1;
    // One byte more than the 100 characters its field admits, for the terminator.
    char expr[101] = "old";
    float scale = 1.5f;
    std::vector<std::string> defaults;
    // Runs once the dialog is open: it notes the proposed texts before overwriting them in the
    // order of the fields.
    trovatest::onNextModal([&](QWidget *m) {
        defaults = trovatest::fieldTexts(m);
        trovatest::fillAndAccept(m, {"42", "a + 1", "2.25"});
    });
    // The first line is the title and each line after it describes one field. The current values
    // of the variables become the proposed texts, and the result counts the fields that were read.
    int n = TrovaScanf("Set Local\nline = %5.5%d\nx = %100.20%s\nscale %8.8%g\n", &line, expr, &scale);
    EXPECT_EQ(trovatest::lastModalTitle(), "Set Local");
    EXPECT_EQ(defaults, (std::vector<std::string>{"1", "old", "1.5"}));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(line, 42);
    EXPECT_STREQ(expr, "a + 1");
    EXPECT_FLOAT_EQ(scale, 2.25f);
}

TEST_F(ModalTest, ScanfCancelledOrUnreadableLeavesTheVariables) {
    int size = 32768;
    trovatest::cancelNextModal();
    // Three outcomes are told apart: -1 for a cancelled dialog, 0 when it was confirmed but "abc"
    // is no number, and 1 when the field was read. The first two leave size at 32768.
    EXPECT_EQ(TrovaScanf("Console Output\nSize: %5.10%d\n", &size), -1);
    EXPECT_EQ(size, 32768);
    trovatest::answerScanf({"abc"});
    EXPECT_EQ(TrovaScanf("Console Output\nSize: %5.10%d\n", &size), 0);
    EXPECT_EQ(size, 32768);
    trovatest::answerScanf({"1234567"});  // the field takes five characters
    EXPECT_EQ(TrovaScanf("Console Output\nSize: %5.10%d\n", &size), 1);
    // The field cut 1234567 to its first five characters before the number was read.
    EXPECT_EQ(size, 12345);
}

TEST_F(ModalTest, ScanfTextNeverOverrunsItsBuffer) {
    char buf[6];
    // The filling shows up a missing terminator: the expected text takes four bytes, and the fifth
    // would still hold an x if no zero were written after them.
    std::memset(buf, 'x', sizeof buf);
    buf[5] = '\0';
    // Five characters of two bytes each do not fit five bytes: whole characters are cut.
    trovatest::answerScanf({"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"});
    // Two letters take four of the five bytes. The third would need bytes five and six, so it is
    // dropped whole rather than cut in half, and the field still counts as read.
    EXPECT_EQ(TrovaScanf("T\nv %5.5%s\n", buf), 1);
    EXPECT_STREQ(buf, "\xC3\xA9\xC3\xA9");
}

TEST_F(ModalTest, ListDialogReturnsTheChosenPositionOrMinusOne) {
    const char *items[] = {"a.lua:3", "a.lua:10", "b.lua:1"};
    trovatest::answerList(2);
    EXPECT_EQ(TrovaListDialog(1, "Remove Break", 3, items, 0, 30, 10, nullptr), 2);
    EXPECT_EQ(trovatest::lastModalTitle(), "Remove Break");
    // Confirms without choosing a row, so the result has to come from the initial option passed
    // below, which is 1.
    trovatest::onNextModal([](QWidget *m) { trovatest::fillAndAccept(m, {}); });  // OK on the initial option
    EXPECT_EQ(TrovaListDialog(1, "Remove Break", 3, items, 1, 30, 10, nullptr), 1);
    trovatest::cancelNextModal();
    // A cancelled list gives -1 although an initial option was set, so callers can tell it from a
    // choice.
    EXPECT_EQ(TrovaListDialog(1, "Remove Break", 3, items, 0, 30, 10, nullptr), -1);
}

TEST_F(ModalTest, MenuPopupRunsTheChosenItemAfterward) {
    TrovaHandle *menu = own(TrovaMenu(TrovaItem("Clear\tCtrl+Del", "mtItem"), TrovaItem("Buffer Size...", "mtItem"),
                                      nullptr));
    // The menu is searched by the text before the tab: "Clear" finds "Clear\tCtrl+Del" further
    // down.
    trovatest::chooseMenuItem("Buffer Size...");
    TrovaPopup(menu, -5, -5);
    // The callback has already run when TrovaPopup returns; no pump is needed in between.
    EXPECT_EQ(chosen, std::vector<std::string>{"Buffer Size..."});
    trovatest::chooseMenuItem("Clear");
    TrovaPopup(menu, -1, -1);
    trovatest::cancelNextModal();
    TrovaPopup(menu, -5, -5);
    // Two entries after three popups: the cancelled one added nothing.
    EXPECT_EQ(chosen, (std::vector<std::string>{"Buffer Size...", "Clear\tCtrl+Del"}));
    // The same item twice in a row, in a menu built anew: two separate choices.
    TrovaHandle *again = own(TrovaMenu(TrovaItem("Clear\tCtrl+Del", "mtItem"), nullptr));
    trovatest::chooseMenuItem("Clear");
    TrovaPopup(again, -5, -5);
    trovatest::chooseMenuItem("Clear");
    TrovaPopup(again, -5, -5);
    // Two more than before. Choosing the same item again must not be taken for a repeat of the
    // last choice and dropped.
    EXPECT_EQ(chosen.size(), 4u);
}

TEST_F(ModalTest, PopupDialogRunsUntilHiddenAndCloseEndsOnlyThePopup) {
    TrovaHandle *b = TrovaButton("Done", "mtCloseButton");
    TrovaHandle *dlg = own(TrovaDialog(TrovaVbox(b, nullptr)));
    TrovaSetAttribute(dlg, "TITLE", "Pick");
    // Clicks the button while the popup's loop is running; its callback returns TROVA_CLOSE, which
    // is what ends the popup.
    trovatest::onNextModal([b](QWidget *) { trovatest::click(b); });
    EXPECT_EQ(TrovaPopup(dlg, -1, -1), 0);
    EXPECT_EQ(trovatest::lastModalTitle(), "Pick");
    EXPECT_FALSE(trovatest::widget(dlg)->isVisible());
    // If the request leaked out of the popup, an enclosing main loop would end along with it.
    EXPECT_NE(TrovaLoopStep(), TROVA_CLOSE) << "TROVA_CLOSE inside a popup ends the popup only";
    trovatest::cancelNextModal();  // the window's close box
    TrovaPopup(dlg, -1, -1);
    EXPECT_FALSE(trovatest::widget(dlg)->isVisible());
}

// Adds a temporary directory holding sub/prog.lua and guards the process's current directory,
// which these dialogs can change.
class FileDialogTest : public ModalTest {
protected:
    QTemporaryDir tmp;
    QString before;
    void SetUp() override {
        ModalTest::SetUp();
        // Taken before any dialog is opened, since NOCHANGEDIR=NO lets a confirmed dialog move the
        // current directory.
        before = QDir::currentPath();
        QDir(tmp.path()).mkdir("sub");
        QFile f(tmp.path() + "/sub/prog.lua");
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs without
        // the file it opens.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("print(1)\n");
    }
    void TearDown() override {
        // tmp is removed when the fixture object is destroyed, after TearDown. Going back first
        // keeps the process from being left in a deleted directory.
        QDir::setCurrent(before);
        ModalTest::TearDown();
    }
    // Builds an open or a save dialog on the temporary directory. The file argument is used for
    // saving alone, so an open dialog may pass nullptr.
    TrovaHandle *fileDialog(bool save, const char *file) {
        TrovaHandle *fd = own(TrovaFileDlg());
        if (save) {
            TrovaSetAttribute(fd, "DIALOGTYPE", "SAVE");
            TrovaSetAttribute(fd, "ALLOWNEW", "YES");
            TrovaSetAttribute(fd, "FILE", file);
        } else {
            TrovaSetAttribute(fd, "DIALOGTYPE", "OPEN");
            TrovaSetAttribute(fd, "ALLOWNEW", "NO");
        }
        TrovaStoreAttribute(fd, "DIRECTORY", tmp.path().toUtf8().constData());
        TrovaSetAttributes(fd, "TITLE=\"Select File\", FILTER=*.lua, FILTERINFO=\"Lua files (*.lua)\", NOCHANGEDIR=NO");
        return fd;
    }
};

TEST_F(FileDialogTest, OpenGivesThePathAndMovesTheCurrentDirectory) {
    TrovaHandle *fd = fileDialog(false, nullptr);
    std::string path = (tmp.path() + "/sub/prog.lua").toStdString();
    trovatest::answerFileDialog(path);
    TrovaPopup(fd, -1, -1);
    EXPECT_EQ(trovatest::lastModalTitle(), "Select File");
    EXPECT_NE(TrovaGetInt(fd, "VALUE"), -1);
    EXPECT_EQ(str(TrovaGetAttribute(fd, "VALUE")), path);
    // The path is made canonical because the temporary directory may be reached through a symbolic
    // link, while the current directory is reported with links resolved.
    EXPECT_EQ(QDir::currentPath(), QDir(tmp.path() + "/sub").canonicalPath());
}

TEST_F(FileDialogTest, SaveProposesTheFileAndCancelReportsMinusOne) {
    TrovaHandle *fd = fileDialog(true, "new.lua");
    std::string proposed;
    trovatest::onNextModal([&](QWidget *m) {
        // "fileNameEdit" is the object name Qt gives the name field of its own file dialog; the
        // desktop's native dialog would have no such child to find.
        proposed = m->findChild<QLineEdit *>("fileNameEdit")->text().toStdString();
        static_cast<QDialog *>(m)->reject();
    });
    TrovaPopup(fd, -1, -1);
    EXPECT_EQ(proposed, "new.lua");
    // After a cancel the value reads as -1 when asked for as a number and as a null pointer when
    // asked for as text, and the current directory stays put.
    EXPECT_EQ(TrovaGetInt(fd, "VALUE"), -1);
    EXPECT_EQ(TrovaGetAttribute(fd, "VALUE"), nullptr);
    EXPECT_EQ(QDir::currentPath(), before);

    std::string path = (tmp.path() + "/out.lua").toStdString();
    trovatest::answerFileDialog(path);
    // The same element is opened a second time, so the cancelled result must give way to the new
    // one.
    TrovaPopup(fd, -1, -1);
    EXPECT_EQ(TrovaGetInt(fd, "VALUE"), 1) << "a new file";
    EXPECT_EQ(str(TrovaGetAttribute(fd, "VALUE")), path);
}

// SUFFIX: a name typed without an extension is saved with it while the Lua
// filter is selected; with "All files" chosen the name stays as typed.
TEST_F(FileDialogTest, SaveAddsTheSuffixUnderItsOwnFilterOnly) {
    TrovaHandle *fd = fileDialog(true, "*.lua");
    TrovaSetAttribute(fd, "SUFFIX", "lua");
    std::string base = tmp.path().toStdString();
    // The name has no extension and the Lua filter is still selected, so "fact" comes back as
    // "fact.lua".
    trovatest::answerFileDialog(base + "/fact");
    TrovaPopup(fd, -1, -1);
    EXPECT_EQ(str(TrovaGetAttribute(fd, "VALUE")), base + "/fact.lua");
    trovatest::answerFileDialog(base + "/notes.txt");
    TrovaPopup(fd, -1, -1);
    EXPECT_EQ(str(TrovaGetAttribute(fd, "VALUE")), base + "/notes.txt") << "a name with an extension keeps it";

    trovatest::onNextModal([base](QWidget *m) {
        auto *types = m->findChild<QComboBox *>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        types->setFocus();
        // One step down leaves the Lua filter for the next entry in the list. A key is used, as a
        // user would, so that the dialog also gets the signals of a real selection.
        QTest::keyClick(types, Qt::Key_Down);  // the user picks "All files (*)"
        m->findChild<QLineEdit *>("fileNameEdit")->setText(QString::fromStdString(base + "/README"));
        // Called by name because m is a plain QWidget pointer, which has no accept() of its own.
        QMetaObject::invokeMethod(m, "accept");
    });
    TrovaPopup(fd, -1, -1);
    EXPECT_EQ(str(TrovaGetAttribute(fd, "VALUE")), base + "/README");
}

}  // namespace

namespace {

TEST_F(ModalTest, ShowXYPlacesAtTheGivenPointOrCentres) {
    TrovaHandle *dlg = own(TrovaDialog(TrovaVbox(TrovaLabel("x"), nullptr)));
    TrovaSetAttribute(dlg, "SIZE", "100x50");
    TrovaShowXY(dlg, 150, 180);
    trovatest::pump();
    QWidget *w = trovatest::widget(dlg);
    // Compares the outer frame, title bar included, because the given point is where the frame
    // goes and not the content.
    EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(150, 180));
    TrovaHide(dlg);
    EXPECT_FALSE(w->isVisible());
    // Here -1, -1 asks for the centre of the screen, even though the window was at another place
    // before it was hidden.
    TrovaShowXY(dlg, -1, -1);
    trovatest::pump();
    QRect screen = w->screen()->availableGeometry();
    // One pixel of tolerance, since the centre of an even width or height is rounded.
    EXPECT_LE(std::abs(w->frameGeometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(w->frameGeometry().center().y() - screen.center().y()), 1);
    TrovaShow(dlg);  // shown again where it was
    EXPECT_LE(std::abs(w->frameGeometry().center().x() - screen.center().x()), 1);
}

}  // namespace

namespace {

// The console's "Output >>" button: a button whose action pops up a menu at the
// mouse pointer, in a shown window.
TrovaHandle *popupMenuOf = nullptr;
int popUpTheMenu(TrovaHandle *) {
    TrovaPopup(popupMenuOf, -5, -5);
    return TROVA_DEFAULT;
}

// Esc reaches a popped-up menu the way a user's key does: through the window
// system to the focus window, not straight to the menu widget.
TEST_F(ModalTest, EscapeFromTheWindowSystemClosesAPoppedUpMenu) {
    TrovaSetFunction("mtPopUp", popUpTheMenu);
    // Assigned before the first click, since popUpTheMenu reads it as soon as the button acts.
    popupMenuOf = own(TrovaMenu(TrovaItem("Clear\tCtrl+Del", "mtItem"), TrovaItem("Buffer Size...", "mtItem"), nullptr));
    TrovaHandle *b = TrovaButton("Output >>", "mtPopUp");
    TrovaHandle *dlg = own(TrovaDialog(TrovaVbox(b, TrovaMultiLine("do_nothing"), nullptr)));
    TrovaShow(dlg);
    trovatest::pump();
    bool seenOpen = false;
    // Queued before the click, because the click does not return until the popup's loop has ended.
    trovatest::onNextModal([&seenOpen](QWidget *m) {
        seenOpen = m->isVisible() && qobject_cast<QMenu *>(m) != nullptr;
        QWindow *target = QGuiApplication::focusWindow();
        // With no focus window on the platform, the key goes to the menu's own window instead.
        if (!target) target = m->windowHandle();
        QTest::keyClick(target, Qt::Key_Escape);
    });
    trovatest::click(b);
    // Without this, a menu that had not opened at all would look the same as one closed by Esc.
    EXPECT_TRUE(seenOpen);
    EXPECT_TRUE(chosen.empty()) << "Esc chooses nothing";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // A test's key for the window goes to the open menu, as the window system sends it.
    trovatest::onNextModal([b](QWidget *) { trovatest::key(b, Qt::Key_Escape); });
    trovatest::click(b);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // The helper's own cancel works for a menu too, and the menu still works afterwards.
    trovatest::cancelNextModal();
    trovatest::click(b);
    trovatest::chooseMenuItem("Buffer Size...");
    trovatest::click(b);
    // Four popups and one entry: the two Esc rounds and the cancel chose nothing, and none of them
    // spoiled the last choice.
    EXPECT_EQ(chosen, std::vector<std::string>{"Buffer Size..."});
    // Not among the names ModalTest registers in SetUp, so the test that added it also removes it.
    TrovaSetFunction("mtPopUp", nullptr);
}

}  // namespace

namespace {

// Every modal loop starts with the multi-line texts shown as last stored, so a
// pane written just before a dialog opens does not lag behind it.
struct ModalOpener {
    const char *what;
    std::function<void(TrovaHandle *menu, TrovaHandle *dlg, TrovaHandle *fd)> open;
};

TEST_F(ModalTest, EveryModalLoopShowsThePendingTextsFirst) {
    TrovaHandle *pane = TrovaMultiLine("do_nothing");
    TrovaHandle *win = own(TrovaDialog(TrovaVbox(pane, nullptr)));
    TrovaShow(win);
    trovatest::pump();
    TrovaHandle *menu = own(TrovaMenu(TrovaItem("Clear", "mtItem"), nullptr));
    TrovaHandle *popup = own(TrovaDialog(TrovaVbox(TrovaLabel("x"), nullptr)));
    TrovaHandle *fd = own(TrovaFileDlg());
    const ModalOpener openers[] = {
        {"message", [](TrovaHandle *, TrovaHandle *, TrovaHandle *) { TrovaMessage("Error!", "x"); }},
        {"scanf", [](TrovaHandle *, TrovaHandle *, TrovaHandle *) { int n = 1; TrovaScanf("Add Break\nline = %5.5%d\n", &n); }},
        {"list", [](TrovaHandle *, TrovaHandle *, TrovaHandle *) {
             const char *items[] = {"a"};
             TrovaListDialog(1, "Remove Break", 1, items, 0, 10, 5, nullptr);
         }},
        {"menu", [](TrovaHandle *m, TrovaHandle *, TrovaHandle *) { TrovaPopup(m, -5, -5); }},
        {"dialog", [](TrovaHandle *, TrovaHandle *d, TrovaHandle *) { TrovaPopup(d, -1, -1); }},
        {"file dialog", [](TrovaHandle *, TrovaHandle *, TrovaHandle *f) { TrovaPopup(f, -1, -1); }},
    };
    int round = 0;
    for (const ModalOpener &o : openers) {
        // The text differs in each round, for example "message 1" and then "before the message",
        // so what an earlier round left in the pane cannot satisfy the check.
        std::string text = "message " + std::to_string(++round) + "\nbefore the " + o.what;
        std::string seen;
        QWidget *paneWidget = trovatest::widget(pane);
        trovatest::onNextModal([&seen, paneWidget](QWidget *m) {
            // Reads the widget directly: the attribute could give the stored text even if the
            // screen lagged behind.
            seen = qobject_cast<QPlainTextEdit *>(paneWidget)->toPlainText().toStdString();
            // The openers lead to different kinds of window. Those that are a QDialog are
            // rejected, and the others, such as the menu, are closed.
            if (auto *d = qobject_cast<QDialog *>(m)) d->reject();
            else m->close();
        });
        TrovaStoreAttribute(pane, "VALUE", "");  // a store then the message: the batched form
        TrovaStoreAttribute(pane, "VALUE", text.c_str());
        // There is deliberately no pump between the stores and this call; the modal loop itself
        // has to bring the pane up to date.
        o.open(menu, popup, fd);
        EXPECT_EQ(seen, text) << o.what;
    }
}

}  // namespace

namespace {

// The ready-made forms answer to the keyboard as a user expects: Enter in a
// field confirms, Esc cancels, Enter in a list takes the current row.
TEST_F(ModalTest, FormsAnswerEnterAndEscFromTheKeyboard) {
    int line = 1;
    trovatest::onNextModal([](QWidget *m) {
        QLineEdit *field = m->findChild<QLineEdit *>();
        field->setFocus();
        // Selects the proposed "1" so that the typed 17 replaces it and is not added to it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, "17");
        QTest::keyClick(field, Qt::Key_Return);
    });
    EXPECT_EQ(TrovaScanf("Add Break\nline = %5.5%d\n", &line), 1);
    EXPECT_EQ(line, 17);
    // The field proposes 17 this time, and Esc must return -1 and leave line as it was.
    trovatest::onNextModal([](QWidget *m) { QTest::keyClick(m->findChild<QLineEdit *>(), Qt::Key_Escape); });
    EXPECT_EQ(TrovaScanf("Add Break\nline = %5.5%d\n", &line), -1);
    EXPECT_EQ(line, 17);

    const char *items[] = {"a.lua:3", "a.lua:10", "b.lua:1"};
    trovatest::onNextModal([](QWidget *m) {
        auto *list = m->findChild<QListWidget *>();
        list->setFocus();
        // From the initial option 0, one step down leads to 1. Return in the list then confirms
        // that row without the OK button.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
    });
    EXPECT_EQ(TrovaListDialog(1, "Remove Break", 3, items, 0, 30, 10, nullptr), 1);
    trovatest::onNextModal([](QWidget *m) { QTest::keyClick(m->findChild<QListWidget *>(), Qt::Key_Escape); });
    EXPECT_EQ(TrovaListDialog(1, "Remove Break", 3, items, 0, 30, 10, nullptr), -1);
}

}  // namespace
