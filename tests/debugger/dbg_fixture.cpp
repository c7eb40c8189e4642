// The debugger tests' process-wide set-up and shared helpers.
#include "dbg_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "lua.h"
#include "luadebug.h"
#include "lualib.h"
#include "session.h"

namespace dbgtest {

namespace {

// Lua functions the fixture files call to look at the window while they run.
void luaDebugTitle() { lua_pushstring(TrovaGetAttribute(TrovaGetHandle("luaDebug"), "TITLE")); }
void luaFileLabel() { lua_pushstring(TrovaGetAttribute(fileLabel(), "TITLE")); }

// Opens what the host program opens, in its order, once per test process.
class HostEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    trovatest::init();
    session::Options options;
    options.windows = session::Console | session::Debugger;
    options.beforeWindows = [] {
      lua_register("debugTitle", luaDebugTitle);
      lua_register("fileLabel", luaFileLabel);
    };
    session::open(options);
    trovatest::pump();
  }
  // Shuts down in the host's order.
  void TearDown() override {
    session::close(false);
    trovatest::pump();
  }
};

// Initialising this variable registers the environment before the tests are run. GoogleTest takes
// ownership of the object, so it must not be deleted here.
const auto *const environment = ::testing::AddGlobalTestEnvironment(new HostEnvironment);

std::vector<TrovaHandle *> children(TrovaHandle *parent) {
  std::vector<TrovaHandle *> result;
  for (TrovaHandle *c = TrovaGetNextChild(parent, nullptr); c; c = TrovaGetNextChild(parent, c))
    result.push_back(c);
  return result;
}

// Walks depth first, a parent before its children and siblings in tree order. The indexes used by
// nth and withAttr rest on this order, so moving elements in the window can change which one a
// number finds. A null root adds nothing.
void collect(TrovaHandle *root, const std::string &className, std::vector<TrovaHandle *> &out) {
  if (!root) return;
  if (className == TrovaGetClassName(root)) out.push_back(root);
  for (TrovaHandle *c : children(root)) collect(c, className, out);
}

std::vector<TrovaHandle *> all(const std::string &className) {
  std::vector<TrovaHandle *> out;
  collect(dialog(), className, out);
  return out;
}

TrovaHandle *nth(const std::string &className, size_t n) {
  std::vector<TrovaHandle *> found = all(className);
  // EXPECT_GT records the failure but does not return, so the size is tested again below. The
  // index counts from 0: asking for 1 needs two elements.
  EXPECT_GT(found.size(), n) << "no " << className << " #" << n;
  return found.size() > n ? found[n] : nullptr;
}

// n is lowered only when the attribute matches, because && stops at the first false part. With n
// at 1, the first "Print" button brings it to 0 and the second is returned, which is how
// printLocalButton passes over the stack's button.
TrovaHandle *withAttr(const std::string &className, const char *name, const std::string &value, int n = 0) {
  for (TrovaHandle *h : all(className))
    if (attr(h, name) == value && n-- == 0) return h;
  ADD_FAILURE() << "no " << className << " with " << name << "=" << value;
  return nullptr;
}

// Goes by the button's role and not its caption, so the wording of a dialog does not matter. Gives
// null when there is no such button, which clickButton accepts.
QAbstractButton *acceptButton(QWidget *m) {
  for (QDialogButtonBox *box : m->findChildren<QDialogButtonBox *>())
    for (QAbstractButton *b : box->buttons())
      if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) return b;
  return nullptr;
}

QAbstractButton *rejectButton(QWidget *m) {
  for (QDialogButtonBox *box : m->findChildren<QDialogButtonBox *>())
    for (QAbstractButton *b : box->buttons())
      if (box->buttonRole(b) == QDialogButtonBox::RejectRole) return b;
  return nullptr;
}

// Setting a hook returns the previous one, so the current hook is read by clearing it and putting
// it straight back. No Lua code runs between the two calls.
bool hooksRemoved() {
  lua_LineHookFunction hook = lua_setlinehook(nullptr);
  lua_setlinehook(hook);
  return hook == nullptr;
}

void clickButton(QAbstractButton *b) {
  if (b) QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
}

}  // namespace

TrovaHandle *dialog() { return TrovaGetHandle("luaDebug"); }
// Tips may go on with the button's keys: the text is matched at their start.
TrovaHandle *buttonByTip(const std::string &tip) {
  for (TrovaHandle *h : all("button"))
    if (attr(h, "TIP").rfind(tip, 0) == 0) return h;
  ADD_FAILURE() << "no button with a tip starting " << tip;
  return nullptr;
}
TrovaHandle *buttonByTitle(const std::string &t, int n) { return withAttr("button", "TITLE", t, n); }
TrovaHandle *toggle(const std::string &t) { return withAttr("toggle", "TITLE", t); }
TrovaHandle *stopButton() { return buttonByTip("Stops the execution."); }
TrovaHandle *pauseButton() { return buttonByTip("Pauses the execution."); }
TrovaHandle *playButton() { return buttonByTip("Continues the execution."); }
TrovaHandle *stepButton() { return buttonByTip("Executes one or more steps of the execution."); }
TrovaHandle *curLineButton() { return buttonByTitle("->"); }
TrovaHandle *breakButton() { return buttonByTitle("B"); }
TrovaHandle *sourceView() { return nth("multiline", 0); }
// The file label is known only by its title's opening bracket, as in "[ path ]"; a title in
// another form would not be found.
TrovaHandle *fileLabel() {
  for (TrovaHandle *h : all("label"))
    if (attr(h, "TITLE").rfind("[", 0) == 0) return h;
  ADD_FAILURE() << "no file label";
  return nullptr;
}
TrovaHandle *errorLabel() {
  // The source frame holds the file label's bar, this label and the listing.
  std::vector<TrovaHandle *> column = children(TrovaGetParent(sourceView()));
  // The label is taken by its position, so a change in the frame's layout fails here instead of
  // handing back another element.
  EXPECT_EQ(column.size(), 3u);
  return column.size() == 3 ? column[1] : nullptr;
}
TrovaHandle *numberField() { return nth("text", 0); }
TrovaHandle *stackList() { return nth("list", 0); }
TrovaHandle *localsList() { return nth("list", 1); }
TrovaHandle *printLevelButton() { return buttonByTitle("Print", 0); }
TrovaHandle *printStackButton() { return buttonByTitle("Print All"); }
TrovaHandle *printLocalButton() { return buttonByTitle("Print", 1); }
TrovaHandle *setLocalButton() { return buttonByTitle("Set..."); }

// Takes a null handle too, so a failed lookup gives an empty string and the test can go on to
// report its own checks.
std::string attr(TrovaHandle *h, const char *name) {
  const char *v = h ? TrovaGetAttribute(h, name) : nullptr;
  return v ? v : "";
}

std::string title() { return attr(dialog(), "TITLE"); }
std::string listing() { return attr(sourceView(), "VALUE"); }

std::string listingLine(int line) {
  std::string text = "\n" + listing();
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "\n%03d:", line);
  size_t at = text.find(prefix);
  if (at == std::string::npos) return "";
  size_t end = text.find('\n', at + 1);
  return text.substr(at + 1, end - at - 1);
}
std::string label() { return attr(fileLabel(), "TITLE"); }

int caretLine() {
  int line = 0;
  std::sscanf(attr(sourceView(), "CARET").c_str(), "%d", &line);
  return line;
}

std::vector<std::string> items(TrovaHandle *list) {
  std::vector<std::string> out;
  for (int i = 1;; ++i) {
    const char *v = TrovaGetAttribute(list, std::to_string(i).c_str());
    if (!v) break;
    out.push_back(v);
  }
  return out;
}

std::string output() {
  const char *out = luaConsoleGetOutput();
  return out ? out : "";
}

int count(const std::string &text, const std::string &what) {
  int n = 0;
  // Counts matches that do not overlap: "aa" occurs twice in "aaaa". The text sought must not be
  // empty, since the search moves on by its length.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

std::string fixture(const char *name) {
  return std::filesystem::canonical(std::filesystem::path(DBG_FIXTURE_DIR) / name).string();
}

std::string writeFile(const std::filesystem::path &p, const std::string &text) {
  // The stream is a temporary that is destroyed at the end of this statement, so the file is
  // flushed and closed before a caller loads it.
  std::ofstream(p, std::ios::binary) << text;
  return p.string();
}

std::string luaQuoted(const std::string &s) {
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

std::string dofileCommand(const std::string &path) { return "dofile(" + luaQuoted(path) + ")"; }

// The command runs inside luaConsoleEnterCommand, and a timer polls for pauses every 2 ms as long
// as the debugger lets events through. A pause is handed to onPause only when the title, the
// removed hooks and the idle run flag all agree.
void runCommand(const std::string &command, std::function<bool(int n)> onPause) {
  int pauses = 0;
  bool busy = false;
  QTimer timer;
  timer.setInterval(2);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    // onPause clicks and pumps events, so the timer can fire again while it is still running; busy
    // keeps that from counting one pause twice. While a dialog or menu is open its queued answer
    // has to act first.
    if (busy || QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
    // The title turns to Paused in the hook before the views are filled, and
    // filling the watches takes the hooks away while they run and lets events
    // through; only the pause loop itself marks the run as held.
    if (title() != "Lua Debug (Paused)" || !hooksRemoved() || utlRunBusy()) return;
    busy = true;
    // The limit ends a run whose callback returns true at every pause and would otherwise never
    // finish.
    if (pauses > 500 || !onPause(pauses)) {
      ADD_FAILURE() << "unexpected pause #" << pauses << " at " << label() << ":" << caretLine();
      trovatest::click(stopButton());
    }
    ++pauses;
    busy = false;
  });
  timer.start();
  luaConsoleEnterCommand(command.c_str());
  timer.stop();
}

PausePoint pausePoint() { return {label(), caretLine()}; }

void setNumberField(const std::vector<std::string> &keys) {
  TrovaHandle *field = numberField();
  trovatest::key(field, Qt::Key_End);
  // Six presses of Backspace from the end clear up to six characters; a longer entry would keep
  // its start.
  for (int i = 0; i < 6; ++i) trovatest::key(field, Qt::Key_Backspace);
  for (const std::string &k : keys) {
    if (k == "\b")
      trovatest::key(field, Qt::Key_Backspace);
    else
      trovatest::type(field, k.c_str());
  }
}

void setAnimateDelay(const std::string &value) {
  trovatest::answerScanf({value});
  trovatest::click(buttonByTitle("Animate Delay..."));
  trovatest::pump();
}

void activate() {
  // A click flips the toggle, so it is made only when Active is off; otherwise it would switch the
  // debugger off.
  if (attr(toggle("Active"), "VALUE") != "ON") trovatest::click(toggle("Active"));
  EXPECT_EQ(title(), "Lua Debug (Active)");
}

void runLua(const std::string &code) { ASSERT_EQ(lua_dostring(code.c_str()), 0) << code; }

std::string luaString(const char *global) {
  lua_beginblock();
  lua_Object o = lua_getglobal(global);
  // The text is copied into s before the block ends, as a lua_Object is valid only inside its
  // block.
  std::string s = lua_isstring(o) ? lua_getstring(o) : "";
  lua_endblock();
  return s;
}

double luaNumber(const char *global) {
  lua_beginblock();
  double d = lua_getnumber(lua_getglobal(global));
  lua_endblock();
  return d;
}

namespace {

void pollLoopCount(double start, std::chrono::steady_clock::time_point deadline,
                   const std::function<void()> &action) {
  // Past the deadline the action runs as well, so a loop that never counts cannot leave the test
  // waiting for ever.
  if (luaNumber("count") > start || std::chrono::steady_clock::now() > deadline) {
    action();
    return;
  }
  // Captured by value, because this call has returned by the time the timer fires.
  QTimer::singleShot(5, [=] { pollLoopCount(start, deadline, action); });
}

}  // namespace

const char *const kInterrupted = "debug: Last command interrupted!";

std::vector<std::string> activity() {
  std::vector<std::string> out;
  for (TrovaHandle *b : {stopButton(), stepButton(), pauseButton(), playButton(), curLineButton(), breakButton()})
    out.push_back(attr(b, "ACTIVE"));
  return out;
}

void whenLoopCounts(const std::function<void()> &action, int ahead) {
  // The comparison is strict: with count at 10 and ahead at 3 the threshold is 13, and the action
  // runs once count reaches 14.
  pollLoopCount(luaNumber("count") + ahead, std::chrono::steady_clock::now() + std::chrono::seconds(5), action);
}

bool luaNil(const char *global) {
  lua_beginblock();
  bool nil = lua_isnil(lua_getglobal(global));
  lua_endblock();
  return nil;
}

void answerListReading(std::vector<std::string> *texts, int choose) {
  // The handler runs later, when the dialog opens, so texts must outlive this call. An index past
  // the end cancels the dialog just as -1 does.
  trovatest::onNextModal([texts, choose](QWidget *m) {
    auto *list = m->findChild<QListWidget *>();
    if (list && texts)
      for (int i = 0; i < list->count(); ++i) texts->push_back(list->item(i)->text().toStdString());
    if (choose < 0 || !list || choose >= list->count()) {
      if (QAbstractButton *b = rejectButton(m))
        clickButton(b);
      else
        QTest::keyClick(m, Qt::Key_Escape);
      return;
    }
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(choose)).center());
    clickButton(acceptButton(m));
  });
}

void answerMenuReading(std::vector<std::pair<std::string, bool>> *entries, const std::string &choose,
                       std::function<void()> then) {
  trovatest::onNextModal([entries, choose, then](QWidget *m) {
    auto *menu = qobject_cast<QMenu *>(m);
    if (!menu) {
      ADD_FAILURE() << "expected a menu";
      m->close();
      return;
    }
    QAction *chosen = nullptr;
    for (QAction *a : menu->actions()) {
      if (entries) entries->emplace_back(a->text().toStdString(), a->isEnabled());
      if (a->text().toStdString() == choose && a->isEnabled()) chosen = a;
    }
    if (!chosen) {
      menu->close();
      return;
    }
    // This has to come before the click: the click may open a dialog that holds control until it
    // is answered, so its answer must already be queued.
    if (then) then();
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(chosen).center());
  });
}

void answerScanfReading(std::string *initial, const std::string &entry, bool accept,
                        std::function<void()> before) {
  trovatest::onNextModal([initial, entry, accept, before](QWidget *m) {
    if (before) before();
    auto *edit = m->findChild<QLineEdit *>();
    if (initial && edit) *initial = edit->text().toStdString();
    if (!accept) {
      if (QAbstractButton *b = rejectButton(m))
        clickButton(b);
      else
        QTest::keyClick(m, Qt::Key_Escape);
      return;
    }
    if (edit) {
      edit->setFocus();
      // The old value is selected and deleted by key, so the field sees the edits a user would
      // make. An empty entry leaves the field blank.
      edit->selectAll();
      QTest::keyClick(edit, Qt::Key_Backspace);
      QTest::keyClicks(edit, QString::fromStdString(entry));
    }
    clickButton(acceptButton(m));
  });
}

void DebuggerTest::SetUp() {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/velmora-debugger-test-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  dir = std::filesystem::canonical(tmpl);
  luaDebugShow();
  // The window and the Lua state are shared by the tests of this process, so what an earlier test
  // left is undone here. Each toggle is read first, since a click on one already in the wanted
  // state would reverse it.
  if (attr(toggle("Active"), "VALUE") == "ON") trovatest::click(toggle("Active"));
  TrovaCallback removeAll = TrovaGetFunction("luaDebugRemoveAllBreaks");
  ASSERT_NE(removeAll, nullptr);
  removeAll(nullptr);
  if (attr(toggle("Lines:"), "VALUE") != "ON") trovatest::click(toggle("Lines:"));
  if (attr(toggle("Into"), "VALUE") != "ON") trovatest::click(toggle("Into"));
  // The globals that the fixture files and the files the tests write set, as
  // before any of them ran.
  runLua("finish, result, loop_done, after_inner, reached_end, a, b = nil, nil, nil, nil, nil, nil, nil "
         "title_after_dostring, title_after_dofile, other_seen, seen_n, label_at_2 = nil, nil, nil, nil, nil "
         "count = 0");
  luaConsoleClearOutput();
  trovatest::pump();
  ASSERT_EQ(title(), "Lua Debug (Inactive)");
}

void DebuggerTest::TearDown() {
  // An answer left in the queue would be given to a dialog of the next test.
  EXPECT_FALSE(trovatest::modalPending()) << "a modal answer was never used";
  std::error_code ec;
  // With the error code the removal does not throw, so a folder that cannot be deleted does not
  // fail the test.
  std::filesystem::remove_all(dir, ec);
}

}  // namespace dbgtest
