// Tab completion in the command line, with real key presses: global names and
// the string keys of a table, one candidate and several, no tag method run.
#include <QWidget>

#include "console_fixture.h"

namespace contest {
namespace {

class Completion : public ConsoleTest {
 protected:
  // Types text, presses Tab, and returns the line afterwards.
  std::string complete(const char *text) {
    // The line is emptied first because one test may call this several times, and the text left by
    // the last completion would otherwise stand in front of the new one.
    TrovaSetAttribute(commandLine(), "VALUE", "");
    trovatest::type(commandLine(), text);
    pressKey(Qt::Key_Tab);
    return line();
  }
};

struct CompletionCase {
  const char *name;
  const char *typed;
  const char *line;    // the command line after Tab
  const char *listed;  // what the pane shows afterwards ("" when nothing)
};

class CompletionRow : public Completion, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(CompletionRow, CompletesAndLists) {
  lua("velmoraAlpha = 1 velmoraBeta = 2 velmoraBetter = 3 uniqueGlobalName = 4 "
      "conf = {width = 1, height = 2, heavy = 3, [1] = 'x', ['not a name'] = 5, sub = {deep = 1}} "
      "function conf:hello() end");
  // The start writes its own lcAbout() output to the pane, and listed is compared with the pane's
  // whole text, so the pane has to be empty before Tab is pressed.
  clear();
  const CompletionCase &c = GetParam();
  EXPECT_EQ(complete(c.typed), c.line);
  EXPECT_EQ(output(), c.listed);
}

// One match is filled in and lists nothing. Several matches fill in their common start and are
// listed in sorted order: "velmoraB" fits velmoraBeta and velmoraBetter, so the line grows to
// "velmoraBet". "velmora" is already the common start of its three, so only the list appears.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompletionRow,
    ::testing::Values(
        CompletionCase{"OneGlobalCompletesAtOnce", "x = uniqueGl", "x = uniqueGlobalName", ""},
        CompletionCase{"SeveralGlobalsAreListed", "velmora", "velmora",
                       "velmoraAlpha  velmoraBeta  velmoraBetter\n"},
        CompletionCase{"TheCommonPrefixIsFilledIn", "velmoraB", "velmoraBet", "velmoraBeta  velmoraBetter\n"},
        CompletionCase{"AFieldAfterADot", "conf.wi", "conf.width", ""},
        CompletionCase{"FieldsSharingAStart", "conf.he", "conf.he", "heavy  height  hello\n"},
        CompletionCase{"AMethodAfterAColon", "conf:hel", "conf:hello", ""},
        CompletionCase{"AChainOfTables", "print(conf.sub.d", "print(conf.sub.deep", ""},
        CompletionCase{"NothingMatches", "zzzNothing", "zzzNothing", ""},
        CompletionCase{"NotATable", "uniqueGlobalName.x", "uniqueGlobalName.x", ""},
        CompletionCase{"ANumberIsNoName", "x = 12", "x = 12", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Columns count from 1: "print(" and "uniq" are 10 characters, so the caret behind them is at 11.
// The full name has 16 characters, which puts the caret at 6 + 16 + 1 = 23, in front of the
// untouched ", 2)".
TEST_F(Completion, CompletesAtTheCaretAndKeepsTheRest) {
  lua("uniqueGlobalName = 4");
  TrovaSetAttribute(commandLine(), "VALUE", "print(uniq, 2)");
  TrovaSetAttribute(commandLine(), "CARET", "1,11");   // behind "uniq"
  pressKey(Qt::Key_Tab);
  EXPECT_EQ(line(), "print(uniqueGlobalName, 2)");
  EXPECT_EQ(std::string(TrovaGetAttribute(commandLine(), "CARET")), "1,23");
  EXPECT_TRUE(trovatest::widget(commandLine())->hasFocus()) << "Tab stays in the command line";
}

TEST_F(Completion, ListsAtMostFiftySortedNames) {
  std::string code;
  // The names run from manyName170 down to manyName101, so creation order can not pass for sorted
  // order. Adding 100 keeps every number at three digits, which makes text order equal number
  // order, and gives all seventy the common start "manyName1".
  for (int i = 70; i > 0; --i) code += "manyName" + std::to_string(100 + i) + " = 1 ";
  lua(code.c_str());
  clear();
  EXPECT_EQ(complete("many"), "manyName1");
  std::string expected;
  for (int i = 1; i <= 50; ++i) expected += (i > 1 ? "  manyName" : "manyName") + std::to_string(100 + i);
  EXPECT_EQ(output(), expected + "  ...\n");
}

TEST_F(Completion, RunsNoTagMethod) {
  // Each tag method counts its calls in seen, so a lookup that triggers one shows up in the last
  // check even when the completed line looks right.
  lua("seen = 0 T = newtag() settagmethod(T, 'index', function() seen = seen + 1 return 1 end) "
      "settagmethod(T, 'gettable', function() seen = seen + 1 return 1 end) "
      "settagmethod(tag(nil), 'getglobal', function() seen = seen + 1 return {} end) "
      "obj = settag({field = 1}, T)");
  EXPECT_EQ(complete("obj.fi"), "obj.field");
  // The getglobal method would answer {} for this undefined name. The line must stay as typed,
  // since a raw lookup finds nil and no table to search.
  EXPECT_EQ(complete("missing.fi"), "missing.fi");
  EXPECT_EQ(complete("ob"), "obj");
  EXPECT_EQ(lua_getnumber(lua_rawgetglobal("seen")), 0);
}

}  // namespace
}  // namespace contest
