// Stepping through a file with nested calls: every setting of the step mode,
// the step function and the number field, checked against the pauses that the
// line events of nested.lua call for.
#include "dbg_fixture.h"

namespace dbgtest {
namespace {

using SteppingTest = DebuggerTest;

// nested.lua runs its lines in this order (inner at 2-3, outer at 6-8):
//   1 5 10 [6 [2 3] 7 8] 11 [6 [2 3] 7 8] 12
struct StepCase {
  const char *name;
  int intoSteps;                      // Lines 1 Into steps taken first, from the command's pause
  std::vector<const char *> toggles;  // then clicked in this order
  std::vector<std::string> keys;      // then typed into the emptied number field
  std::vector<int> pauses;            // lines of nested.lua paused at, from there on
};

const StepCase kCases[] = {
  {"lines 1 into", 1, {}, {}, {1, 5, 10, 6, 2, 3, 7, 8, 11, 6, 2, 3, 7, 8, 12}},
  {"lines 1 over", 1, {"Over"}, {}, {1, 5, 10, 11, 12}},
  {"lines 3 into", 1, {}, {"3"}, {1, 6, 7, 6, 7}},
  {"lines 2 over", 1, {"Over"}, {"2"}, {1, 10, 12}},
  {"lines 1 over inside outer", 4, {"Over"}, {}, {6, 7, 8, 11, 12}},
  {"out of inner, of outer, of the file", 5, {"Out"}, {}, {2, 7, 11}},
  {"out at the outermost level runs to the end", 0, {"Out"}, {}, {}},
  {"typing 0 keeps the number", 1, {}, {"2", "\b", "0"}, {1, 10, 2, 7, 11, 2, 7, 12}},
  {"typing 12 gives 12", 1, {}, {"1", "2"}, {1, 7}},
  {"out and back to lines restarts the count", 1, {"Out", "Lines:"}, {},
   {1, 5, 10, 6, 2, 3, 7, 8, 11, 6, 2, 3, 7, 8, 12}},
};

TEST_F(SteppingTest, EverySettingPausesWhereTheLineEventsSay) {
  const std::string path = fixture("nested.lua");
  const std::string fileLabel = "[ " + path + " ]";
  for (const StepCase &c : kCases) {
    SCOPED_TRACE(c.name);
    runLua("result = nil");
    activate();
    std::vector<int> lines;
    runCommand(dofileCommand(path), [&](int n) {
      if (n == c.intoSteps) {
        for (const char *t : c.toggles) trovatest::click(toggle(t));
        if (!c.keys.empty()) setNumberField(c.keys);
      }
      if (n >= c.intoSteps && c.intoSteps > 0) {
        EXPECT_EQ(label(), fileLabel);
        lines.push_back(caretLine());
      }
      trovatest::click(stepButton());
      return true;
    });
    EXPECT_EQ(lines, c.pauses);
    EXPECT_EQ(luaNumber("result"), 8);
    EXPECT_EQ(title(), "Lua Debug (Active)");
    // Back to the settings at creation for the next case.
    trovatest::click(toggle("Active"));
    trovatest::click(toggle("Lines:"));
    trovatest::click(toggle("Into"));
    setNumberField({"1"});
  }
}

// deep.lua recurses 40 levels deep before its line 5 runs first, in the
// deepest level. Over and Out have to find the marked depth again among many
// levels.
TEST_F(SteppingTest, OverAndOutAcrossADeepRecursion) {
  const std::string path = fixture("deep.lua");
  struct Case {
    const char *name;
    int startLine;       // Lines 1 Into steps until the first pause at this line
    const char *toggle;  // then clicked
    std::vector<int> pauses;
  } cases[] = {
      {"over the whole recursion", 7, "Over", {7, 8}},
      {"out of the deepest level", 5, "Out", {5, 8}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    activate();
    std::vector<int> lines;
    std::vector<std::string> stack;
    bool started = false;
    runCommand(dofileCommand(path), [&](int) {
      if (!started && label() == "[ " + path + " ]" && caretLine() == c.startLine) {
        started = true;
        EXPECT_EQ(items(stackList()).size(), c.startLine == 5 ? 44u : 3u);
        trovatest::click(toggle(c.toggle));
      }
      if (started) {
        lines.push_back(caretLine());
        stack = items(stackList());
      }
      trovatest::click(stepButton());
      return true;
    });
    EXPECT_EQ(lines, c.pauses);
    EXPECT_EQ(stack, (std::vector<std::string>{"<main>", "dofile", "<main>"}));
    EXPECT_EQ(luaNumber("deep_result"), 40);
    trovatest::click(toggle("Active"));
    trovatest::click(toggle("Lines:"));
    trovatest::click(toggle("Into"));
  }
}

TEST_F(SteppingTest, RadioTogglesFollowTheClickedOne) {
  trovatest::click(toggle("Over"));
  EXPECT_EQ(attr(toggle("Over"), "VALUE"), "ON");
  EXPECT_EQ(attr(toggle("Into"), "VALUE"), "OFF");
  trovatest::click(toggle("Out"));
  EXPECT_EQ(attr(toggle("Out"), "VALUE"), "ON");
  EXPECT_EQ(attr(toggle("Lines:"), "VALUE"), "OFF");
  // Over holds: from the command's line, Lines 1 Over steps over dofile and
  // with it the whole file, so the command ends without another pause.
  activate();
  int pauses = 0;
  runCommand(dofileCommand(fixture("nested.lua")), [&](int) {
    ++pauses;
    trovatest::click(toggle("Lines:"));
    trovatest::click(stepButton());
    return true;
  });
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(luaNumber("result"), 8);
}

}  // namespace
}  // namespace dbgtest
