// The source view highlights the listing as Lua, its "NNN: |" gutter drawn
// quieter and not read as code; the listing's text stays as it was.
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include "dbg_fixture.h"

namespace dbgtest {
namespace {

using SourceHighlightTest = DebuggerTest;

// The colour the highlighter gave the character at (line, col), both from 1;
// invalid where it gave none.
QColor colourAt(int line, int col) {
  auto *edit = qobject_cast<QPlainTextEdit *>(trovatest::widget(sourceView()));
  QTextBlock b = edit->document()->findBlockByNumber(line - 1);
  for (const QTextLayout::FormatRange &r : b.layout()->formats())
    if (col - 1 >= r.start && col - 1 < r.start + r.length) return r.format.foreground().color();
  return QColor();
}

TEST_F(SourceHighlightTest, ListingIsHighlightedBehindItsGutter) {
  activate();
  const std::string path = writeFile(dir / "lit.lua", "local s = \"x\"\nif s then s = nil end\n");
  std::string shown;
  QColor gutter, keyword, string, name;
  runCommand(dofileCommand(path), [&](int n) {
    if (n == 1) {
      shown = listing();
      trovatest::pump();
      gutter = colourAt(1, 1);
      keyword = colourAt(1, 8);  // local
      string = colourAt(1, 18);  // "x"
      name = colourAt(1, 14);    // s
    }
    trovatest::click(n == 0 ? stepButton() : playButton());
    return n <= 1;
  });
  EXPECT_EQ(shown, "001: | local s = \"x\"\n002: | if s then s = nil end\n") << "the listing's text is unchanged";
  EXPECT_TRUE(gutter.isValid()) << "the gutter has its own colour";
  EXPECT_TRUE(keyword.isValid());
  EXPECT_NE(gutter, keyword);
  EXPECT_TRUE(string.isValid());
  EXPECT_NE(string, keyword);
  EXPECT_FALSE(name.isValid()) << "a name is plain";
}

}  // namespace
}  // namespace dbgtest
