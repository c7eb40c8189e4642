// The notepad's text is highlighted as Lua and has a line-number margin;
// neither is part of the text the Lua functions read.
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include "notepad_fixture.h"

namespace nptest {
namespace {

class NotepadHighlightTest : public NotepadTest {};

TEST_F(NotepadHighlightTest, TextIsHighlightedAndNumberedButReadsBackPlain) {
  auto *edit = qobject_cast<QPlainTextEdit *>(trovatest::widget(textElement()));
  ASSERT_NE(edit, nullptr);
  runLua("lnpadSet('while x do x = nil end -- loop')");
  trovatest::pump();
  QTextBlock b = edit->document()->firstBlock();
  QTextCharFormat keyword, plain;
  for (const QTextLayout::FormatRange &r : b.layout()->formats())
    if (r.start == 0) keyword = r.format;
  EXPECT_EQ(keyword.fontWeight(), QFont::Bold) << "while";
  runLua("got = lnpadGet()");
  EXPECT_EQ(luaGlobalString("got"), "while x do x = nil end -- loop") << "no numbers, no formats in the text";
  EXPECT_GT(edit->viewport()->geometry().left(), edit->frameWidth()) << "a margin left of the text";
}

}  // namespace
}  // namespace nptest
