// The element record behind every TrovaHandle, and the helpers the sources share.
#ifndef TROVA_ELEMENT_H
#define TROVA_ELEMENT_H

#include <QPointer>
#include <QPixmap>
#include <QString>
#include <QWidget>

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
// follows lazily so that rewriting a large text is cheap.
struct TextModel {
    std::string value;         // the latest text set or read from the widget
    bool widgetStale = false;  // value newer than the widget
    bool modelStale = false;   // the user edited the widget since value was read
    bool crlf = false;         // value had CR LF line ends: text read back from an edit keeps them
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
    bool internalChange = false;  // programmatic change in progress: no callbacks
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
void mlWidgetEdited(TrovaHandle *h);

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
