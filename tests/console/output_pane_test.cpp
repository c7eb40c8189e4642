// The output pane: appending under the limit, shrinking the limit, the caret
// hold, clearing; and a comparison of long runs against the plain rule.
#include <random>

#include "console_fixture.h"

namespace contest {
namespace {

// The appending rule written the plain way, to compare long runs against.
std::string appendPlain(std::string t, const std::string &msg, long long m) {
  const long long v = static_cast<long long>(t.size()), l = static_cast<long long>(msg.size());
  std::string kept = msg;
  if (v + l > m) {
    const long long e = v + l - m;
    if (e <= v) {
      size_t p = t.find('\n', static_cast<size_t>(e));
      t = p == std::string::npos ? std::string() : t.substr(p + 1);
    } else {
      t.clear();
      long long w = m >= 2 ? m - 2 : 0;
      kept = msg.substr(static_cast<size_t>(l - w));
    }
  }
  return t + kept + "\n";
}

const char kThreeLines[] = "aaaa\nbbbb\ncccc\n";   // 15 characters

void writeThreeLines() {
  for (const char *s : {"aaaa", "bbbb", "cccc"}) luaConsoleEnterMessage(s);
}

struct AppendCase {
  const char *name;
  const char *what;
  int limit;
  std::vector<std::string> before;
  std::string message;
  std::string expected;
};

class Append : public ConsoleTest, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(Append, PaneTextAfterMessage) {
  const AppendCase &c = GetParam();
  clear();
  luaConsoleOutputSize(c.limit);
  for (const std::string &s : c.before) luaConsoleEnterMessage(s.c_str());
  luaConsoleEnterMessage(c.message.c_str());
  EXPECT_EQ(output(), c.expected) << c.what;
  EXPECT_LE(output().size(), static_cast<size_t>(c.limit) + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Append,
    ::testing::Values(
        AppendCase{"DropsTheFirstLine", "E = 3 drops the first line", 20, {"aaaa", "bbbb", "cccc"}, "12345678",
                   "bbbb\ncccc\n12345678\n"},
        AppendCase{"FillsTheLimitExactly", "V + L equal to the limit keeps everything", 20, {"aaaa", "bbbb", "cccc"}, "abcde",
                   "aaaa\nbbbb\ncccc\nabcde\n"},
        AppendCase{"MessageAsLongAsTheLimitReplacesAll", "a message as long as the limit replaces all", 20, {"aaaa", "bbbb", "cccc"},
                   "01234567890123456789", "01234567890123456789\n"},
        AppendCase{"SeveralLinesLeave", "several lines leave, up to the first LF at E or later", 12,
                   {"a", "b", "c", "d", "e"}, "xxxxxxx", "d\ne\nxxxxxxx\n"},
        AppendCase{"MessageLongerThanTheLimitKeepsItsEnd", "a message longer than the limit keeps its last M - 2 characters", 10, {"abc"},
                   "0123456789ABCDEF", "89ABCDEF\n"},
        AppendCase{"BelowALimitOfTwoNothingStays", "below a limit of 2 nothing of the message stays", 1, {}, "xyz", "\n"},
        AppendCase{"EmptyMessageAddsAnEmptyLine", "an empty message adds an empty line", 32768, {"a"}, "", "a\n\n"},
        AppendCase{"MessageWithLineFeeds", "a message with line feeds of its own", 32768, {}, "one\ntwo", "one\ntwo\n"}),
    [](const ::testing::TestParamInfo<Append::ParamType> &i) { return std::string(i.param.name); });

TEST_F(ConsoleTest, StartsWithTheLimit32768) { EXPECT_EQ(luaConsoleOutputSize(0), 32768); }

struct ShrinkCase {
  const char *name;
  int size;
  int returned;        // the limit in force before
  int limitAfter;
  std::string text;
};

class Shrink : public ConsoleTest, public ::testing::WithParamInterface<ShrinkCase> {};

TEST_P(Shrink, KeepsTheLinesEndingBeforeTheNewLimit) {
  const ShrinkCase &c = GetParam();
  clear();
  writeThreeLines();
  EXPECT_EQ(luaConsoleOutputSize(c.size), c.returned);
  EXPECT_EQ(luaConsoleOutputSize(0), c.limitAfter);
  EXPECT_EQ(output(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, Shrink,
                         ::testing::Values(ShrinkCase{"To12KeepsTwoLines", 12, 32768, 12, "aaaa\nbbbb\n"},
                                           ShrinkCase{"To14KeepsTwoLines", 14, 32768, 14, "aaaa\nbbbb\n"},
                                           ShrinkCase{"To15KeepsAll", 15, 32768, 15, kThreeLines},
                                           ShrinkCase{"To3LeavesALineFeed", 3, 32768, 3, "\n"},
                                           ShrinkCase{"To1LeavesALineFeed", 1, 32768, 1, "\n"},
                                           ShrinkCase{"RaisingKeepsAll", 40000, 32768, 40000, kThreeLines},
                                           ShrinkCase{"SameLimitKeepsAll", 32768, 32768, 32768, kThreeLines},
                                           ShrinkCase{"NegativeIsRefused", -5, 32768, 32768, kThreeLines},
                                           ShrinkCase{"ZeroOnlyAsks", 0, 32768, 32768, kThreeLines}),
    [](const ::testing::TestParamInfo<Shrink::ParamType> &i) { return std::string(i.param.name); });

TEST_F(ConsoleTest, ShrinkingThenAppendingUsesTheNewLimit) {
  clear();
  writeThreeLines();
  EXPECT_EQ(luaConsoleOutputSize(12), 32768);
  EXPECT_EQ(luaConsoleOutputSize(20), 12);
  luaConsoleEnterMessage("12345678901");   // 10 + 11 > 20: "aaaa" leaves
  EXPECT_EQ(output(), "bbbb\n12345678901\n");
}

TEST_F(ConsoleTest, ClearEmptiesThePaneAndKeepsLimitAndHold) {
  luaConsoleOutputSize(100);
  lua("lcHoldCaret(1)");
  EXPECT_EQ(luaConsoleClearOutput(), TROVA_DEFAULT);
  EXPECT_EQ(output(), "");
  EXPECT_EQ(luaConsoleOutputSize(0), 100);
  luaConsoleEnterMessage("first");
  EXPECT_EQ(output(), "first\n");
  lua("lcHoldCaret(0)");
}

TEST_F(ConsoleTest, CaretFollowsUnlessHeld) {
  clear();
  writeThreeLines();
  EXPECT_STREQ(TrovaGetAttribute(pane(), "CARET"), "4,1");

  lua("lcHoldCaret(1)");
  TrovaSetAttribute(pane(), "CARET", "1,1");
  luaConsoleEnterMessage("dddd");
  trovatest::pump();
  EXPECT_STREQ(TrovaGetAttribute(pane(), "CARET"), "1,1");

  lua("lcHoldCaret(0.5)");   // truncates to 0: released, the caret goes to the end once
  EXPECT_STREQ(TrovaGetAttribute(pane(), "CARET"), "5,1");
  EXPECT_EQ(output(), "aaaa\nbbbb\ncccc\ndddd\n");
}

TEST_F(ConsoleTest, FormattedMessagesKeepTheirWholeText) {
  clear();
  std::string big(70000, 'x');   // past the 65,536 bytes a fixed buffer would have
  luaConsoleOutputSize(80000);
  luaConsoleEnterMessagef("<%s>", big.c_str());
  EXPECT_EQ(output(), "<" + big + ">\n");
}

// Long runs through both paths (a direct message, and print inside a command,
// whose lines reach the element only at the command's end) against the rule.
TEST_F(ConsoleTest, LongRunsMatchThePlainRule) {
  std::mt19937 random(7);
  for (int limit : {1, 2, 7, 50, 333}) {
    clear();
    luaConsoleOutputSize(limit);
    std::string expected;
    for (int i = 0; i < 300; ++i) {
      std::string msg(random() % 60, 'a' + static_cast<char>(i % 26));
      if (random() % 3 == 0 && !msg.empty()) msg[random() % msg.size()] = '\n';
      luaConsoleEnterMessage(msg.c_str());
      expected = appendPlain(expected, msg, limit);
      ASSERT_EQ(output(), expected) << "limit " << limit << " message " << i;
    }
    const char *command = "local i = 1 while i <= 400 do print(strrep(\"y\", mod(i * 7, 23))) i = i + 1 end";
    luaConsoleEnterCommand(command);
    expected = appendPlain(expected, std::string("> ") + command, limit);
    for (int i = 1; i <= 400; ++i) expected = appendPlain(expected, std::string((i * 7) % 23, 'y'), limit);
    ASSERT_EQ(output(), expected) << "limit " << limit;
  }
}

}  // namespace
}  // namespace contest

namespace contest {
namespace {

// What the pane element itself held when the line hook last ran.
std::string seenByHook;
TrovaHandle *hookPane;
void recordPane(int line) {
  if (line == 2) {
    // As in a debugger pause: the hooks go, the toolkit runs, a view writes.
    lua_setlinehook(nullptr);
    luaConsoleEnterMessage("written during the pause");
    const char *v = TrovaGetAttribute(hookPane, "VALUE");
    seenByHook = v ? v : "";
    lua_setlinehook(recordPane);
  }
}

// With a debug hook installed the toolkit runs while Lua code runs (the
// debugger steps its event loop at every line, and in a pause takes the hooks
// out and runs it), so the element must hold every line as soon as it is
// written.
TEST_F(ConsoleTest, WithAHookInstalledEachLineReachesThePaneAtOnce) {
  hookPane = pane();
  clear();
  lua_setlinehook(recordPane);
  luaConsoleEnterCommand("print('first')\nlocal x = 1\n");
  lua_setlinehook(nullptr);
  const char *expected = "> print('first')\nlocal x = 1\n\nfirst\nwritten during the pause\n";
  EXPECT_EQ(seenByHook, expected);
  EXPECT_EQ(output(), expected);
}

}  // namespace
}  // namespace contest
