// The source view: numbered listings of files (LF and CR LF line ends), the
// file label, "->" and Ctrl+L, no reload of a file shown already, and a file
// that can not be loaded.
#include <filesystem>

#include "dbg_fixture.h"

namespace dbgtest {
namespace {

using SourceViewTest = DebuggerTest;

// Runs the file with the debugger Active and returns the listing shown at its
// first line.
std::string listingAtFirstLine(const std::string &path) {
  std::string shown;
  runCommand(dofileCommand(path), [&](int n) {
    if (n == 1) shown = listing();
    trovatest::click(n == 0 ? stepButton() : playButton());
    return n <= 1;
  });
  return shown;
}

TEST_F(SourceViewTest, ListingNumbersEveryLineWithoutCarriageReturns) {
  struct Case {
    const char *name;
    const char *text;
    const char *listing;
  } cases[] = {
    {"three lines, no final LF", "a = 1\nb = 2\nc = 3", "001: | a = 1\n002: | b = 2\n003: | c = 3\n"},
    {"CR LF line ends", "a = 1\r\nb = 2\r\n", "001: | a = 1\n002: | b = 2\n"},
    {"an empty last line", "a = 1\n\n", "001: | a = 1\n002: | \n"},
    {"CR LF and an empty line", "a = 1\r\n\r\nb = 2", "001: | a = 1\n002: | \n003: | b = 2\n"},
  };
  activate();
  int k = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A new name each time: a file shown already is not read again.
    const std::string path = writeFile(dir / ("list" + std::to_string(k++) + ".lua"), c.text);
    EXPECT_EQ(listingAtFirstLine(path), c.listing);
  }
}

TEST_F(SourceViewTest, CurLineAndCtrlLShowThePausedLineAgain) {
  activate();
  runCommand(dofileCommand(fixture("nested.lua")), [&](int n) {
    if (n == 0) {
      // Nothing is stacked outside a command: Ctrl+L then does nothing.
      trovatest::click(stepButton());
      return true;
    }
    if (n == 1) {
      trovatest::click(stepButton());
      return true;
    }
    EXPECT_EQ(caretLine(), 5);
    TrovaSetAttribute(sourceView(), "CARET", "9,1");
    trovatest::key(sourceView(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(caretLine(), 5);
    EXPECT_EQ(attr(sourceView(), "SELECTION"), "5,1:5,7");
    TrovaSetAttribute(sourceView(), "CARET", "2,1");
    trovatest::click(curLineButton());
    EXPECT_EQ(caretLine(), 5);
    trovatest::click(playButton());
    return true;
  });
  // Inactive and idle: Ctrl+L has no function to show.
  trovatest::click(toggle("Active"));
  trovatest::key(sourceView(), Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(listing(), "");
}

TEST_F(SourceViewTest, AFileShownAlreadyIsNotReadAgainUntilTheViewIsReset) {
  const std::string path = writeFile(dir / "changing.lua", "a = 1\nb = 2\n");
  activate();
  runCommand(dofileCommand(path), [&](int n) {
    if (n == 1) writeFile(path, "-- changed on disk\n");
    if (n == 2) {
      EXPECT_EQ(listing(), "001: | a = 1\n002: | b = 2\n");
    }
    trovatest::click(n <= 1 ? stepButton() : playButton());
    return n <= 2;
  });
  // Active again: the view was emptied, so the next pause reads the file anew.
  writeFile(path, "c = 3\n");
  EXPECT_EQ(listingAtFirstLine(path), "001: | c = 3\n");
}

TEST_F(SourceViewTest, AFileThatCanNotBeLoadedIsReportedAndTheListingKept) {
  const std::string path = writeFile(dir / "vanishing.lua", "function g()\n  g_ran = 1\nend\n");
  runLua("dofile(" + luaQuoted(path) + ")");
  std::filesystem::remove(path);
  activate();
  std::string boxTitle, boxText;
  runCommand("g();", [&](int n) {
    if (n == 0) {
      EXPECT_EQ(listing(), "001: | g();\n");
      trovatest::answerMessage(&boxTitle, &boxText);
      trovatest::click(stepButton());
      return true;
    }
    EXPECT_EQ(boxTitle, "Error!");
    EXPECT_EQ(boxText, "Can not load file.");
    EXPECT_EQ(listing(), "001: | g();\n");
    EXPECT_EQ(label(), "[ g(); ]");
    trovatest::click(playButton());
    return n == 1;
  });
  EXPECT_EQ(luaNumber("g_ran"), 1);
}

}  // namespace
}  // namespace dbgtest
