// The string library: positions, patterns, gsub and format.
#include <algorithm>
#include <cctype>

#include "lib_fixture.h"

namespace {

class Strings : public LuaLib, public ::testing::WithParamInterface<EvalCase> {};

TEST_P(Strings, Results) { EXPECT_EQ(eval(GetParam().expr), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Basics, Strings,
    ::testing::Values(
        EvalCase{"strlen('hello')", "5"}, EvalCase{"strlen('a\\0b')", "3"}, EvalCase{"strlen(123)", "3"},
        EvalCase{"strsub('hello', 2)", "ello"}, EvalCase{"strsub('hello', 0, 2)", "he"},
        EvalCase{"strsub('hello', -10, 2)", "he"}, EvalCase{"strsub('hello', 2, 100)", "ello"},
        EvalCase{"strsub('hello', -3, -2)", "ll"}, EvalCase{"strsub('hello', 4, 2)", ""},
        EvalCase{"strsub('hello', 2.9, 3.9)", "el"}, EvalCase{"strsub(12345, '2', '3')", "23"},
        EvalCase{"strlower('AbC1\\128')", "abc1\200"}, EvalCase{"strupper('aBc')", "ABC"},
        EvalCase{"strrep('ab', 3)", "ababab"}, EvalCase{"strrep('x', 0)", ""}, EvalCase{"strrep('x', -1)", ""}, EvalCase{"strrep('', 2^60)", ""},
        EvalCase{"strbyte('A')", "65"}, EvalCase{"strbyte('abc', -1)", "99"}, EvalCase{"strbyte('abc', 2)", "98"},
        EvalCase{"ascii('a')", "97"}, EvalCase{"ascii == strbyte", "1"}, EvalCase{"strbyte('\\255')", "255"},
        EvalCase{"strchar(72, 105)", "Hi"}, EvalCase{"strchar()", ""}, EvalCase{"strlen(strchar(0, 1))", "2"}));

INSTANTIATE_TEST_SUITE_P(
    Find, Strings,
    ::testing::Values(
        EvalCase{"strfind('hello', 'l')", "3|3"}, EvalCase{"strfind('hello', 'xyz')", "nil"},
        EvalCase{"strfind('hello', '', 6)", "6|5"}, EvalCase{"strfind('hello', 'l', 4)", "4|4"},
        EvalCase{"strfind('a.b', '.', 1, 1)", "2|2"}, EvalCase{"strfind('a.b', '.', 1, nil)", "2|2"},
        EvalCase{"strfind('a.b', '.')", "1|1"}, EvalCase{"strfind('abc', '(b)(c)')", "2|3|b|c"},
        EvalCase{"strfind('hello', 'l+')", "3|4"}, EvalCase{"strfind('hello', '^h')", "1|1"},
        EvalCase{"strfind('hello', '^e')", "nil"}, EvalCase{"strfind('hello', 'o$')", "5|5"},
        EvalCase{"strfind('a$b', '$b')", "2|3"}, EvalCase{"strfind('x^y', 'x^')", "1|2"},
        EvalCase{"strfind('  word  ', '%a+')", "3|6"}, EvalCase{"strfind('f(a(b)c)d', '%b()')", "2|8"},
        EvalCase{"strfind('abcabc', '(abc)%1')", "1|6|abc"},
        EvalCase{"strfind('hello world', '(o)(.-)(o)')", "5|8|o| w|o"},
        EvalCase{"strfind('key = value', '(%w+)%s*=%s*(%w+)')", "1|11|key|value"},
        EvalCase{"strfind('aaa', 'a-b')", "nil"}, EvalCase{"strfind('aaab', 'a-b')", "1|4"},
        EvalCase{"strfind('aaab', 'a*')", "1|3"}, EvalCase{"strfind('b', 'a?b')", "1|1"},
        EvalCase{"strfind('[x]', '[]]')", "3|3"}, EvalCase{"strfind('a-b', '[a-]', 2)", "2|2"},
        EvalCase{"strfind('abc', '[^a]')", "2|2"}, EvalCase{"strfind('x]', '[^]]')", "1|1"},
        EvalCase{"strfind('-', '[%a-z]')", "1|1"}, EvalCase{"strfind('b', '[b-a]')", "nil"},
        EvalCase{"strfind('hello', '()ll()')", "3|4||"}, EvalCase{"strfind('a.b', '%.')", "2|2"},
        EvalCase{"strfind('a+b', 'a%+b')", "1|3"}, EvalCase{"strfind('abc', 'b', -1)", "nil"},
        EvalCase{"strfind('abc', 'c', -1)", "3|3"}, EvalCase{"strfind('x', '[a-c]*')", "1|0"},
        EvalCase{"strfind('CAPS', '%u+')", "1|4"}, EvalCase{"strfind('tab\\there', '%s')", "4|4"},
        EvalCase{"strfind('ABCDG', '%x+')", "1|4"}, EvalCase{"strfind('a\\0b', '%z')", "2|2"},
        EvalCase{"strfind('a1!', '%p')", "3|3"}, EvalCase{"strfind('ab12', '%D+')", "1|2"},
        EvalCase{"strfind('x**', 'x**')", "1|2"}, EvalCase{"strfind('a\\nb', '%c')", "2|2"},
        EvalCase{"strfind('THE (quick) fox', '%((%a+)%)')", "5|11|quick"},
        EvalCase{"strfind('  x', '^%s*(.-)%s*$')", "1|3|x"}));

INSTANTIATE_TEST_SUITE_P(
    Gsub, Strings,
    ::testing::Values(
        EvalCase{"gsub('hello world', 'o', '0')", "hell0 w0rld|2"}, EvalCase{"gsub('abc', '', '-')", "-a-b-c-|4"},
        EvalCase{"gsub('abc', 'b*', '-')", "-a--c-|4"}, EvalCase{"gsub('hello', 'l', 'L', 1)", "heLlo|1"},
        EvalCase{"gsub('hello', 'l', 'L', 0)", "hello|0"}, EvalCase{"gsub('hello', 'l', 'L', -1)", "hello|0"},
        EvalCase{"gsub('abc', '^a', 'x')", "xbc|1"}, EvalCase{"gsub('abc', '^b', 'x')", "abc|0"},
        EvalCase{"gsub('hello world', '(%w+)', '<%1>')", "<hello> <world>|2"},
        EvalCase{"gsub('abc', 'b', '%%')", "a%c|1"}, EvalCase{"gsub('abc', 'b', '%x')", "axc|1"},
        EvalCase{"strlen(gsub('abc', 'b', '%'))", "3"}, EvalCase{"strbyte(gsub('abc', 'b', '%'), 2)", "0"},
        EvalCase{"gsub('x = 1, y = 2', '(%w+) = (%w+)', '%2 = %1')", "1 = x, 2 = y|2"},
        EvalCase{"return gsub('abc', '%w', function(c) return c == nil and 'N' or 'Y' end)", "NNN|3"},
        EvalCase{"return gsub('a b', '(%w)', function(c) return strupper(c) end)", "A B|2"},
        EvalCase{"return gsub('abc', '%w', function() return {} end)", "|3"},
        EvalCase{"return gsub('abc', '%w', function() return 1 end)", "111|3"}, EvalCase{"gsub('abc', 'b', 5)", "a5c|1"},
        EvalCase{"return gsub('$name is $age', '%$(%w+)', function(k) return getglobal(k) end)", " is |2"},
        EvalCase{"name = 'Ann' age = 7 return gsub('$name is $age', '%$(%w+)', function(k) return getglobal(k) end)",
                 "Ann is 7|2"},
        EvalCase{"gsub('one two', '(%w+) (%w+)', '%2 %1')", "two one|1"},
        EvalCase{"gsub('a\\0b', '%z', '.')", "a.b|1"}));

INSTANTIATE_TEST_SUITE_P(
    Format, Strings,
    ::testing::Values(
        EvalCase{"format('%d', 3.7)", "3"}, EvalCase{"format('%5d|', 42)", "   42|"},
        EvalCase{"format('%-5d|', 42)", "42   |"}, EvalCase{"format('%05.1f', 3.14159)", "003.1"},
        EvalCase{"format('%+d % d', 5, 5)", "+5  5"}, EvalCase{"format('%#o %#x', 8, 255)", "010 0xff"},
        EvalCase{"format('%x %X %o', 255, 255, 8)", "ff FF 10"}, EvalCase{"format('%u', -1)", "4294967295"},
        EvalCase{"format('%x', -1)", "ffffffff"}, EvalCase{"format('%x', 2^40)", "0"},
        EvalCase{"format('%d', 2^31)", "-2147483648"}, EvalCase{"format('%i', '12')", "12"},
        EvalCase{"format('%c', 65)", "A"}, EvalCase{"format('%c%c', 0, 66)", "B"},
        EvalCase{"format('%e', 12345.678)", "1.234568e+04"}, EvalCase{"format('%E', 0.5)", "5.000000E-01"},
        EvalCase{"format('%g %G', 0.1, 1e20)", "0.1 1E+20"}, EvalCase{"format('%.3s', 'abcdef')", "abc"},
        EvalCase{"format('%5.2s|', 'abc')", "   ab|"}, EvalCase{"format('%s', 12)", "12"},
        EvalCase{"format('%s', 'a\\0b')", "a"}, EvalCase{"format('%q', 'a\"b\\\\c\\nd')", "\"a\\\"b\\\\c\\\nd\""},
        EvalCase{"format('%q', 12)", "\"12\""}, EvalCase{"strlen(format('%q', '\\0'))", "6"},
        EvalCase{"format('%%')", "%"}, EvalCase{"format('%2$s %1$s', 'a', 'b')", "b a"},
        EvalCase{"format('%1$s %s', 'a', 'b')", "a b"}, EvalCase{"format('%0$s')", "%0$s"},
        EvalCase{"format(12)", "12"}, EvalCase{"format('%d', 1, 'extra')", "1"},
        EvalCase{"format('%10.4f|', 3.14159265)", "    3.1416|"}, EvalCase{"format('%.0f', 2.5)", "2"},
        EvalCase{"format('%d|%d|%i|%d', -42, 0, -2^31, 2^31 - 1)", "-42|0|-2147483648|2147483647"},
        EvalCase{"strlen(format('%s', strrep('x', 1000)))", "1000"},
        EvalCase{"strlen(format('%5s|%f', strrep('x', 300), 1e300))", "609"}));

class StringErrors : public LuaLib, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(StringErrors, Message) { EXPECT_EQ(error_of(GetParam().chunk), GetParam().message); }

INSTANTIATE_TEST_SUITE_P(
    Texts, StringErrors,
    ::testing::Values(
        ErrorCase{"strsub('abc', 1, nil)", "bad argument #3 to function `strsub' (number expected)"},
        ErrorCase{"strsub('abc')", "bad argument #2 to function `strsub' (number expected)"},
        ErrorCase{"strlen()", "bad argument #1 to function `strlen' (string expected)"},
        ErrorCase{"strlen({})", "bad argument #1 to function `strlen' (string expected)"},
        ErrorCase{"strbyte('')", "bad argument #2 to function `strbyte' (out of range)"},
        ErrorCase{"strbyte('abc', 4)", "bad argument #2 to function `strbyte' (out of range)"},
        ErrorCase{"strchar(256)", "bad argument #1 to function `strchar' (invalid value)"},
        ErrorCase{"strchar(65, 65.9)", "bad argument #2 to function `strchar' (invalid value)"},
        ErrorCase{"strchar(65, -1)", "bad argument #2 to function `strchar' (invalid value)"},
        ErrorCase{"strrep('ab', 2^62)", "not enough memory"},
        ErrorCase{"strfind('abc', 'b', 10)", "bad argument #3 to function `strfind' (out of range)"},
        ErrorCase{"strfind('abc', 'b', -10)", "bad argument #3 to function `strfind' (out of range)"},
        ErrorCase{"strfind('a', '[a')", "incorrect pattern (missing `]')"},
        ErrorCase{"strfind('a', '[]')", "incorrect pattern (missing `]')"},
        ErrorCase{"strfind('a', '[^]')", "incorrect pattern (missing `]')"},
        ErrorCase{"strfind('a', '%')", "incorrect pattern (ends with `%')"},
        ErrorCase{"strfind('a', '(a')", "unfinished capture"},
        ErrorCase{"gsub('a', 'a)', '')", "invalid pattern capture"},
        ErrorCase{"strfind('a', '%b(')", "unbalanced pattern"},
        ErrorCase{"strfind('a', '%1')", "invalid capture index"},
        ErrorCase{"strfind('a', strrep('()', 33))", "too many captures"},
        ErrorCase{"gsub('abc', '(b)', '%2')", "invalid capture index"},
        ErrorCase{"gsub('abc', 'b', '%0')", "invalid capture index"},
        ErrorCase{"gsub('abc', 'b', '%1')", "invalid capture index"},
        ErrorCase{"gsub('abc', 'b', {})", "bad argument #3 to function `gsub' (string or function expected)"},
        ErrorCase{"gsub('abc', 'b')", "bad argument #3 to function `gsub' (string or function expected)"},
        ErrorCase{"gsub('hello', '', 'x', nil)", "bad argument #4 to function `gsub' (number expected)"},
        ErrorCase{"gsub('abc', 'b', function() error('in repl') end)", "in repl"},
        ErrorCase{"format('%123d', 1)", "invalid format (width or precision too long)"},
        ErrorCase{"format('%.123d', 1)", "invalid format (width or precision too long)"},
        ErrorCase{"format('%*d', 1)", "invalid option in `format'"},
        ErrorCase{"format('%ld', 1)", "invalid option in `format'"},
        ErrorCase{"format('%hd', 1)", "invalid option in `format'"},
        ErrorCase{"format('%n', 1)", "invalid option in `format'"},
        ErrorCase{"format('%y', 1)", "invalid option in `format'"},
        ErrorCase{"format('%')", "invalid option in `format'"},
        ErrorCase{"format('%d')", "bad argument #2 to function `format' (number expected)"},
        ErrorCase{"format('%d', 'x')", "bad argument #2 to function `format' (number expected)"},
        ErrorCase{"format('%s')", "bad argument #2 to function `format' (string expected)"},
        ErrorCase{"format('%d %s', 1)", "bad argument #3 to function `format' (string expected)"},
        ErrorCase{"format()", "bad argument #1 to function `format' (string expected)"}));

// Long subjects: the matcher does not recurse once per byte of the subject.
TEST_F(LuaLib, PatternsOnLongSubjects) {
  EXPECT_EQ(eval("strlen(gsub(strrep('ab', 50000), 'a', 'xy'))"), "150000");
  EXPECT_EQ(eval("strfind(strrep('a', 100000)..'b', 'a*b')"), "1|100001");
  EXPECT_EQ(eval("strfind(strrep('a', 3000), '.-b')"), "nil");
}

// Every class letter, in either case, alone, quantified and inside sets, picks
// out of all 256 bytes exactly the characters that <cctype> puts in it, and a
// run of the class over all of them takes those characters and no others.
TEST_F(LuaLib, ClassesAgreeWithCharacterClassification) {
  ASSERT_EQ(run("all = '' local c = 0 while c < 256 do all = all .. strchar(c) c = c + 1 end "
                "function members(item) local s, c = '', 0 "
                "  while c < 256 do if strfind(strchar(c), '^' .. item .. '$') then s = s .. c .. ' ' end c = c + 1 end "
                "  return s end"),
            0);
  struct Class {
    char letter;
    int (*member)(int);
  };
  const Class classes[] = {{'a', isalpha}, {'c', iscntrl}, {'d', isdigit}, {'l', islower}, {'p', ispunct},
                           {'s', isspace}, {'u', isupper}, {'w', isalnum}, {'x', isxdigit},
                           {'z', [](int c) { return c == 0 ? 1 : 0; }}};
  auto bytes_where = [](auto pred) {
    std::string s;
    for (int c = 0; c < 256; c++)
      if (pred(c)) s += std::to_string(c) + " ";
    return s;
  };
  for (const Class &cl : classes) {
    for (bool upper : {false, true}) {
      auto in_class = [&](int c) { return (cl.member(c) != 0) != upper; };
      const std::string l(1, upper ? static_cast<char>(cl.letter - 'a' + 'A') : cl.letter);
      const std::string members = bytes_where(in_class);
      for (const std::string &item : {"%" + l, "%" + l + "+", "%" + l + "-", "%" + l + "?", "%" + l + "*", "[%" + l + "]"})
        EXPECT_EQ(eval("members('" + item + "')"), members) << item;
      EXPECT_EQ(eval("members('[_%" + l + "]+')"), bytes_where([&](int c) { return in_class(c) || c == '_'; }))
          << "[_%" << l << "]+";
      EXPECT_EQ(eval("members('[^_%" + l + "]')"), bytes_where([&](int c) { return !in_class(c) && c != '_'; }))
          << "[^_%" << l << "]";
      const long count = std::count(members.begin(), members.end(), ' ');
      EXPECT_EQ(eval("strlen(gsub(all, '%" + l + "+', ''))"), std::to_string(256 - count)) << l;
    }
  }
}

}  // namespace
