// The console window: start-up text, element tree and attributes, showing,
// closing and the parent dialog.
#include <QTimer>
#include <QWidget>

#include "console_fixture.h"

namespace contest {
namespace {

// A missing attribute becomes "(null)", since building a std::string from a null pointer is
// undefined; it also stays distinct from an empty value.
std::string attr(TrovaHandle *h, const char *name) {
  const char *v = TrovaGetAttribute(h, name);
  return v ? v : "(null)";
}

// Accepts null, so a missing element gives a readable mismatch instead of a crash.
std::string cls(TrovaHandle *h) { return h ? TrovaGetClassName(h) : "(none)"; }

// Passing nullptr asks for the first child, and each child found then asks for its successor. Only
// direct children are collected, in order; an element without any gives an empty vector.
std::vector<TrovaHandle *> children(TrovaHandle *h) {
  std::vector<TrovaHandle *> out;
  for (TrovaHandle *c = TrovaGetNextChild(h, nullptr); c; c = TrovaGetNextChild(h, c)) out.push_back(c);
  return out;
}

TEST_F(ConsoleTest, StartsWithTheAboutTextBehindTheLcAboutEcho) {
  EXPECT_EQ(output(), "> lcAbout()\n" + aboutText() + "\n");
  // Typing the command into an emptied pane must give exactly the start-up text, echo included.
  clear();
  enter("lcAbout()");
  EXPECT_EQ(output(), "> lcAbout()\n" + aboutText() + "\n");
}

TEST_F(ConsoleTest, ElementTreeAndAttributes) {
  TrovaHandle *d = dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(cls(d), "dialog");
  EXPECT_EQ(attr(d, "TITLE"), "Lua Console");
  EXPECT_EQ(attr(d, "CLOSE_CB"), "luaConsoleClose");
  EXPECT_EQ(attr(d, "K_CR"), "luaConsoleEnterKey");
  EXPECT_EQ(attr(d, "K_cDEL"), "luaConsoleClearOutput");
  EXPECT_EQ(attr(d, "ICON"), "LuaIcon");
  // Read without attr, which would turn the expected null into text.
  EXPECT_EQ(TrovaGetAttribute(d, "PARENTDIALOG"), nullptr);

  std::vector<TrovaHandle *> top = children(d);
  // ASSERT rather than EXPECT, because top[0] would be out of range if the count were wrong.
  ASSERT_EQ(top.size(), 1u);
  TrovaHandle *column = top[0];
  EXPECT_EQ(cls(column), "vbox");
  EXPECT_EQ(attr(column, "MARGIN"), "5x5");
  EXPECT_EQ(attr(column, "GAP"), "5");
  std::vector<TrovaHandle *> parts = children(column);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(cls(parts[0]), "hbox");
  EXPECT_EQ(attr(parts[0], "MARGIN"), "0x0");
  EXPECT_EQ(attr(parts[0], "GAP"), "0");
  EXPECT_EQ(attr(parts[0], "ALIGNMENT"), "ACENTER");

  std::vector<TrovaHandle *> bar = children(parts[0]);
  std::vector<std::string> classes;
  for (TrovaHandle *h : bar) classes.push_back(cls(h));
  // Compared as a whole first, so a failure prints the entire row; the size check after it guards
  // the indexes below. Buttons sit at 2, 4 and 6, with the sized gaps at 3 and 5.
  EXPECT_EQ(classes, (std::vector<std::string>{"label", "fill", "button", "fill", "button", "fill", "button"}));
  ASSERT_EQ(bar.size(), 7u);
  EXPECT_EQ(attr(bar[0], "IMAGE"), "LuaButton");
  EXPECT_EQ(attr(bar[2], "TITLE"), "Do File...");
  EXPECT_EQ(attr(bar[2], "TIP"), "Executes the LUA code in a file.");
  EXPECT_EQ(attr(bar[2], "SIZE"), "50");
  EXPECT_EQ(attr(bar[3], "EXPAND"), "NO");
  EXPECT_EQ(attr(bar[3], "SIZE"), "15");
  EXPECT_EQ(attr(bar[4], "TITLE"), "Output >>");
  EXPECT_EQ(attr(bar[4], "TIP"), "Output control.");
  EXPECT_EQ(attr(bar[5], "SIZE"), "3");
  EXPECT_EQ(attr(bar[6], "TITLE"), "Global List >>");
  EXPECT_EQ(attr(bar[6], "TIP"), "Lists global functions and variables.");

  EXPECT_EQ(cls(parts[1]), "frame");
  EXPECT_EQ(attr(parts[1], "TITLE"), "Command Line:");
  TrovaHandle *line = findByClass(parts[1], "text");
  // Compares handles, not just classes: the text element inside this frame must be the very one
  // the fixture types into.
  ASSERT_EQ(line, commandLine());
  EXPECT_EQ(cls(TrovaGetParent(line)), "vbox");
  EXPECT_EQ(attr(line, "EXPAND"), "HORIZONTAL");
  EXPECT_EQ(attr(line, "K_UP"), "luaConsoleUpList");
  EXPECT_EQ(attr(line, "K_DOWN"), "luaConsoleDownList");
  EXPECT_EQ(attr(line, "K_ESC"), "luaConsoleClear");
  EXPECT_EQ(attr(line, "FONT"), "COURIER_NORMAL_12");

  EXPECT_EQ(cls(parts[2]), "frame");
  EXPECT_EQ(attr(parts[2], "TITLE"), "Output:");
  TrovaHandle *out = findByClass(parts[2], "multiline");
  ASSERT_EQ(out, pane());
  EXPECT_EQ(attr(out, "EXPAND"), "YES");
  EXPECT_EQ(attr(out, "READONLY"), "YES");
  EXPECT_EQ(attr(out, "BGCOLOR"), "224 224 224");
  EXPECT_EQ(attr(out, "FONT"), "COURIER_NORMAL_12");

  EXPECT_TRUE(trovatest::widget(d)->isVisible());
}

TEST_F(ConsoleTest, LcShowShowsTheHiddenWindowAgain) {
  QWidget *w = trovatest::widget(dialog());
  TrovaHide(dialog());
  // Lets pending events run before the hidden state is checked.
  trovatest::pump();
  ASSERT_FALSE(w->isVisible());
  lua("lcShow()");
  trovatest::pump();
  EXPECT_TRUE(w->isVisible());
  TrovaHide(dialog());
  EXPECT_EQ(luaConsoleShow(), TROVA_DEFAULT);
  // No pump comes before this check, so the window must already be visible when luaConsoleShow
  // returns.
  EXPECT_TRUE(w->isVisible());
}

TEST_F(ConsoleTest, MessagesWrittenWhileHiddenAreThereWhenShown) {
  TrovaHide(dialog());
  clear();
  luaConsoleEnterMessage("while hidden");
  luaConsoleShow();
  // The message was passed without a line end; the pane adds one.
  EXPECT_EQ(output(), "while hidden\n");
}

TEST_F(ConsoleTest, ClosingTheWindowEndsTheMainLoop) {
  QWidget *w = trovatest::widget(dialog());
  // Has to be scheduled before the main loop, which blocks. With w as context object, the timer
  // does not fire once the window is gone.
  QTimer::singleShot(10, w, [w] { w->close(); });
  TrovaMainLoop();   // returns only when the close callback answers TROVA_CLOSE
  // Getting here is the whole test: if the close did not end the loop, the call above would not
  // return.
  SUCCEED();
}

TEST_F(ConsoleTest, CtrlDelClearsThePane) {
  // The pane still holds the start-up text here, so an empty pane proves that the key did
  // something.
  pressKey(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(output(), "");
}

TEST_F(ConsoleTest, AParentNameBecomesParentDialogAndTheCloseResultIsKept) {
  // The fixture's console has no parent, so it is ended before one is created with a parent name.
  luaConsoleKill();
  TrovaHandle *parent = TrovaDialog(TrovaVbox(TrovaLabel("parent"), nullptr));
  TrovaSetHandle("consoleTestParent", parent);
  // Static storage keeps the name valid for the console's whole life, should it hold on to the
  // pointer.
  static const char parentName[] = "consoleTestParent";
  luaConsoleCreate(parentName, TROVA_DEFAULT);
  EXPECT_EQ(attr(dialog(), "PARENTDIALOG"), "consoleTestParent");
  TrovaCallback close = TrovaGetFunction("luaConsoleClose");
  ASSERT_NE(close, nullptr);
  // Called directly, without a main loop: the close callback must answer with the second argument
  // given to luaConsoleCreate, here TROVA_DEFAULT.
  EXPECT_EQ(close(dialog()), TROVA_DEFAULT);
  // The console goes before its parent, so it is never left naming a destroyed dialog.
  luaConsoleKill();
  TrovaDestroy(parent);
  luaConsoleCreate(nullptr, TROVA_CLOSE);   // for TearDown
}

}  // namespace
}  // namespace contest
