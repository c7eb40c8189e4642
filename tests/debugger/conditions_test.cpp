// Conditional breakpoints and hit counts, set through the listing's own menu
// (a real right-click) and the Breakpoints >> menu; the marks and colours of
// the listing; breakpoints that stop however their file was reached; the
// names of string chunks in the breakpoint list.
#include <QApplication>
#include <QContextMenuEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <filesystem>
#include <map>

#include "dbg_fixture.h"

namespace dbgtest {
namespace {

using ConditionsTest = DebuggerTest;

// i runs from 1 to 5; line 4 runs once for each.
const char *kLoop =
    "local i = 0\n"
    "while i < 5 do\n"
    "  i = i + 1\n"
    "  total = i\n"
    "end\n";

QPlainTextEdit *edit() { return qobject_cast<QPlainTextEdit *>(trovatest::widget(sourceView())); }

// A right-click on a line of the listing, as the window system delivers it.
void rightClickLine(int line) {
  TrovaFlush();  // the widget shows the listing set last
  QPlainTextEdit *e = edit();
  // ASSERT_NE returns from this helper only. The calling test records the failure and goes on, so
  // any later checks that need the menu fail as well.
  ASSERT_NE(e, nullptr);
  QTextCursor at(e->document()->findBlockByNumber(line - 1));
  QPoint pos = e->cursorRect(at).center();
  // cursorRect gives viewport coordinates, so the event is built with that position and sent to
  // the viewport. Sent to the edit itself, the same point would be off by the frame.
  QContextMenuEvent event(QContextMenuEvent::Mouse, pos, e->viewport()->mapToGlobal(pos));
  QApplication::sendEvent(e->viewport(), &event);
  trovatest::pump();
}

// The line colours of the listing ("r g b" by line).
std::map<int, std::string> lineColors() {
  TrovaFlush();
  std::map<int, std::string> colors;
  // The colours are read from the overlay selections, not from the text's own format. The map
  // holds one entry per line, and a later selection on the same line replaces an earlier one.
  for (const QTextEdit::ExtraSelection &s : edit()->extraSelections()) {
    QColor c = s.format.background().color();
    colors[s.cursor.blockNumber() + 1] =
        std::to_string(c.red()) + " " + std::to_string(c.green()) + " " + std::to_string(c.blue());
  }
  return colors;
}

const std::string kPaused = "255 236 140", kPlain = "255 200 200", kConditional = "255 218 170";

// The listing's menu on a line, choosing an item; fields answer the
// condition dialog that follows, when given.
void listingMenu(int line, const std::string &choose, std::vector<std::string> fields = {},
                 std::vector<std::pair<std::string, bool>> *entries = nullptr) {
  // The answer is queued before the click that opens the menu. Fields for the dialog are queued
  // only once the item has been found and is about to be clicked, so a missing item leaves no
  // unused answer behind, which TearDown would report.
  answerMenuReading(entries, choose, [fields] {
    if (!fields.empty()) trovatest::answerScanf(fields);
  });
  rightClickLine(line);
}

std::vector<std::string> breakList() {
  std::vector<std::string> texts;
  // The list is read from the Remove... dialog and cancelled with -1, so reading it removes
  // nothing. When Remove... is absent or disabled the menu just closes, the inner answer is never
  // queued, and the result is an empty list.
  answerMenuReading(nullptr, "Remove...", [&texts] { answerListReading(&texts, -1); });
  trovatest::click(buttonByTitle("Breakpoints >>"));
  trovatest::pump();
  return texts;
}

TEST_F(ConditionsTest, AConditionTrueOnTheThirdIterationPausesThereOnly) {
  const std::string path = writeFile(dir / "loop5.lua", kLoop);
  activate();
  std::vector<std::string> seenLocals;
  runCommand(dofileCommand(path), [&](int n) {
    switch (n) {
      case 0:
        trovatest::click(stepButton());
        return true;
      case 1: {
        std::vector<std::pair<std::string, bool>> entries;
        // The first field is the condition and the second the hit count; here 0 leaves the
        // condition alone to decide.
        listingMenu(4, "Condition...", {"i == 3", "0"}, &entries);
        EXPECT_EQ(entries, (std::vector<std::pair<std::string, bool>>{
                               {"Toggle Breakpoint", true}, {"Condition...", true}, {"Run to Cursor", true}}));
        EXPECT_EQ(listingLine(4), "004:C|   total = i");
        EXPECT_EQ(lineColors(), (std::map<int, std::string>{{1, kPaused}, {4, kConditional}}));
        listingMenu(3, "Toggle Breakpoint");
        EXPECT_EQ(listingLine(3), "003:B|   i = i + 1");
        listingMenu(3, "Toggle Breakpoint");
        EXPECT_EQ(listingLine(3), "003: |   i = i + 1");
        trovatest::click(playButton());
        return true;
      }
      case 2:
        EXPECT_EQ(caretLine(), 4);
        seenLocals = items(localsList());
        EXPECT_EQ(lineColors(), (std::map<int, std::string>{{4, kPaused}}))
            << "the paused line's colour covers the breakpoint's";
        trovatest::click(playButton());
        return true;
    }
    return false;
  });
  EXPECT_EQ(seenLocals, (std::vector<std::string>{"i = 3"}));
  // A total of 5 shows that the loop ran to its end after the pause at 3.
  EXPECT_EQ(luaNumber("total"), 5);
  EXPECT_EQ(breakList(), (std::vector<std::string>{"Line 004 of loop5.lua if i == 3"}));
}

TEST_F(ConditionsTest, AHitCountPausesAtTheNthArrivalOnlyAndAgainInTheNextCommand) {
  const std::string path = writeFile(dir / "loop5.lua", kLoop);
  activate();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::string> seen;
    runCommand(dofileCommand(path), [&](int n) {
      if (n == 0 && round == 0) {
        trovatest::click(stepButton());
        return true;
      }
      if (n == 1 && round == 0) {
        TrovaSetAttribute(sourceView(), "CARET", "4,1");
        trovatest::key(sourceView(), Qt::Key_F9);
        EXPECT_EQ(listingLine(4), "004:B|   total = i");
        // The only breakpoint: Condition... goes straight to its dialog.
        answerMenuReading(nullptr, "Condition...", [] { trovatest::answerScanf({"", "2"}); });
        trovatest::click(buttonByTitle("Breakpoints >>"));
        trovatest::pump();
        EXPECT_EQ(listingLine(4), "004:C|   total = i");
      }
      if (n > 0 && n == (round == 0 ? 2 : 1)) seen = items(localsList());
      trovatest::click(playButton());
      return true;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"i = 2"}));
  }
}

TEST_F(ConditionsTest, AFailingConditionPausesAndSaysWhy) {
  const std::string path = writeFile(dir / "loop5.lua", kLoop);
  activate();
  std::string note;
  runCommand(dofileCommand(path), [&](int n) {
    switch (n) {
      case 0:
        trovatest::click(stepButton());
        return true;
      case 1:
        // Adding a table to a number raises a Lua error when the condition is evaluated, so the
        // run already pauses at the first arrival, with i at 1.
        listingMenu(4, "Condition...", {"i + {}", "0"});
        trovatest::click(playButton());
        return true;
      case 2:
        EXPECT_EQ(caretLine(), 4);
        // The message is copied during the pause, since the label is hidden again once the command
        // has ended.
        note = attr(errorLabel(), "TITLE");
        EXPECT_TRUE(trovatest::widget(errorLabel())->isVisible());
        trovatest::click(stopButton());
        return true;
    }
    return false;
  });
  EXPECT_EQ(note, "Condition at line 4 failed: unexpected type in arithmetic operation");
  EXPECT_FALSE(trovatest::widget(errorLabel())->isVisible());
  EXPECT_EQ(output().find("lua: unexpected type"), std::string::npos) << "the condition's error is not reported";
}

// A click elsewhere in the listing moves the selection but not the paused
// line's colour.
TEST_F(ConditionsTest, ThePausedLineKeepsItsColourWhenTheListingIsClicked) {
  activate();
  runCommand(dofileCommand(fixture("nested.lua")), [&](int n) {
    if (n == 0) {
      trovatest::click(stepButton());
      return true;
    }
    EXPECT_EQ(lineColors(), (std::map<int, std::string>{{1, kPaused}}));
    QPlainTextEdit *e = edit();
    QTextCursor at(e->document()->findBlockByNumber(5));
    QTest::mouseClick(e->viewport(), Qt::LeftButton, Qt::NoModifier, e->cursorRect(at).center());
    EXPECT_EQ(caretLine(), 6);
    EXPECT_EQ(lineColors(), (std::map<int, std::string>{{1, kPaused}}));
    trovatest::click(playButton());
    return true;
  });
  EXPECT_TRUE(lineColors().empty());
}

// dofile of a name, of "./name", of the full path, from another folder after
// a change of folder, and through a link: all stop at the one breakpoint.
TEST_F(ConditionsTest, EveryWayToLoadTheSameFileStopsAtItsBreakpoint) {
  const std::string path = writeFile(dir / "fact.lua", "fact_x = 1\nfact_y = 2\n");
  std::filesystem::create_directory(dir / "sub");
  std::filesystem::create_symlink(path, dir / "sub" / "link.lua");
  // The three answers are queued in the order the dialogs appear: the menu, the file chooser, then
  // the line number. The click below sets them off.
  answerMenuReading(nullptr, "Add File...");
  trovatest::answerFileDialog(path);
  answerScanfReading(nullptr, "2");
  trovatest::click(buttonByTitle("Breakpoints >>"));
  trovatest::pump();
  const std::filesystem::path before = std::filesystem::current_path();
  struct Row {
    const char *name;
    std::filesystem::path folder;
    std::string command;
  } rows[] = {
      {"its name", dir, "dofile(\"fact.lua\")"},
      {"dot slash", dir, "dofile(\"./fact.lua\")"},
      {"the full path", before, dofileCommand(path)},
      {"after a change of folder", dir / "sub", "dofile(\"../fact.lua\")"},
      {"through a link", dir / "sub", "dofile(\"link.lua\")"},
  };
  activate();
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    std::filesystem::current_path(r.folder);
    // Reset for each row, so that a run which misses the breakpoint reports 0 and not the 2 of the
    // row before.
    int line = 0;
    runCommand(r.command, [&](int n) {
      if (n == 1) line = caretLine();
      trovatest::click(playButton());
      return n <= 1;
    });
    EXPECT_EQ(line, 2);
  }
  // The current folder belongs to the whole process, and TearDown deletes the one the last row
  // used, so it is put back for the tests that follow.
  std::filesystem::current_path(before);
}

TEST_F(ConditionsTest, AStringChunkIsListedByItsFirstLineCutTo40Characters) {
  activate();
  // The prefix has 14 characters and the x's make it 64, so the listed name keeps the prefix and
  // 26 x's, followed by three dots. The chunk "one = 1;" is short enough to be listed whole.
  const std::string first = "long_a = 1 -- " + std::string(50, 'x');
  runCommand(first + "\nlong_b = 2;", [&](int n) {
    if (n != 0) return false;
    listingMenu(2, "Toggle Breakpoint");
    trovatest::click(toggle("Active"));  // runs to its end without pausing
    return true;
  });
  runCommand("short_a = 1\nshort_b = 2;", [&](int n) {
    if (n != 0) return false;
    activate();
    return true;
  });
  activate();
  runCommand("one = 1;", [&](int n) {
    if (n != 0) return false;
    listingMenu(1, "Toggle Breakpoint");
    trovatest::click(playButton());
    return true;
  });
  EXPECT_EQ(breakList(),
            (std::vector<std::string>{"Line 001 of one = 1;", "Line 002 of " + first.substr(0, 40) + "..."}));
}

// A line that can never stop is refused when its breakpoint is set.
TEST_F(ConditionsTest, ABreakpointOnACommentLineIsRefusedWithItsMessage) {
  const std::string path = writeFile(dir / "commented.lua", "a = 1\n-- nothing here\nb = 2\n");
  activate();
  runCommand(dofileCommand(path), [&](int n) {
    if (n == 0) {
      trovatest::click(stepButton());
      return true;
    }
    std::string boxTitle, boxText;
    // The box's texts are written through these pointers while the key press below is handled, so
    // the answer must be queued first and both strings must still be alive then.
    trovatest::answerMessage(&boxTitle, &boxText);
    TrovaSetAttribute(sourceView(), "CARET", "2,1");
    trovatest::key(sourceView(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(boxTitle, "Error!");
    EXPECT_EQ(boxText, "This line holds no code: a breakpoint there would never stop.");
    EXPECT_EQ(listingLine(2), "002: | -- nothing here");
    trovatest::click(playButton());
    return true;
  });
  EXPECT_TRUE(breakList().empty());
}

}  // namespace
}  // namespace dbgtest
