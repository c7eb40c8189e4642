// The notepad tests' process-wide set-up and shared helpers.
#include "session.h"
#include "notepad_fixture.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include <fstream>
#include <sstream>

#include "lua.h"
#include "luadebug.h"

namespace nptest {

namespace {

// Opens what the host program opens, in its order, once per test process:
// the console, the (inactive) debugger and the notepad.
class HostEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    trovatest::init();
    session::open({.windows = session::AllWindows, .libraries = false});
    trovatest::pump();
  }
  // Shuts down in the host's order.
  void TearDown() override {
    session::close(false);
    trovatest::pump();
  }
};

// The initialiser registers the environment before main runs. Googletest takes ownership of the
// object, so nothing here may delete it.
const auto *const environment = ::testing::AddGlobalTestEnvironment(new HostEnvironment);

}  // namespace

std::vector<TrovaHandle *> children(TrovaHandle *parent) {
  std::vector<TrovaHandle *> result;
  for (TrovaHandle *c = TrovaGetNextChild(parent, nullptr); c; c = TrovaGetNextChild(parent, c))
    result.push_back(c);
  return result;
}

// Tests root before its children, so an outer element wins over a nested one of the same class. A
// null root gives null, which lets the lookups be chained without checks.
TrovaHandle *findClass(TrovaHandle *root, const std::string &className) {
  if (!root) return nullptr;
  if (className == TrovaGetClassName(root)) return root;
  for (TrovaHandle *c : children(root))
    if (TrovaHandle *found = findClass(c, className)) return found;
  return nullptr;
}

// An element of the right class with another title, or none, does not end the search; its children
// are still visited.
TrovaHandle *findTitled(TrovaHandle *root, const std::string &className, const std::string &title) {
  if (!root) return nullptr;
  if (className == TrovaGetClassName(root)) {
    const char *t = TrovaGetAttribute(root, "TITLE");
    if (t && title == t) return root;
  }
  for (TrovaHandle *c : children(root))
    if (TrovaHandle *found = findTitled(c, className, title)) return found;
  return nullptr;
}

TrovaHandle *findButton(TrovaHandle *root, const std::string &title) {
  return findTitled(root, "button", title);
}

TrovaHandle *findByTip(TrovaHandle *root, const std::string &start) {
  if (!root) return nullptr;
  const char *tip = TrovaGetAttribute(root, "TIP");
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  if (tip && std::string(tip).rfind(start, 0) == 0) return root;
  for (TrovaHandle *c : children(root))
    if (TrovaHandle *found = findByTip(c, start)) return found;
  return nullptr;
}

TrovaHandle *notepadDialog() { return TrovaGetHandle("luaNotepad"); }
// Relies on the toolbar being the first hbox met depth first; one placed ahead of it would be
// returned instead.
TrovaHandle *toolbar() { return findClass(notepadDialog(), "hbox"); }
TrovaHandle *textElement() { return findClass(notepadDialog(), "multiline"); }

TrovaHandle *lineLabel() {
  std::vector<TrovaHandle *> items = children(toolbar());
  // Takes the last child whatever its class, so the line label must stay at the end of the
  // toolbar.
  return items.empty() ? nullptr : items.back();
}

std::string lineLabelText() {
  const char *t = TrovaGetAttribute(lineLabel(), "TITLE");
  return t ? t : "";
}

std::string lineLabelTitle() {
  std::string t = lineLabelText();
  // For "12 Col:5" the blank is at index 2, giving "12"; without a blank the whole title is
  // returned.
  return t.substr(0, t.find(' '));
}

// Lines count from 1, so 0 means the caret could not be read.
int caretLine() {
  int line = 0, column = 0;
  const char *caret = TrovaGetAttribute(textElement(), "CARET");
  if (caret) sscanf(caret, "%d,%d", &line, &column);
  return line;
}

TrovaHandle *consoleCommandLine() { return findClass(TrovaGetHandle("luaConsole"), "text"); }

std::string consoleOutput() {
  const char *out = luaConsoleGetOutput();
  return out ? out : "";
}

std::string consoleHistoryNewest() {
  TrovaHandle *line = consoleCommandLine();
  trovatest::key(line, Qt::Key_Up);
  trovatest::pump();
  const char *value = TrovaGetAttribute(line, "VALUE");
  std::string result = value ? value : "";
  // Empties the command line so the recalled command is not left there for later steps; the value
  // was copied beforehand.
  TrovaSetAttribute(line, "VALUE", "");
  return result;
}

void putCaretAndShowLine(const char *caret) {
  TrovaSetAttribute(textElement(), "CARET", caret);
  luaNotepadInsert("");  // inserts nothing; refreshes the indicator from the caret
  trovatest::pump();
}

// The handler runs after this function has returned. It therefore holds its own copy of the button
// title, while the string behind text must outlive the box. If no title matches, nothing is
// pressed.
void answerQuestion(const std::string &button, std::string *text) {
  trovatest::onNextModal([button, text](QWidget *modal) {
    auto *box = qobject_cast<QMessageBox *>(modal);
    if (!box) return;
    if (text) *text = box->text().toStdString();
    for (QAbstractButton *b : box->buttons())
      if (b->text().toStdString() == button) QTest::mouseClick(b, Qt::LeftButton);
  });
}

std::string readFile(const std::filesystem::path &p) {
  // Binary mode keeps "\r\n" as it is in the file. A file that cannot be opened reads as an empty
  // string.
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::filesystem::path &p, const std::string &text) {
  // Replaces earlier content; the stream's destructor flushes and closes the file before the
  // caller goes on.
  std::ofstream out(p, std::ios::binary);
  out << text;
}

void runLua(const std::string &code) {
  lua_beginblock();
  // The result is not checked, so a test sees a failing snippet only through its effects, such as
  // the console output.
  lua_dostring(code.c_str());
  lua_endblock();
}

std::string luaGlobalString(const char *name) {
  lua_beginblock();
  lua_Object o = lua_getglobal(name);
  const char *s = lua_isnil(o) ? nullptr : lua_getstring(o);
  // Copied before the block ends, because the Lua object is not valid after that. A number arrives
  // as its text, so a global holding 1 gives "1".
  std::string result = s ? s : "";
  lua_endblock();
  return result;
}

void NotepadTest::SetUp() {
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  // Parameterised tests have names such as "ChangesTheTextAsExpected/SetString"; an unchanged
  // slash would make a nested folder.
  for (char &c : name)
    if (c == '/') c = '_';
  // The process id keeps test processes running side by side out of each other's folders.
  dir = std::filesystem::temp_directory_path() /
        ("velmora-notepad-" + std::to_string(getpid()) + "-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  startDir = std::filesystem::current_path();
  luaNotepadShow();
  luaNotepadSet("");
  trovatest::pump();
}

void NotepadTest::TearDown() {
  // Lets queued events run first, so a dialog about to open can still reach its handler before the
  // check.
  trovatest::pump();
  EXPECT_FALSE(trovatest::modalPending()) << "a dialog the test answers never came up";
  std::error_code ignored;
  // Goes back before deleting, as the current directory may lie inside dir. The error_code
  // overloads keep a failed clean-up from throwing.
  std::filesystem::current_path(startDir, ignored);
  std::filesystem::remove_all(dir, ignored);
}

}  // namespace nptest
