// Interned strings: equal bytes give one object however the string was made,
// and the collector frees strings without losing the ones still in use.
#include "core_fixture.h"

#include <string>

namespace {

// bytes(n, c): n copies of the character c, interned in one piece.
void bytes_function() {
  std::string s(static_cast<size_t>(lua_getnumber(lua_getparam(1))), lua_getstring(lua_getparam(2))[0]);
  lua_pushlstring(const_cast<char *>(s.data()), static_cast<long>(s.size()));
}
// join(a, b): the bytes of a and b interned in one piece, not by `..'.
void join_function() {
  lua_Object a = lua_getparam(1), b = lua_getparam(2);
  std::string s(lua_getstring(a), static_cast<size_t>(lua_strlen(a)));
  s.append(lua_getstring(b), static_cast<size_t>(lua_strlen(b)));
  lua_pushlstring(const_cast<char *>(s.data()), static_cast<long>(s.size()));
}
void len_function() { lua_pushnumber(static_cast<double>(lua_strlen(lua_getparam(1)))); }
void collect_function() { lua_pushnumber(static_cast<double>(lua_collectgarbage(0))); }

class Strings : public Core {
 protected:
  void SetUp() override {
    Core::SetUp();
    lua_register("bytes", bytes_function);
    lua_register("join", join_function);
    lua_register("len", len_function);
    lua_register("collect", collect_function);
  }
};

// A prefix of `prefix' bytes joined to `suffix' more, around the lengths where
// the hashing of long strings changes its way of working.
struct JoinCase {
  const char *name;
  int prefix;
  int suffix;
};
void PrintTo(const JoinCase &c, std::ostream *os) { *os << c.name; }

class JoinedStrings : public Strings, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(JoinedStrings, ConcatenationGivesTheStringMadeInOnePiece) {
  const std::string setup = "a = bytes(" + std::to_string(GetParam().prefix) + ", 'p') b = bytes(" +
                            std::to_string(GetParam().suffix) + ", 's') ";
  // `..' first, then the same bytes in one piece, and the other way round;
  // a joined result joined again resumes from a string made by `..'.
  EXPECT_EQ(output_of(setup + "x = a .. b y = join(a, b) t = {} t[x] = 1 out(x == y, t[y], len(x))"),
            "1\t1\t" + std::to_string(GetParam().prefix + GetParam().suffix) + "\n");
  EXPECT_EQ(output_of(setup + "y = join(a, b) x = a .. b out(x == y)"), "1\n");
  EXPECT_EQ(output_of(setup + "x = (a .. b) .. 'tail' .. b y = join(join(join(a, b), 'tail'), b) out(x == y)"),
            "1\n");
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, JoinedStrings,
    ::testing::Values(JoinCase{"ShortToShort", 10, 5}, JoinCase{"ShortToLong", 20, 50},
                      JoinCase{"PrefixOfOneBlockAndABit", 40, 3},
                      JoinCase{"PrefixOfTwoBlocks", 64, 1}, JoinCase{"PrefixOfTwoBlocksAndOneByte", 65, 7},
                      JoinCase{"PrefixJustShortOfThreeBlocks", 95, 1}, JoinCase{"ResultEndsOnABlock", 90, 6},
                      JoinCase{"SuffixOfOneWord", 100, 8}, JoinCase{"SuffixOfABlock", 128, 32},
                      JoinCase{"SuffixOfABlockAndOneByte", 129, 33}, JoinCase{"LongToLong", 1000, 1000},
                      JoinCase{"EmptySuffix", 200, 0}),
    RowName());

// Strings die with the cycle that finds them unused; the strings that share
// their buckets, and those made again after, keep interning as one object.
TEST_F(Strings, CollectedStringsLeaveTheOthersInterned) {
  EXPECT_EQ(output_of("keep = {} i = 1 while i <= 3000 do keep[i] = 'k' .. i local s = 'gone' .. i i = i + 1 end "
                      "collect() collect() "
                      "ok = 1 i = 1 while i <= 3000 do "
                      "  if keep[i] ~= join('k', i .. '') then ok = nil end "
                      "  if join('gone', i .. '') ~= 'gone' .. i then ok = nil end "
                      "  i = i + 1 end out(ok)"),
            "1\n");
}

// A long text that grows by small pieces is rehashed only where it grew: the
// result must still be the same object as the text made in one piece.
TEST_F(Strings, AGrowingBufferMatchesTheTextMadeWhole) {
  EXPECT_EQ(output_of("buf = '' i = 1 while i <= 400 do buf = buf .. i .. ',' i = i + 1 end "
                      "whole = '' i = 1 while i <= 400 do whole = join(whole, i .. ',') i = i + 1 end "
                      "out(buf == whole, len(buf))"),
            "1\t1492\n");
}

}  // namespace
