// Breakpoints: toggled at the caret with Ctrl+B and the "B" button, added in
// another file through the menu, listed, removed one by one and all at once,
// their marks in the listing (also on lines numbered 1000 and above), and the
// pauses they make.
#include <algorithm>
#include <filesystem>

#include "dbg_fixture.h"

namespace dbgtest {
namespace {

using BreakpointsTest = DebuggerTest;

// Compared word for word with the message box, for a comment, a blank line and the empty last line
// alike.
const char *const kNeverStops = "This line holds no code: a breakpoint there would never stop.";

// Toggles at the caret, not at the paused line, so callers place the caret first.
void ctrlB() { trovatest::key(sourceView(), Qt::Key_B, Qt::ControlModifier); }

// Reads the breakpoints by opening the Remove... list and answering -1, which picks no row, so
// nothing is removed. The list answer is queued from the menu's callback because the list opens
// only after the menu. The callback holds a reference to the local texts, so everything has to be
// finished before the return.
std::vector<std::string> breakList() {
  std::vector<std::string> texts;
  answerMenuReading(nullptr, "Remove...", [&texts] { answerListReading(&texts, -1); });
  trovatest::click(buttonByTitle("Breakpoints >>"));
  trovatest::pump();
  return texts;
}

// Works like breakList but picks a row: index counts from 0 in the order that breakList returns.
void removeAt(int index) {
  answerMenuReading(nullptr, "Remove...", [index] { answerListReading(nullptr, index); });
  trovatest::click(buttonByTitle("Breakpoints >>"));
  trovatest::pump();
}

// Add File... with this file and line; with boxText, the message box that
// follows is answered and its title and text kept.
void addBreak(const std::string &file, const std::string &line, std::string *boxText = nullptr,
              std::string *boxTitle = nullptr, std::function<void()> beforeLine = nullptr) {
  // The answers are queued in the order the dialogs appear: menu, file, line number, then the
  // message box. Without boxText no answer is queued for a message, so a caller expecting one must
  // pass it. beforeLine belongs to the line prompt, when the file has already been chosen.
  answerMenuReading(nullptr, "Add File...");
  trovatest::answerFileDialog(file);
  answerScanfReading(nullptr, line, true, beforeLine);
  if (boxText) trovatest::answerMessage(boxTitle, boxText);
  trovatest::click(buttonByTitle("Breakpoints >>"));
  trovatest::pump();
}

TEST_F(BreakpointsTest, CtrlBAndTheBButtonToggleTheCaretLineAndPauseThere) {
  activate();
  const std::string path = fixture("nested.lua");
  runCommand(dofileCommand(path), [&](int n) {
    switch (n) {
      case 0:
        trovatest::click(stepButton());
        return true;
      case 1:
        EXPECT_EQ(caretLine(), 1);
        TrovaSetAttribute(sourceView(), "CARET", "7,1");
        // Three toggles in all: set, taken away, set again. The odd number leaves the breakpoint
        // in place for Play.
        ctrlB();
        EXPECT_EQ(listingLine(7), "007:B|   local c = b + 1");
        ctrlB();
        EXPECT_EQ(listingLine(7), "007: |   local c = b + 1");
        ctrlB();
        EXPECT_EQ(breakList(), (std::vector<std::string>{"Line 007 of nested.lua"}));
        trovatest::click(playButton());
        return true;
      case 2:  // the first call of outer
      case 3:  // the second: the "B" button takes the breakpoint away
        EXPECT_EQ(caretLine(), 7);
        // Still nil at both pauses, so the statement that assigns result has not finished.
        EXPECT_TRUE(luaNil("result"));
        if (n == 3) {
          trovatest::click(breakButton());
          EXPECT_EQ(listingLine(7), "007: |   local c = b + 1");
          // the paused line stays highlighted
          EXPECT_EQ(attr(sourceView(), "SELECTION"), "7,1:7,7");
        }
        trovatest::click(playButton());
        return true;
    }
    return false;
  });
  EXPECT_EQ(luaNumber("result"), 8);
  EXPECT_TRUE(breakList().empty());
}

TEST_F(BreakpointsTest, AddFileInAnotherFileIsListedRemovedAndPausesThere) {
  const std::string other = fixture("other.lua");
  std::vector<std::pair<std::string, bool>> menu;
  answerMenuReading(&menu, "");
  trovatest::click(buttonByTitle("Breakpoints >>"));
  // The flag beside each title tells whether the item can be chosen: with no breakpoints, only Add
  // File... can.
  EXPECT_EQ(menu, (std::vector<std::pair<std::string, bool>>{
                      {"Add File...", true}, {"Remove...", false}, {"Remove All", false},
                      {"Condition...", false}}));

  addBreak(other, "3");
  // Adding the same line again is not merged: it makes a second entry that has to be removed
  // separately.
  addBreak(other, "3");
  EXPECT_EQ(breakList(), (std::vector<std::string>{"Line 003 of other.lua", "Line 003 of other.lua"}));
  EXPECT_EQ(listing(), "") << "no listing of another file changes";

  activate();
  runCommand(dofileCommand(other) + " other_f(1)", [&](int n) {
    switch (n) {
      case 0:
        trovatest::click(playButton());
        return true;
      case 1:
        EXPECT_EQ(label(), "[ " + other + " ]");
        EXPECT_EQ(caretLine(), 3);
        EXPECT_EQ(listingLine(3), "003:B|   other_seen = w");
        // The mark stands for at least one breakpoint on the line, so the first removal leaves it
        // and the second clears it.
        removeAt(0);
        EXPECT_EQ(listingLine(3), "003:B|   other_seen = w") << "one of the two is left";
        removeAt(0);
        EXPECT_EQ(listingLine(3), "003: |   other_seen = w");
        trovatest::click(playButton());
        return true;
    }
    return false;
  });
  EXPECT_EQ(luaNumber("other_seen"), 2);
  EXPECT_TRUE(breakList().empty());
}

TEST_F(BreakpointsTest, AddFileChecksTheFileAndTheLine) {
  // Five lines (the last one empty, after the final LF), two of them code.
  const std::string file = writeFile(dir / "two.lua", "a = 1\n-- a comment\n   \nb = 2\n");
  struct Row {
    const char *name;
    const char *line;
    const char *message;  // nullptr: accepted
  } rows[] = {
      {"before the first line", "0", "Invalid line number."},
      {"past the end", "6", "Invalid line number."},
      {"a comment", "2", kNeverStops},
      {"blanks", "3", kNeverStops},
      {"the empty last line", "5", kNeverStops},
      {"code after the comment", "4", nullptr},
      {"code on the first line", "1", nullptr},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    std::string boxTitle, text;
    // For an accepted line no message answer is queued, and text has to stay empty.
    addBreak(file, r.line, r.message ? &text : nullptr, &boxTitle);
    EXPECT_EQ(text, r.message ? r.message : "");
    if (r.message) {
      EXPECT_EQ(boxTitle, "Error!");
    }
  }
  EXPECT_EQ(breakList(), (std::vector<std::string>{"Line 001 of two.lua", "Line 004 of two.lua"}));

  // A file that can not be read when the line has been given.
  const std::string gone = writeFile(dir / "gone.lua", "a = 1\n");
  std::string text;
  // The file still exists when it is chosen and is deleted while the line is being asked for, so
  // the failure comes from reading it afterwards. The lambda keeps its own copy of the path.
  addBreak(gone, "1", &text, nullptr, [gone] { std::filesystem::remove(gone); });
  EXPECT_EQ(text, "Invalid filename.");

  // Cancelled dialogs add nothing.
  answerMenuReading(nullptr, "Add File...");
  // The menu is answered first, so the next dialog, the file dialog, is the one cancelled. The
  // second round gets past it and cancels the line prompt instead.
  trovatest::cancelNextModal();
  trovatest::click(buttonByTitle("Breakpoints >>"));
  answerMenuReading(nullptr, "Add File...");
  trovatest::answerFileDialog(file);
  answerScanfReading(nullptr, "", false);
  trovatest::click(buttonByTitle("Breakpoints >>"));
  trovatest::pump();
  EXPECT_EQ(breakList().size(), 2u);

  // No line number is too high for a breakpoint.
  std::string many;
  // 20300 lines of code, so that 20000, the highest number tried below, is inside the file.
  for (int i = 0; i < 20300; ++i) many += "x = 1\n";
  const std::string big = writeFile(dir / "big.lua", many);
  addBreak(big, "10240");
  addBreak(big, "20000");
  addBreak(big, "10239");
  // The two left in two.lua plus the three just added.
  EXPECT_EQ(breakList().size(), 5u);
}

// One line may carry breakpoints of any number of files.
TEST_F(BreakpointsTest, ALineTakesBreakpointsOfMoreThanAHundredFiles) {
  for (int i = 0; i < 101; ++i) addBreak(writeFile(dir / ("f" + std::to_string(i) + ".lua"), "y = 1\n"), "1");
  const std::vector<std::string> listed = breakList();
  EXPECT_EQ(listed.size(), 101u);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "Line 001 of f100.lua"), 1);
}

TEST_F(BreakpointsTest, MarksOnLinesFrom1000OnAndRemoveAllClearsThem) {
  std::string text;
  // Line i assigns i to its own variable, so the variables show how far the run has come.
  for (int i = 1; i <= 1005; ++i) text += "v" + std::to_string(i) + " = " + std::to_string(i) + "\n";
  const std::string path = writeFile(dir / "long.lua", text);
  activate();
  runCommand(dofileCommand(path), [&](int n) {
    switch (n) {
      case 0:
        trovatest::click(stepButton());
        return true;
      case 1:
        EXPECT_EQ(listingLine(999), "999: | v999 = 999");
        // Numbers are padded to three digits only, so from 1000 on the mark moves one column
        // right: it is the fifth character in "999: |" and the sixth in "1000: |".
        EXPECT_EQ(listingLine(1000), "1000: | v1000 = 1000");
        for (const char *caret : {"2,1", "1002,1", "1003,1"}) {
          TrovaSetAttribute(sourceView(), "CARET", caret);
          ctrlB();
        }
        EXPECT_EQ(listingLine(2), "002:B| v2 = 2");
        EXPECT_EQ(listingLine(1002), "1002:B| v1002 = 1002");
        answerMenuReading(nullptr, "Remove All");
        trovatest::click(buttonByTitle("Breakpoints >>"));
        trovatest::pump();
        EXPECT_EQ(listingLine(2), "002: | v2 = 2");
        EXPECT_EQ(listingLine(1002), "1002: | v1002 = 1002");
        EXPECT_TRUE(breakList().empty());
        // Set after Remove All, to show that marking and pausing still work on a cleared list.
        TrovaSetAttribute(sourceView(), "CARET", "1004,1");
        ctrlB();
        EXPECT_EQ(listingLine(1004), "1004:B| v1004 = 1004");
        trovatest::click(playButton());
        return true;
      case 2:
        EXPECT_EQ(caretLine(), 1004);
        EXPECT_EQ(luaNumber("v1003"), 1003);
        // A breakpoint pauses before its line runs: v1003 is already set, v1004 is not.
        EXPECT_TRUE(luaNil("v1004"));
        trovatest::click(playButton());
        return true;
    }
    return false;
  });
  EXPECT_EQ(luaNumber("v1005"), 1005);
}

TEST_F(BreakpointsTest, ABreakpointInAStringChunkMatchesOnlyTheSameText) {
  activate();
  // The same string is run twice, since a chunk without a file is recognised by its text.
  const std::string chunk = "s1 = 1\ns2 = (s2 or 0) + 1;";
  runCommand(chunk, [&](int n) {
    if (n == 0) {
      EXPECT_EQ(label(), "[ s1 = 1 ]");
      TrovaSetAttribute(sourceView(), "CARET", "2,3");
      ctrlB();
      EXPECT_EQ(listingLine(2), "002:B| s2 = (s2 or 0) + 1;");
    }
    if (n == 1) {
      EXPECT_EQ(caretLine(), 2);
    }
    trovatest::click(playButton());
    return n <= 1;
  });
  int pauses = 0;
  runCommand(chunk, [&](int n) {
    // Keeps the number of pauses so far; n counts from 0, so a last n of 1 gives 2: the command's
    // first line and the breakpoint.
    pauses = n + 1;
    trovatest::click(playButton());
    return n <= 1;
  });
  EXPECT_EQ(pauses, 2) << "the same text breaks again at line 2";
  runCommand("s1 = 1\ns2 = 7;", [&](int n) {
    trovatest::click(playButton());
    return n == 0;
  });
  EXPECT_EQ(luaNumber("s2"), 7);
}

}  // namespace
}  // namespace dbgtest
