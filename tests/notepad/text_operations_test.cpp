// Set, Add, Insert, Clear and their formatting variants, from C and the GUI.
#include "notepad_fixture.h"

namespace nptest {
namespace {

class TextOperationsTest : public NotepadTest {};

TEST_F(TextOperationsTest, AddGoesAtTheEndInsertAtTheCaret) {
  luaNotepadSet("abc\ndef");
  TrovaSetAttribute(textElement(), "CARET", "1,1");
  luaNotepadAdd("!");
  EXPECT_STREQ(luaNotepadGet(), "abc\ndef!");

  TrovaSetAttribute(textElement(), "CARET", "1,2");
  luaNotepadInsert("X");
  EXPECT_STREQ(luaNotepadGet(), "aXbc\ndef!");
  luaNotepadInsert("Y");  // the caret moved past the first insertion
  EXPECT_STREQ(luaNotepadGet(), "aXYbc\ndef!");
}

TEST_F(TextOperationsTest, SetReplacesTheWholeText) {
  luaNotepadSet("old\ntext");
  luaNotepadSet("new");
  EXPECT_STREQ(luaNotepadGet(), "new");
  luaNotepadSet("");
  EXPECT_STREQ(luaNotepadGet(), "");
}

TEST_F(TextOperationsTest, FormattingVariants) {
  luaNotepadSetf("%d-%s", 7, "seven");
  EXPECT_STREQ(luaNotepadGet(), "7-seven");
  TrovaSetAttribute(textElement(), "CARET", "1,1");
  luaNotepadAddf("+%03d", 5);
  EXPECT_STREQ(luaNotepadGet(), "7-seven+005");
  TrovaSetAttribute(textElement(), "CARET", "1,2");
  luaNotepadInsertf("%c%c", '[', ']');
  EXPECT_STREQ(luaNotepadGet(), "7[]-seven+005");
}

// A formatted text longer than the 65,536-byte buffer is cut to 65,535 characters.
TEST_F(TextOperationsTest, OverlongFormattedTextIsCut) {
  std::string longText;
  while (longText.size() < 70000) longText += std::string(63, 'a') + "\n";  // short lines lay out fast
  luaNotepadSetf("%s", longText.c_str());
  EXPECT_EQ(std::string(luaNotepadGet()), longText.substr(0, 65535));
  luaNotepadSet("");
  luaNotepadAddf("%s%s", "b", longText.c_str());
  EXPECT_EQ(std::string(luaNotepadGet()), "b" + longText.substr(0, 65534));
  luaNotepadSet("");
  luaNotepadInsertf("%s", longText.c_str());
  EXPECT_EQ(std::string(luaNotepadGet()), longText.substr(0, 65535));
}

// The new button and Ctrl+Del empty the text.
TEST_F(TextOperationsTest, NewButtonAndCtrlDelClear) {
  luaNotepadSet("some text");
  std::vector<TrovaHandle *> items = children(toolbar());
  ASSERT_GE(items.size(), 3u);
  trovatest::click(items[2]);
  trovatest::pump();
  EXPECT_STREQ(luaNotepadGet(), "");

  luaNotepadSet("more text");
  trovatest::key(textElement(), Qt::Key_Delete, Qt::ControlModifier);
  trovatest::pump();
  EXPECT_STREQ(luaNotepadGet(), "");
}

}  // namespace
}  // namespace nptest
