// Heap strings and line walking.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <malloc.h>

#include "velmorakit.h"

namespace {

// Takes ownership of a utility string.
std::string take(char *s)
{
  std::string copy = s;
  free(s);
  return copy;
}

// The block holds at least `bytes` bytes; under the address sanitizer, writing
// its last byte also proves no smaller block was given.
void expectRoom(char *block, size_t bytes)
{
  EXPECT_GE(malloc_usable_size(block), bytes);
  block[bytes - 1] = '\0';
}

TEST(UtlStrings, CopiesAndPrefixes)
{
  struct Case { const char *what; char *result; const char *expected; size_t block; };
  Case cases[] = {
    {"dup", utlStrDup("hello"), "hello", 6},
    {"dup empty", utlStrDup(""), "", 1},
    {"size shorter", utlStrDupSize("hello", 3), "hel", 4},
    {"size longer", utlStrDupSize("ab", 10), "ab", 3},
    {"size zero", utlStrDupSize("ab", 0), "", 1},
    {"size negative", utlStrDupSize("ab", -4), "", 1},
    {"until LF", utlStrDupUntil("word\nsecond", '\n'), "word", 5},
    {"until absent", utlStrDupUntil("word\nsecond", 'z'), "word\nsecond", 12},
    {"until empty", utlStrDupUntil("", '\n'), "", 1},
    {"until first", utlStrDupUntil("\nab", '\n'), "", 1},
    {"cat empties", utlStrCat("", ""), "", 1},
    {"cat words", utlStrCat("ab", "cd"), "abcd", 5},
    {"upper", utlStrUpper("MiXed 1.lua"), "MIXED 1.LUA", 12},
    {"lower", utlStrLower("MiXed 1.LUA"), "mixed 1.lua", 12},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_STREQ(c.result, c.expected);
    expectRoom(c.result, c.block);
    free(c.result);
  }
}

TEST(UtlStrings, SourcesAreNotChanged)
{
  char source[] = "Keep Me";
  free(utlStrUpper(source));
  free(utlStrLower(source));
  free(utlStrDupUntil(source, ' '));
  EXPECT_STREQ(source, "Keep Me");
}

TEST(UtlStrings, SpareRoomCanBeFilled)
{
  char *plus = utlStrDupPlus("ab", 3);
  EXPECT_STREQ(plus, "ab");
  strcat(plus, "cde");
  EXPECT_STREQ(plus, "abcde");
  expectRoom(plus, 6);
  free(plus);

  char *empty = utlStr(0);
  EXPECT_STREQ(empty, "");
  expectRoom(empty, 1);
  free(empty);

  char *room = utlStr(8);
  EXPECT_STREQ(room, "");
  strcpy(room, "12345678");
  expectRoom(room, 9);
  free(room);
}

TEST(UtlStrings, FormatsLikeSprintf)
{
  EXPECT_EQ(take(utlStrf("%s=%d (%.2f)%c", "x", 42, 1.5, '!')), "x=42 (1.50)!");
  EXPECT_EQ(take(utlStrf("")), "");
}

TEST(UtlStrings, FormattedTextIsCutAtTheBufferNotPastIt)
{
  std::string longText(70000, 'a');
  std::string fits(65535, 'b');
  EXPECT_EQ(take(utlStrf("%s", fits.c_str())), fits);
  std::string cut = take(utlStrf("%s", longText.c_str()));
  EXPECT_EQ(cut.size(), 65535u);
  EXPECT_EQ(cut, longText.substr(0, 65535));
}

TEST(UtlLines, CountsLines)
{
  struct Case { const char *text; int lines; };
  const Case cases[] = {
    {"", 1}, {"a", 1}, {"a\n", 2}, {"\n\n", 3}, {"a\r\nb", 2}, {"\r\r", 1}, {"one\ntwo\nthree", 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(utlStrLines(c.text), c.lines);
  }
}

TEST(UtlLines, GetLineGivesLengthAndNextStart)
{
  struct Case { const char *text; int len; size_t next; };
  const Case cases[] = {
    {"ab\r\ncd", 2, 4},   // CR LF: the third letter starts the next line
    {"ab", 2, 2},         // last line: the terminator's address
    {"\nab", 0, 1},
    {"", 0, 0},
    {"a\rb\n", 2, 4},     // a CR inside the line is not counted either
    {"\r\n", 0, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    int len = -1;
    const char *next = utlGetLine(c.text, &len);
    EXPECT_EQ(len, c.len);
    EXPECT_EQ(next, c.text + c.next);
  }
}

TEST(UtlLines, WalkVisitsEveryLineOnce)
{
  const char *text = "first\r\nsecond\n\nlast";
  std::string seen;
  int visited = 0;
  const char *p = text;
  for (;;) {
    int len = 0;
    const char *next = utlGetLine(p, &len);
    seen += std::string(p, static_cast<size_t>(len)) + "|";
    ++visited;
    if (*next == '\0')
      break;
    p = next;
  }
  EXPECT_EQ(seen, "first|second||last|");
  EXPECT_EQ(visited, utlStrLines(text));
}

} // namespace
