// The element record behind every TrovaHandle, and the helpers the sources share.
#ifndef TROVA_ELEMENT_H
#define TROVA_ELEMENT_H

#include <QPointer>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "trova.h"

class QAction;
class QBoxLayout;
class QButtonGroup;

enum class Kind { Dialog, Vbox, Hbox, Frame, Radio, Fill, Label, Button, Toggle, Text,
                  MultiLine, List, Item, Menu, Image, FileDlg };

// A stored attribute: absent entries read as NULL.
struct StoredAttr {
    std::string value;
    bool isNull = false;
};

// Text of a multi-line element: the byte string is the model; the widget
// follows lazily so that rewriting a large text is cheap. Edits made in the
// widget are applied to the bytes as they happen, so the bytes nobody edited
// stay as they were set.
struct TextModel {
    std::string value;         // the text's bytes (one-line texts: the latest set or read)
    bool widgetStale = false;  // value newer than the widget
    bool modelStale = false;   // one-line texts: the user edited the widget since value was read
    bool crlf = false;         // CR LF is the text's dominant line end: new lines get it too
    bool loneCr = false;       // value holds a CR without an LF (the widget breaks the line there)
    QString shown;             // what the widget holds, line breaks as LF, once it caught up
    bool modified = false;     // MODIFIED: the user changed the text since a program set it
    bool inCaretCallback = false;
    // Whole texts that UNDOABLEVALUE replaced or set, with their bytes: an undo
    // or redo that brings one back brings its bytes back, not a re-encoding.
    struct Snapshot {
        QString shown;
        std::string bytes;
    };
    std::vector<Snapshot> snapshots;
    // Texts the user removed whose bytes a re-encoding would not give back
    // (8-bit characters, a line's own line end): an undo, or a paste of the
    // same text, puts those bytes back. Newest last.
    std::vector<Snapshot> removed;
    QPointer<class QSyntaxHighlighter> highlighter;  // SYNTAX: owned by the widget's document
    bool syncPosted = false;
    long long lastSyncMs = -1000000;  // when the widget last caught up
    long long syncCostMs = 0;         // what that took
    int caretLine = 1, caretCol = 1;  // caret to apply when the widget catches up
    bool selPending = false;
    int selL1 = 0, selC1 = 0, selL2 = 0, selC2 = 0;
};

struct TrovaHandle {
    Kind kind;
    std::string actionName;
    std::map<std::string, StoredAttr> attrs;      // every attribute not owned by the widget
    std::map<std::string, std::string> readBack;  // strings returned by TrovaGetAttribute
    std::vector<TrovaHandle *> children;
    TrovaHandle *parent = nullptr;
    QPointer<QWidget> widget;   // what shows the element (NULL for item, image, filedlg)
    QBoxLayout *layout = nullptr;  // containers: where children go
    QButtonGroup *group = nullptr; // radio
    QAction *action = nullptr;     // item
    std::unique_ptr<TextModel> text;  // multiline
    // image
    int imgW = 0, imgH = 0;
    std::vector<unsigned char> pixels;
    QPixmap pixmap;
    bool pixmapDirty = true;
    bool internalChange = false;  // programmatic change in progress: no callbacks (see InternalChange)
    bool lastToggleState = false;
    int lastListRow = -1;
    std::vector<std::string> listItems;  // list: the bytes of each item as set
    int fileStatus = -1;          // file dialog: -1 cancelled, 0 existing file, 1 new file
};

namespace trova {

// Callbacks of other forms are registered as TrovaCallback and called in their own form.
template <typename F> F callbackAs(TrovaCallback f) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(f));
}

// 8-bit strings: valid UTF-8 shows as UTF-8, every other byte as its Windows-1252 character.
QString decode8(const char *s);
QString decode8(const std::string &s);
std::string encodeUtf8(const QString &s);
// K_ANY code of a typed character: its 8-bit (Windows-1252) byte where it has
// one, else 0x10000 + the code point, clear of the special key codes (Up 328...).
int keyCharCode(char32_t cp);
// Number of UTF-16 units that the character starting at s[i] shows as; sets len to its bytes.
int charUnits(const std::string &s, size_t i, size_t *len);

// Registry
TrovaCallback lookupFunction(const std::string &name);
TrovaHandle *lookupHandle(const char *name);
void forgetHandle(TrovaHandle *h);
const char *handleName(TrovaHandle *h);     // a name the element is registered under, or NULL
TrovaHandle *elementOf(const QObject *w);   // the element a widget shows, or NULL
void bindWidget(TrovaHandle *h, QWidget *w);
bool isAlive(TrovaHandle *h);
void registerElement(TrovaHandle *h);
std::vector<TrovaHandle *> allElements();
long long monotonicMs();
void unregisterElement(TrovaHandle *h);

// Callbacks: result handling shared by every caller (TROVA_CLOSE asks the loop to end).
int  callbackResult(int r);
void requestClose();
bool closeRequested();
TrovaCallback attrFunction(TrovaHandle *h, const char *attr);
// Marks a callback in progress, so that widgets destroyed from inside one die later.
struct CallbackScope {
    CallbackScope();
    ~CallbackScope();
};
bool insideCallback();

// Marks a programmatic change of an element's widget for the guard's
// lifetime, as QSignalBlocker does for signals: the widget's signals then
// call no callbacks. Nests: the previous state comes back.
class InternalChange {
public:
    explicit InternalChange(TrovaHandle *h) : h_(h), old_(h->internalChange) { h->internalChange = true; }
    ~InternalChange() { h_->internalChange = old_; }
    InternalChange(const InternalChange &) = delete;
    InternalChange &operator=(const InternalChange &) = delete;

private:
    TrovaHandle *h_;
    bool old_;
};

// Reports an exception that escaped a callback, once, on standard error.
void reportEscaped(const char *where, const char *what) noexcept;

// Calls a registered callback so that nothing it throws (an interpreter
// error, std::bad_alloc) crosses Qt's event dispatch: what escapes is
// reported and `fallback` is the result. Every place that calls a callback
// goes through here.
template <typename Call> int guardedCall(const char *where, int fallback, Call &&call) noexcept {
    try {
        CallbackScope scope;
        return callbackResult(call());
    } catch (const std::exception &e) {
        reportEscaped(where, e.what());
    } catch (...) {
        reportEscaped(where, nullptr);
    }
    return fallback;
}

// Attributes
const StoredAttr *stored(TrovaHandle *h, const char *name);
const char *storedValue(TrovaHandle *h, const char *name);  // NULL when absent
void applyAttribute(TrovaHandle *h, const std::string &name, const char *value);
const char *readAttribute(TrovaHandle *h, const std::string &name);
char *keepReadBack(TrovaHandle *h, const std::string &name, const std::string &value);
void applyGeometry(TrovaHandle *h);
void applyAlignment(TrovaHandle *box);
bool yes(const char *v);

// Multi-line model
void mlSetValue(TrovaHandle *h, const char *v);
const char *mlGetValue(TrovaHandle *h);
void mlSetCaret(TrovaHandle *h, const char *v);
std::string mlGetCaret(TrovaHandle *h);
void mlSetSelection(TrovaHandle *h, const char *v);
std::string mlGetSelection(TrovaHandle *h);
void mlAppend(TrovaHandle *h, const char *v);
void mlSync(TrovaHandle *h);
void mlSetUndoable(TrovaHandle *h, const char *v);
void mlSetModified(TrovaHandle *h, bool on);
// A program's MODIFIED: "NO" also makes the current text the one that undo
// and redo return to as unmodified.
void mlMarkModified(TrovaHandle *h, bool on);
// Called for every change of a multi-line widget's document.
void mlDocumentChanged(TrovaHandle *h, int pos, int removed, int added);
// Calls CARET_CB with the caret as it is now.
void mlNotifyCaret(TrovaHandle *h);
void currentCaret(TrovaHandle *h, int *line, int *col);
// A document's text with its line breaks as LF (the form of TextModel::shown).
QString shownForm(class QTextDocument *doc);
// Byte offset of (line, col), both from 1, in s; clamped to the text.
size_t textOffset(const std::string &s, int line, int col);
// True when s holds a CR that no LF follows.
bool hasLoneCr(const std::string &s);
// True when CR LF ends more of the lines of s than a lone LF does.
bool dominantCrLf(const std::string &s);

// Highlighting of multi-line texts: SYNTAX ("LUA" or off), SYNTAXGUTTER
void setSyntax(TrovaHandle *h, const char *language);
void setSyntaxGutter(TrovaHandle *h, bool on);

// Images
QPixmap imagePixmap(TrovaHandle *img);
QPixmap namedImage(const char *name, QWidget *shownIn);

// Keys
void installKeyFilter(QWidget *w);

// Fonts and sizes
QFont parseFont(const char *v, const QFont &base);
QColor parseColor(const char *v);

// Windows
void placeWindow(QWidget *w, int x, int y);
int  runModal(QWidget *w);
// Called as every modal loop starts: the texts waiting for their widgets are
// shown first, so that nothing the user should see lags behind the dialog.
void enterModal();
void noteDispatch();
void pushModalLoop(class QEventLoop *loop);
void popModalLoop(class QEventLoop *loop);
int  runFileDialog(TrovaHandle *h, int x, int y);

}  // namespace trova

#endif
