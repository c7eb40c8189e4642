// Life of the toolkit: opening, the main loop and its single steps, names of
// handles and callbacks.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>

#include <algorithm>
#include <vector>

#include <ctime>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "element.h"

namespace trova {
namespace {

// The process-wide state of the toolkit lives here: the application object, the close flag, the
// name tables and the set of live elements. The main loop and the single step both dispatch Qt
// events and watch the close flag, which a callback raises by returning TROVA_CLOSE through
// callbackResult. Elements enter and leave the live set through the register functions, and
// lookups from widgets are checked against it. TrovaOpen has to come before the loops, and
// TrovaClose empties the tables before it deletes the application.
QApplication *ownApp = nullptr;
int fallbackArgc = 1;
char fallbackName[] = "trova";
char *fallbackArgv[] = {fallbackName, nullptr};

bool closeFlag = false;
// Time of the latest event dispatch; modal dialogs refresh it too, through noteDispatch, so that a
// step right after them can return early.
long long lastDispatchMs = 0;
const long long stepIntervalMs = 4;  // idle steps look at the event queue at most this often

std::unordered_map<std::string, TrovaCallback> functions;
std::unordered_map<std::string, TrovaHandle *> handles;
std::unordered_set<TrovaHandle *> alive;
// Innermost loop last, which is the one requestClose ends.
std::vector<QEventLoop *> modalLoops;

long long coarseMs() {
    timespec ts;
    // The coarse clock is cheap to read at the price of a resolution of some milliseconds, and
    // being monotonic it ignores changes of the system time.
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool anyDialogVisible() {
    for (TrovaHandle *h : alive)
        if (h->kind == Kind::Dialog && h->widget && h->widget->isVisible()) return true;
    return false;
}

}  // namespace

long long monotonicMs() { return coarseMs(); }

std::vector<TrovaHandle *> allElements() { return std::vector<TrovaHandle *>(alive.begin(), alive.end()); }

void noteDispatch() { lastDispatchMs = coarseMs(); }

TrovaCallback lookupFunction(const std::string &name) {
    auto it = functions.find(name);
    return it == functions.end() ? nullptr : it->second;
}

TrovaHandle *lookupHandle(const char *name) {
    if (!name) return nullptr;
    auto it = handles.find(name);
    return it == handles.end() ? nullptr : it->second;
}

void forgetHandle(TrovaHandle *h) {
    // An element may be registered under several names, so the whole table is walked.
    for (auto it = handles.begin(); it != handles.end();)
        it = it->second == h ? handles.erase(it) : std::next(it);
}

const char *handleName(TrovaHandle *h) {
    for (auto &kv : handles)
        if (kv.second == h) return kv.first.c_str();
    return nullptr;
}

bool isAlive(TrovaHandle *h) { return h && alive.count(h) != 0; }
void registerElement(TrovaHandle *h) { alive.insert(h); }
void unregisterElement(TrovaHandle *h) { alive.erase(h); }

// The widget carries its element's address as a number. It is looked up in the live set before
// use, because a widget can outlast its element.
TrovaHandle *elementOf(const QObject *w) {
    if (!w) return nullptr;
    QVariant v = w->property("trovaElement");
    if (!v.isValid()) return nullptr;
    auto h = reinterpret_cast<TrovaHandle *>(v.value<quintptr>());
    return isAlive(h) ? h : nullptr;
}

void bindWidget(TrovaHandle *h, QWidget *w) {
    h->widget = w;
    w->setProperty("trovaElement", QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(h)));
}

void pushModalLoop(QEventLoop *loop) { modalLoops.push_back(loop); }
void popModalLoop(QEventLoop *loop) {
    // Removes the loop wherever it stands, so loops need not end in strict reverse order.
    modalLoops.erase(std::remove(modalLoops.begin(), modalLoops.end(), loop), modalLoops.end());
}

// TROVA_CLOSE ends the innermost popup when one runs, else the main loop.
void requestClose() {
    if (!modalLoops.empty()) {
        // The close flag stays unset here, so closing a popup leaves the main loop running.
        modalLoops.back()->quit();
        return;
    }
    closeFlag = true;
    // The main loop may be asleep waiting for events; without the wake-up it would not see the
    // flag until the next one came.
    if (auto *d = QAbstractEventDispatcher::instance()) d->wakeUp();
}

bool closeRequested() { return closeFlag; }

int callbackResult(int r) {
    if (r == TROVA_CLOSE) requestClose();
    return r;
}

TrovaCallback attrFunction(TrovaHandle *h, const char *attr) {
    // The attribute holds a function's name, not its address, so registering another function
    // under that name takes effect at the next call.
    const char *name = storedValue(h, attr);
    return name ? lookupFunction(name) : nullptr;
}

}  // namespace trova

using namespace trova;

extern "C" {

int TrovaOpen(int *argc, char ***argv) {
    if (!QApplication::instance()) {
        // QApplication keeps a reference to the argument count and uses the array for its whole
        // life, so the fallbacks have static storage.
        int *ac = argc ? argc : &fallbackArgc;
        char **av = argv ? *argv : fallbackArgv;
        if (!av || *ac < 1) { ac = &fallbackArgc; av = fallbackArgv; }
        ownApp = new QApplication(*ac, av);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    closeFlag = false;
    return 0;
}

void TrovaClose(void) {
    // TrovaDestroy may change the live set, so the roots are copied first. Each is checked again
    // before its turn, since destroying one may have removed another.
    std::vector<TrovaHandle *> roots;
    for (TrovaHandle *h : alive)
        if (!h->parent) roots.push_back(h);
    for (TrovaHandle *h : roots)
        if (isAlive(h)) TrovaDestroy(h);
    functions.clear();
    handles.clear();
    // Widgets queued with deleteLater must go while the application object still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // ownApp is null when the host program made the QApplication, and the delete then does
    // nothing.
    delete ownApp;
    ownApp = nullptr;
}

int TrovaMainLoop(void) {
    while (!closeFlag && anyDialogVisible()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        noteDispatch();
    }
    // Clears the request that ended this loop, so that a later TrovaMainLoop can run.
    closeFlag = false;
    return 0;
}

int TrovaLoopStep(void) {
    if (closeFlag) return TROVA_CLOSE;
    long long now = coarseMs();
    // With the last dispatch at 1000, a step at 1003 returns at once and one at 1004 processes
    // events. This keeps a program that steps in a tight loop from spending its time on the queue.
    if (now - lastDispatchMs < stepIntervalMs) return TROVA_DEFAULT;
    lastDispatchMs = now;
    QCoreApplication::processEvents();
    return closeFlag ? TROVA_CLOSE : TROVA_DEFAULT;
}

void TrovaCancelClose(void) { closeFlag = false; }

char *TrovaGetGlobal(const char *name) {
    static char version[] = "1.0";
    if (name && std::string(name) == "VERSION") return version;
    return nullptr;
}

TrovaHandle *TrovaSetHandle(const char *name, TrovaHandle *h) {
    if (!name) return nullptr;
    TrovaHandle *old = lookupHandle(name);
    if (h) handles[name] = h;
    else handles.erase(name);
    return old;
}

TrovaHandle *TrovaGetHandle(const char *name) { return lookupHandle(name); }

TrovaCallback TrovaSetFunction(const char *name, TrovaCallback f) {
    if (!name) return nullptr;
    TrovaCallback old = lookupFunction(name);
    if (f) functions[name] = f;
    else functions.erase(name);
    return old;
}

TrovaCallback TrovaGetFunction(const char *name) { return name ? lookupFunction(name) : nullptr; }

}  // extern "C"

namespace trova {
namespace {
// A count rather than a flag, because a callback can run an event loop that calls another
// callback.
int callbackDepth = 0;
}
CallbackScope::CallbackScope() { ++callbackDepth; }
CallbackScope::~CallbackScope() { --callbackDepth; }
bool insideCallback() { return callbackDepth > 0; }
}  // namespace trova
