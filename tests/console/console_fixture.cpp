/*
 * Starts a console session before each test and closes it afterwards, finds elements in the
 * window's tree, and builds the expected About text. SetUp settles the history variable before it
 * opens the session. The key helpers send their events to the command line, which is looked up
 * anew through findByClass each time.
 */
#include "session.h"
#include "console_fixture.h"

#include <QtTest/QTest>

#include <cstdlib>

namespace contest {

TrovaHandle *findByClass(TrovaHandle *root, const char *cls, int nth) {
  if (!root) return nullptr;
  int seen = 0;
  // Iterative walk in document order.
  std::vector<TrovaHandle *> stack{root};
  while (!stack.empty()) {
    TrovaHandle *h = stack.back();
    stack.pop_back();
    // The class is compared first, so seen grows only on a match, and nth = 0 returns the first
    // one.
    if (std::string(TrovaGetClassName(h)) == cls && seen++ == nth) return h;
    std::vector<TrovaHandle *> children;
    for (TrovaHandle *c = TrovaGetNextChild(h, nullptr); c; c = TrovaGetNextChild(h, c))
      children.push_back(c);
    // The stack hands back the last element pushed, so children go on in reverse to be visited in
    // document order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

TrovaHandle *findButton(TrovaHandle *root, const char *title) {
  // Every i walks the tree again from root; the loop ends when no i-th button exists.
  for (int i = 0;; ++i) {
    TrovaHandle *b = findByClass(root, "button", i);
    if (!b) return nullptr;
    const char *t = TrovaGetAttribute(b, "TITLE");
    if (t && std::string(t) == title) return b;
  }
}

std::string aboutText() {
  return std::string("Velmora 1.0\n") + "  (written by the Velmora developers)\n" +
         "Lua 3.2  " LUA_COPYRIGHT "\n" + "  (written by " LUA_AUTHORS ")\n" + "TROVA " +
         TrovaGetGlobal("VERSION") + "\n" + "  (Velmora project)\n";
}

void ConsoleTest::SetUp() {
  // The suite never reads or writes the user's own history; tests of the
  // history file turn it on for a folder of their own.
  if (!keepsHistory_) setenv("VELMORA_HISTORY", "off", 1);
  trovatest::init();
  session::open({.windows = session::Console});
  trovatest::pump();
}

void ConsoleTest::TearDown() {
  session::close(false);
  trovatest::pump();
}

void ConsoleTest::enter(const char *text) {
  trovatest::type(commandLine(), text);
  trovatest::key(commandLine(), Qt::Key_Return);
}

void ConsoleTest::pressKey(int qtKey, Qt::KeyboardModifiers mods) {
  trovatest::key(commandLine(), qtKey, mods);
}

}  // namespace contest
