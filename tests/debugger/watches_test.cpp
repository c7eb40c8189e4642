// The watch list: expressions added, edited and removed through its buttons,
// evaluated at every pause in the context of the selected stack level, and
// after a local is set.
#include "dbg_fixture.h"

namespace dbgtest {
namespace {

using WatchesTest = DebuggerTest;

// The list of the watch frame: the first child of the row that holds its buttons.
TrovaHandle *watchItems() {
  TrovaHandle *add = buttonByTitle("Add...");
  return add ? TrovaGetNextChild(TrovaGetParent(TrovaGetParent(add)), nullptr) : nullptr;
}

void addWatch(const std::string &expression) {
  trovatest::answerScanf({expression});
  trovatest::click(buttonByTitle("Add..."));
  trovatest::pump();
}

TEST_F(WatchesTest, WatchesFollowTheSelectedLevelAndASetLocal) {
  activate();
  for (const char *e : {"x + y", "a", "{a, \"two\", {3}}", "nil_global.field"}) addWatch(e);
  EXPECT_EQ(items(watchItems()),
            (std::vector<std::string>{"x + y", "a", "{a, \"two\", {3}}", "nil_global.field"}))
      << "not paused: the expressions alone";
  runCommand(dofileCommand(fixture("nested.lua")), [&](int n) {
    if (n < 6) {  // into inner's line 3: command, 1, 5, 10, 6, 2
      trovatest::click(stepButton());
      return true;
    }
    EXPECT_EQ(items(watchItems()), (std::vector<std::string>{
                                       "x + y = 3", "a = nil", "{a, \"two\", {3}} = {[2] = \"two\", [3] = {...}}",
                                       "nil_global.field = indexed expression not a table"}));
    // outer: its a is 1, inner's x and y are not there.
    trovatest::clickRow(stackList(), 1);
    EXPECT_EQ(items(watchItems())[0], "x + y = unexpected type in arithmetic operation");
    EXPECT_EQ(items(watchItems())[1], "a = 1");
    EXPECT_EQ(items(watchItems())[2], "{a, \"two\", {3}} = {[1] = 1, [2] = \"two\", [3] = {...}}");
    // Set... of outer's a shows in the watches at once.
    trovatest::clickRow(localsList(), 0);
    answerScanfReading(nullptr, "40 + 2");
    trovatest::click(setLocalButton());
    EXPECT_EQ(items(watchItems())[1], "a = 42");
    // Edit... and Remove act on the selected watch.
    trovatest::clickRow(watchItems(), 0);
    answerScanfReading(nullptr, "a * 2");
    trovatest::click(buttonByTitle("Edit..."));
    EXPECT_EQ(items(watchItems())[0], "a * 2 = 84");
    trovatest::clickRow(watchItems(), 3);
    trovatest::click(buttonByTitle("Remove"));
    EXPECT_EQ(items(watchItems()).size(), 3u);
    // Evaluating them ran no hook and left the pause as it was.
    EXPECT_EQ(title(), "Lua Debug (Paused)");
    EXPECT_EQ(caretLine(), 3);
    trovatest::click(playButton());
    return true;
  });
  // inner had its argument before a changed.
  EXPECT_EQ(luaNumber("result"), 8);
  EXPECT_EQ(items(watchItems()), (std::vector<std::string>{"a * 2", "a", "{a, \"two\", {3}}"}));
  for (int i = 0; i < 3; ++i) {
    trovatest::clickRow(watchItems(), 0);
    trovatest::click(buttonByTitle("Remove"));
  }
  EXPECT_TRUE(items(watchItems()).empty());
  EXPECT_EQ(attr(buttonByTitle("Remove"), "ACTIVE"), "NO");
}

}  // namespace
}  // namespace dbgtest
