// The lnpad* Lua functions with strings, numbers, tables and no argument.
#include "notepad_fixture.h"

namespace nptest {
namespace {

// Runs snippets through the Lua interpreter and checks what they leave in the notepad. The
// table-driven test resets the text to "old" with the caret at 1,1 before each snippet, so no row
// depends on another. The remaining tests compare what lnpadGet hands to Lua with the text that
// was set, and carry text from one file through the notepad to another.
struct LuaCase {
  const char *name;
  const char *code;      // run with the text "old" and the caret at its start
  const char *expected;  // the notepad's text afterwards
};

// An expected "old" means the argument was refused and the text left alone. Numbers are accepted
// as their text, so adding 7 to "old" gives "old7".
const LuaCase kLuaCases[] = {
    {"SetString", "lnpadSet('new text')", "new text"},
    {"SetInteger", "lnpadSet(12)", "12"},
    {"SetFraction", "lnpadSet(1.5)", "1.5"},
    {"SetTable", "lnpadSet({1, 2})", "old"},
    {"SetNil", "lnpadSet(nil)", "old"},
    {"SetNothing", "lnpadSet()", "old"},
    {"SetFunction", "lnpadSet(print)", "old"},
    {"AddString", "lnpadAdd(' and more')", "old and more"},
    {"AddNumber", "lnpadAdd(7)", "old7"},
    {"AddTable", "lnpadAdd({})", "old"},
    {"AddNothing", "lnpadAdd()", "old"},
    {"InsertString", "lnpadInsert('> ')", "> old"},
    {"InsertNumber", "lnpadInsert(42)", "42old"},
    {"InsertTable", "lnpadInsert({})", "old"},
    {"Clear", "lnpadClear()", ""},
    {"ClearIgnoresArguments", "lnpadClear('x')", ""},
    {"LoadTable", "lnpadLoad({})", "old"},
    {"LoadNothing", "lnpadLoad()", "old"},
    {"SaveNothing", "lnpadSave()", "old"},
    {"GetThenSetRoundTrip", "lnpadSet(lnpadGet() .. lnpadGet())", "oldold"},
};

void PrintTo(const LuaCase &c, std::ostream *os) { *os << c.name; }

class LuaFunctionTest : public NotepadTest, public ::testing::WithParamInterface<LuaCase> {};

TEST_P(LuaFunctionTest, ChangesTheTextAsExpected) {
  const LuaCase &c = GetParam();
  luaNotepadSet("old");
  TrovaSetAttribute(textElement(), "CARET", "1,1");
  runLua(c.code);
  trovatest::pump();
  EXPECT_FALSE(trovatest::modalPending());
  EXPECT_STREQ(luaNotepadGet(), c.expected);
}

// The row names become part of the test names, so googletest needs them unique and free of blanks
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Lnpad, LuaFunctionTest, ::testing::ValuesIn(kLuaCases),
                         [](const auto &info) { return std::string(info.param.name); });

class LuaGetTest : public NotepadTest {};

// lnpadGet returns the text with its line ends as the element holds them.
TEST_F(LuaGetTest, ReturnsTheTextWithItsLineEnds) {
  for (const char *text : {"", "one line", "a\nb\n", "x = 1\r\ny = 2\r\n"}) {
    SCOPED_TRACE(text);
    luaNotepadSet(text);
    runLua("got = lnpadGet()");
    EXPECT_EQ(luaGlobalString("got"), luaNotepadGet());
    // Checked against the literal as well, so a line end altered already by luaNotepadSet would
    // show.
    EXPECT_EQ(luaGlobalString("got"), text);
  }
}

TEST_F(LuaGetTest, LoadAndSaveByName) {
  const auto in = dir / "in.lua";
  const auto out = dir / "out.lua";
  writeFile(in, "return 1\n");
  // The path is pasted unescaped into a quoted Lua string, so it must hold no single quote or
  // backslash.
  runLua("lnpadLoad('" + in.string() + "')");
  EXPECT_STREQ(luaNotepadGet(), "return 1\n");
  runLua("lnpadAdd('-- saved') lnpadSave('" + out.string() + "')");
  EXPECT_EQ(readFile(out), "return 1\n-- saved");
}

}  // namespace
}  // namespace nptest
