// The string library: positions, patterns, gsub and format.
#include <algorithm>
#include <cctype>

#include "lib_fixture.h"

namespace {

class Strings : public LuaLib, public ::testing::WithParamInterface<EvalCase> {};

// Rows whose Lua function contains "return" must also begin with one, since eval then adds none.
TEST_P(Strings, Results) { EXPECT_EQ(eval(GetParam().expr), GetParam().expected); }

// strsub clamps positions that lie outside the string: -10 in 'hello' becomes 1, and 100 becomes
// 5. Fractions are cut, so 2.9 and 3.9 select "el". type gives the tag as a second result, hence
// string|-2. 2^60 copies of '' must return at once instead of looping. The loop row makes 200000
// strings from numbers; the final collectgarbage has to report fewer than 100000, which holds only
// if earlier cycles freed the others on the way.
INSTANTIATE_TEST_SUITE_P(
    Basics, Strings,
    ::testing::Values(
        EvalCase{"StrlenOfWord", "strlen('hello')", "5"}, EvalCase{"StrlenCountsZeroByte", "strlen('a\\0b')", "3"}, EvalCase{"StrlenOfNumber", "strlen(123)", "3"},
        EvalCase{"NumbersConvertedInALoopGoWithTheCyclesAlongTheWay",
                 "i = 0 while i < 200000 do local n = strlen(i) i = i + 1 end return collectgarbage() < 100000", "1"},
        EvalCase{"StrsubToEnd", "strsub('hello', 2)", "ello"}, EvalCase{"StrsubFromZero", "strsub('hello', 0, 2)", "he"},
        EvalCase{"StrsubFromBeforeStart", "strsub('hello', -10, 2)", "he"}, EvalCase{"StrsubPastEnd", "strsub('hello', 2, 100)", "ello"},
        EvalCase{"StrsubNegativePositions", "strsub('hello', -3, -2)", "ll"}, EvalCase{"StrsubEmptyRange", "strsub('hello', 4, 2)", ""},
        EvalCase{"StrsubTruncatesFractions", "strsub('hello', 2.9, 3.9)", "el"}, EvalCase{"StrsubOfNumberWithStringPositions", "strsub(12345, '2', '3')", "23"},
        EvalCase{"StrsubWholeString", "strsub('hello', -5, 5)", "hello"}, EvalCase{"StrsubWholeNumberIsAString", "type(strsub(12.5, 1))", "string|-2"},
        EvalCase{"StrlowerKeepsHighBytes", "strlower('AbC1\\128')", "abc1\200"}, EvalCase{"Strupper", "strupper('aBc')", "ABC"},
        EvalCase{"StrrepThreeTimes", "strrep('ab', 3)", "ababab"}, EvalCase{"StrrepZeroTimes", "strrep('x', 0)", ""}, EvalCase{"StrrepNegativeTimes", "strrep('x', -1)", ""}, EvalCase{"StrrepEmptyHugeCount", "strrep('', 2^60)", ""},
        EvalCase{"StrbyteFirst", "strbyte('A')", "65"}, EvalCase{"StrbyteNegativePosition", "strbyte('abc', -1)", "99"}, EvalCase{"StrbyteSecond", "strbyte('abc', 2)", "98"},
        EvalCase{"AsciiOfLetter", "ascii('a')", "97"}, EvalCase{"AsciiIsStrbyte", "ascii == strbyte", "1"}, EvalCase{"StrbyteHighByte", "strbyte('\\255')", "255"},
        EvalCase{"StrcharTwoCodes", "strchar(72, 105)", "Hi"}, EvalCase{"StrcharNoArguments", "strchar()", ""}, EvalCase{"StrcharZeroByte", "strlen(strchar(0, 1))", "2"}),
    RowName());

// The results are start, end and then the captures. An empty match ends one before its start, so
// '' from position 6 gives 6|5. A fourth argument switches to plain search even when it is nil,
// because its presence counts. '()' captures an empty string, not a position. A ']' right after
// '[' or '[^' is a member of the set, and a '-' after a class or at the end is literal. For 'a*$'
// in 'aab', starts 1 to 3 all fail at the b, so the match is the empty one at 4: 4|3.
INSTANTIATE_TEST_SUITE_P(
    Find, Strings,
    ::testing::Values(
        EvalCase{"FindsFirstLetter", "strfind('hello', 'l')", "3|3"}, EvalCase{"NoMatchIsNil", "strfind('hello', 'xyz')", "nil"},
        EvalCase{"EmptyPatternAtEnd", "strfind('hello', '', 6)", "6|5"}, EvalCase{"FromInit", "strfind('hello', 'l', 4)", "4|4"},
        EvalCase{"PlainFind", "strfind('a.b', '.', 1, 1)", "2|2"}, EvalCase{"NilFourthArgumentIsPlain", "strfind('a.b', '.', 1, nil)", "2|2"},
        EvalCase{"DotMatchesAnyCharacter", "strfind('a.b', '.')", "1|1"}, EvalCase{"TwoCaptures", "strfind('abc', '(b)(c)')", "2|3|b|c"},
        EvalCase{"PlusIsGreedy", "strfind('hello', 'l+')", "3|4"}, EvalCase{"AnchorMatches", "strfind('hello', '^h')", "1|1"},
        EvalCase{"AnchorFails", "strfind('hello', '^e')", "nil"}, EvalCase{"EndAnchor", "strfind('hello', 'o$')", "5|5"},
        EvalCase{"DollarNotAtEndIsLiteral", "strfind('a$b', '$b')", "2|3"}, EvalCase{"CaretNotAtStartIsLiteral", "strfind('x^y', 'x^')", "1|2"},
        EvalCase{"LetterRun", "strfind('  word  ', '%a+')", "3|6"}, EvalCase{"BalancedParentheses", "strfind('f(a(b)c)d', '%b()')", "2|8"},
        EvalCase{"BackReference", "strfind('abcabc', '(abc)%1')", "1|6|abc"},
        EvalCase{"LazyBetweenCaptures", "strfind('hello world', '(o)(.-)(o)')", "5|8|o| w|o"},
        EvalCase{"KeyValueCaptures", "strfind('key = value', '(%w+)%s*=%s*(%w+)')", "1|11|key|value"},
        EvalCase{"LazyWithoutEndFails", "strfind('aaa', 'a-b')", "nil"}, EvalCase{"LazyReachesEnd", "strfind('aaab', 'a-b')", "1|4"},
        EvalCase{"StarIsGreedy", "strfind('aaab', 'a*')", "1|3"}, EvalCase{"OptionalAbsent", "strfind('b', 'a?b')", "1|1"},
        EvalCase{"BracketFirstInSet", "strfind('[x]', '[]]')", "3|3"}, EvalCase{"DashLastInSet", "strfind('a-b', '[a-]', 2)", "2|2"},
        EvalCase{"NegatedSet", "strfind('abc', '[^a]')", "2|2"}, EvalCase{"NegatedBracketSet", "strfind('x]', '[^]]')", "1|1"},
        EvalCase{"ClassThenDashInSet", "strfind('-', '[%a-z]')", "1|1"}, EvalCase{"ReversedRangeIsEmpty", "strfind('b', '[b-a]')", "nil"},
        EvalCase{"PositionCaptures", "strfind('hello', '()ll()')", "3|4||"}, EvalCase{"EscapedDot", "strfind('a.b', '%.')", "2|2"},
        EvalCase{"EscapedPlus", "strfind('a+b', 'a%+b')", "1|3"}, EvalCase{"NegativeInitMisses", "strfind('abc', 'b', -1)", "nil"},
        EvalCase{"NegativeInitHits", "strfind('abc', 'c', -1)", "3|3"}, EvalCase{"EmptyMatchAtStart", "strfind('x', '[a-c]*')", "1|0"},
        EvalCase{"UpperClass", "strfind('CAPS', '%u+')", "1|4"}, EvalCase{"SpaceClass", "strfind('tab\\there', '%s')", "4|4"},
        EvalCase{"HexClass", "strfind('ABCDG', '%x+')", "1|4"}, EvalCase{"ZeroClass", "strfind('a\\0b', '%z')", "2|2"},
        EvalCase{"PunctuationClass", "strfind('a1!', '%p')", "3|3"}, EvalCase{"NonDigitClass", "strfind('ab12', '%D+')", "1|2"},
        EvalCase{"SecondStarIsLiteral", "strfind('x**', 'x**')", "1|2"}, EvalCase{"ControlClass", "strfind('a\\nb', '%c')", "2|2"},
        EvalCase{"EscapedParenthesesAroundCapture", "strfind('THE (quick) fox', '%((%a+)%)')", "5|11|quick"},
        EvalCase{"TrimPattern", "strfind('  x', '^%s*(.-)%s*$')", "1|3|x"},
        // a run gives back bytes until the rest matches
        EvalCase{"GreedyGivesBackToTheNextItem", "strfind('key=value=1', '(%w+)=(%d+)')", "5|11|value|1"},
        EvalCase{"GreedyGivesBackPastClosedCaptures", "strfind('abc123', '((%a+))%d')", "1|4|abc|abc"},
        EvalCase{"GreedyGivesBackToASet", "strfind('aa;a;b', 'a+[;,]b')", "4|6"},
        EvalCase{"GreedyBeforeEndAnchor", "strfind('aab', 'a*$')", "4|3"},
        EvalCase{"GreedyBeforeBackReference", "strfind('xabab', '(a%w-)%1')", "2|5|ab"},
        EvalCase{"LazyStopsAtTheNextItem", "strfind('ab1c2', '(.-)%d')", "1|3|ab"},
        EvalCase{"LazyThroughClosedCapture", "strfind('ab1c2', '((.-))%d')", "1|3|ab|ab"},
        EvalCase{"LazyNeverReachingTheNextItem", "strfind('abc', 'a.-x')", "nil"}),
    RowName());

// The second result counts the replacements. An empty match inserts the replacement and then
// copies one character: 'b*' in 'abc' gives "-a" at a, "-" for b, "-c" at c and "-" at the end, so
// -a--c- and 4. A function gets the captures only, and nothing if the pattern has none; a nil or
// table result inserts an empty string. In a template '%' before a character other than a digit
// gives that character, and a lone '%' at the end gives a zero byte.
INSTANTIATE_TEST_SUITE_P(
    Gsub, Strings,
    ::testing::Values(
        EvalCase{"ReplaceEveryMatch", "gsub('hello world', 'o', '0')", "hell0 w0rld|2"}, EvalCase{"EmptyPatternBetweenEveryChar", "gsub('abc', '', '-')", "-a-b-c-|4"},
        EvalCase{"StarMatchesEmptyAndRuns", "gsub('abc', 'b*', '-')", "-a--c-|4"}, EvalCase{"LimitOne", "gsub('hello', 'l', 'L', 1)", "heLlo|1"},
        EvalCase{"LimitZero", "gsub('hello', 'l', 'L', 0)", "hello|0"}, EvalCase{"NegativeLimit", "gsub('hello', 'l', 'L', -1)", "hello|0"},
        EvalCase{"AnchoredReplaces", "gsub('abc', '^a', 'x')", "xbc|1"}, EvalCase{"AnchoredMisses", "gsub('abc', '^b', 'x')", "abc|0"},
        EvalCase{"CaptureInReplacement", "gsub('hello world', '(%w+)', '<%1>')", "<hello> <world>|2"},
        EvalCase{"PercentPercentIsPercent", "gsub('abc', 'b', '%%')", "a%c|1"}, EvalCase{"PercentOtherCharIsThatChar", "gsub('abc', 'b', '%x')", "axc|1"},
        EvalCase{"TrailingPercentKeepsLength", "strlen(gsub('abc', 'b', '%'))", "3"}, EvalCase{"TrailingPercentGivesZeroByte", "strbyte(gsub('abc', 'b', '%'), 2)", "0"},
        EvalCase{"SwapCaptures", "gsub('x = 1, y = 2', '(%w+) = (%w+)', '%2 = %1')", "1 = x, 2 = y|2"},
        EvalCase{"FunctionWithoutCapturesGetsNothing", "return gsub('abc', '%w', function(c) return c == nil and 'N' or 'Y' end)", "NNN|3"},
        EvalCase{"FunctionGetsCapture", "return gsub('a b', '(%w)', function(c) return strupper(c) end)", "A B|2"},
        EvalCase{"FunctionReturningTableGivesEmpty", "return gsub('abc', '%w', function() return {} end)", "|3"},
        EvalCase{"FunctionReturningNumber", "return gsub('abc', '%w', function() return 1 end)", "111|3"}, EvalCase{"NumberAsReplacement", "gsub('abc', 'b', 5)", "a5c|1"},
        EvalCase{"UndefinedGlobalsGiveEmpty", "return gsub('$name is $age', '%$(%w+)', function(k) return getglobal(k) end)", " is |2"},
        EvalCase{"GlobalsInTemplate", "name = 'Ann' age = 7 return gsub('$name is $age', '%$(%w+)', function(k) return getglobal(k) end)",
                 "Ann is 7|2"},
        EvalCase{"SwapTwoWords", "gsub('one two', '(%w+) (%w+)', '%2 %1')", "two one|1"},
        EvalCase{"ReplaceZeroByte", "gsub('a\\0b', '%z', '.')", "a.b|1"}),
    RowName());

// Integer formats work on 32 bits: 2^31 wraps to -2147483648, and 2^40 in hex leaves 0. After
// '%1$s' a plain '%s' goes on with argument 2. '%q' writes a newline as a backslash and a newline,
// and a zero byte as four characters, which with two quotes makes 6. In the last row 300 + 1 + 308
// = 609: 1e300 has 301 digits, a point and 6 decimals, far more than a small fixed buffer would
// hold.
INSTANTIATE_TEST_SUITE_P(
    Format, Strings,
    ::testing::Values(
        EvalCase{"DecimalTruncates", "format('%d', 3.7)", "3"}, EvalCase{"WidthPadsLeft", "format('%5d|', 42)", "   42|"},
        EvalCase{"MinusFlagPadsRight", "format('%-5d|', 42)", "42   |"}, EvalCase{"ZeroPaddedFloat", "format('%05.1f', 3.14159)", "003.1"},
        EvalCase{"PlusAndSpaceFlags", "format('%+d % d', 5, 5)", "+5  5"}, EvalCase{"AlternateOctalAndHex", "format('%#o %#x', 8, 255)", "010 0xff"},
        EvalCase{"HexUpperHexOctal", "format('%x %X %o', 255, 255, 8)", "ff FF 10"}, EvalCase{"UnsignedOfMinusOne", "format('%u', -1)", "4294967295"},
        EvalCase{"HexOfMinusOne", "format('%x', -1)", "ffffffff"}, EvalCase{"HexOfTooLarge", "format('%x', 2^40)", "0"},
        EvalCase{"DecimalWrapsAtTwoToThe31", "format('%d', 2^31)", "-2147483648"}, EvalCase{"IWithNumericString", "format('%i', '12')", "12"},
        EvalCase{"CharOfCode", "format('%c', 65)", "A"}, EvalCase{"CharZeroIsDropped", "format('%c%c', 0, 66)", "B"},
        EvalCase{"Exponent", "format('%e', 12345.678)", "1.234568e+04"}, EvalCase{"UpperExponent", "format('%E', 0.5)", "5.000000E-01"},
        EvalCase{"GeneralFormats", "format('%g %G', 0.1, 1e20)", "0.1 1E+20"}, EvalCase{"StringPrecision", "format('%.3s', 'abcdef')", "abc"},
        EvalCase{"StringWidthAndPrecision", "format('%5.2s|', 'abc')", "   ab|"}, EvalCase{"StringOfNumber", "format('%s', 12)", "12"},
        EvalCase{"StringStopsAtZeroByte", "format('%s', 'a\\0b')", "a"}, EvalCase{"QuotedEscapes", "format('%q', 'a\"b\\\\c\\nd')", "\"a\\\"b\\\\c\\\nd\""},
        EvalCase{"QuotedNumber", "format('%q', 12)", "\"12\""}, EvalCase{"QuotedZeroByteLength", "strlen(format('%q', '\\0'))", "6"},
        EvalCase{"PercentLiteral", "format('%%')", "%"}, EvalCase{"PositionalArguments", "format('%2$s %1$s', 'a', 'b')", "b a"},
        EvalCase{"PositionalThenSequential", "format('%1$s %s', 'a', 'b')", "a b"}, EvalCase{"PositionZeroIsLiteral", "format('%0$s')", "%0$s"},
        EvalCase{"NumberAsFormat", "format(12)", "12"}, EvalCase{"ExtraArgumentsIgnored", "format('%d', 1, 'extra')", "1"},
        EvalCase{"FloatWidthAndPrecision", "format('%10.4f|', 3.14159265)", "    3.1416|"}, EvalCase{"RoundsHalfToEven", "format('%.0f', 2.5)", "2"},
        EvalCase{"IntegerLimits", "format('%d|%d|%i|%d', -42, 0, -2^31, 2^31 - 1)", "-42|0|-2147483648|2147483647"},
        EvalCase{"LongString", "strlen(format('%s', strrep('x', 1000)))", "1000"},
        EvalCase{"LongStringAndHugeFloat", "strlen(format('%5s|%f', strrep('x', 300), 1e300))", "609"}),
    RowName());

class StringErrors : public LuaLib, public ::testing::WithParamInterface<ErrorCase> {};

// errors holds every message of the chunk, so equality also shows that exactly one report was
// made.
TEST_P(StringErrors, Message) { EXPECT_EQ(error_of(GetParam().chunk), GetParam().message); }

// Unlike strsub, strfind refuses a start outside the subject: with 'abc' both 10 and -10 fail. An
// explicit nil for an optional number is refused and not replaced by the default. strbyte('')
// blames argument 2 although none was given, because the default position 1 does not exist in an
// empty string. In '[]' the bracket is a member, so the closing one is missing. strrep('ab', 2^62)
// asks for 2^63 bytes and must end as a memory error. Widths and precisions of three digits are
// too long.
INSTANTIATE_TEST_SUITE_P(
    Texts, StringErrors,
    ::testing::Values(
        ErrorCase{"StrsubNilEnd", "strsub('abc', 1, nil)", "bad argument #3 to function `strsub' (number expected)"},
        ErrorCase{"StrsubMissingStart", "strsub('abc')", "bad argument #2 to function `strsub' (number expected)"},
        ErrorCase{"StrlenNoArgument", "strlen()", "bad argument #1 to function `strlen' (string expected)"},
        ErrorCase{"StrlenOfTable", "strlen({})", "bad argument #1 to function `strlen' (string expected)"},
        ErrorCase{"StrbyteOfEmpty", "strbyte('')", "bad argument #2 to function `strbyte' (out of range)"},
        ErrorCase{"StrbytePastEnd", "strbyte('abc', 4)", "bad argument #2 to function `strbyte' (out of range)"},
        ErrorCase{"StrcharAbove255", "strchar(256)", "bad argument #1 to function `strchar' (invalid value)"},
        ErrorCase{"StrcharFraction", "strchar(65, 65.9)", "bad argument #2 to function `strchar' (invalid value)"},
        ErrorCase{"StrcharNegative", "strchar(65, -1)", "bad argument #2 to function `strchar' (invalid value)"},
        ErrorCase{"StrrepTooLarge", "strrep('ab', 2^62)", "not enough memory"},
        ErrorCase{"StrfindInitPastEnd", "strfind('abc', 'b', 10)", "bad argument #3 to function `strfind' (out of range)"},
        ErrorCase{"StrfindInitBeforeStart", "strfind('abc', 'b', -10)", "bad argument #3 to function `strfind' (out of range)"},
        ErrorCase{"UnclosedSet", "strfind('a', '[a')", "incorrect pattern (missing `]')"},
        ErrorCase{"EmptySet", "strfind('a', '[]')", "incorrect pattern (missing `]')"},
        ErrorCase{"EmptyNegatedSet", "strfind('a', '[^]')", "incorrect pattern (missing `]')"},
        ErrorCase{"TrailingPercent", "strfind('a', '%')", "incorrect pattern (ends with `%')"},
        ErrorCase{"UnfinishedCapture", "strfind('a', '(a')", "unfinished capture"},
        ErrorCase{"UnopenedCaptureClose", "gsub('a', 'a)', '')", "invalid pattern capture"},
        ErrorCase{"UnbalancedPattern", "strfind('a', '%b(')", "unbalanced pattern"},
        // raised on the first try of the rest, whatever the subject holds after the run
        ErrorCase{"UnopenedCaptureCloseAfterRun", "strfind('aaa', 'a*)b')", "invalid pattern capture"},
        ErrorCase{"SecondCloseAfterRun", "strfind('aaa', '(a*))b')", "invalid pattern capture"},
        ErrorCase{"UnclosedSetAfterRun", "strfind('aaa', 'a-[b')", "incorrect pattern (missing `]')"},
        ErrorCase{"TooManyCapturesUnmatchable", "strfind('a', strrep('(', 33) .. 'b')", "too many captures"},
        ErrorCase{"BackReferenceWithoutCapture", "strfind('a', '%1')", "invalid capture index"},
        ErrorCase{"TooManyCaptures", "strfind('a', strrep('()', 33))", "too many captures"},
        ErrorCase{"GsubCaptureIndexTooHigh", "gsub('abc', '(b)', '%2')", "invalid capture index"},
        ErrorCase{"GsubCaptureIndexZero", "gsub('abc', 'b', '%0')", "invalid capture index"},
        ErrorCase{"GsubCaptureIndexWithoutCaptures", "gsub('abc', 'b', '%1')", "invalid capture index"},
        ErrorCase{"GsubTableReplacement", "gsub('abc', 'b', {})", "bad argument #3 to function `gsub' (string or function expected)"},
        ErrorCase{"GsubMissingReplacement", "gsub('abc', 'b')", "bad argument #3 to function `gsub' (string or function expected)"},
        ErrorCase{"GsubNilLimit", "gsub('hello', '', 'x', nil)", "bad argument #4 to function `gsub' (number expected)"},
        ErrorCase{"GsubReplacementFunctionErrors", "gsub('abc', 'b', function() error('in repl') end)", "in repl"},
        ErrorCase{"FormatWidthTooLong", "format('%123d', 1)", "invalid format (width or precision too long)"},
        ErrorCase{"FormatPrecisionTooLong", "format('%.123d', 1)", "invalid format (width or precision too long)"},
        ErrorCase{"FormatStarWidth", "format('%*d', 1)", "invalid option in `format'"},
        ErrorCase{"FormatLongModifier", "format('%ld', 1)", "invalid option in `format'"},
        ErrorCase{"FormatShortModifier", "format('%hd', 1)", "invalid option in `format'"},
        ErrorCase{"FormatN", "format('%n', 1)", "invalid option in `format'"},
        ErrorCase{"FormatUnknownOption", "format('%y', 1)", "invalid option in `format'"},
        ErrorCase{"FormatTrailingPercent", "format('%')", "invalid option in `format'"},
        ErrorCase{"FormatMissingNumber", "format('%d')", "bad argument #2 to function `format' (number expected)"},
        ErrorCase{"FormatStringForNumber", "format('%d', 'x')", "bad argument #2 to function `format' (number expected)"},
        ErrorCase{"FormatMissingString", "format('%s')", "bad argument #2 to function `format' (string expected)"},
        ErrorCase{"FormatSecondArgumentMissing", "format('%d %s', 1)", "bad argument #3 to function `format' (string expected)"},
        ErrorCase{"FormatWithoutArguments", "format()", "bad argument #1 to function `format' (string expected)"}),
    RowName());

// Long subjects: the matcher does not recurse once per byte of the subject.
TEST_F(LuaLib, PatternsOnLongSubjects) {
  // Each of the 50000 pairs grows from "ab" to "xyb", three bytes, which makes 150000.
  EXPECT_EQ(eval("strlen(gsub(strrep('ab', 50000), 'a', 'xy'))"), "150000");
  // One run covers 100000 bytes; a matcher with a call per byte would go that deep on the C stack.
  EXPECT_EQ(eval("strfind(strrep('a', 100000)..'b', 'a*b')"), "1|100001");
  // With no b in the subject, a lazy item can try every length from every start. That is about
  // 3000 * 3000 / 2 = 4.5 million steps, the reason why this subject is much shorter than the
  // others.
  EXPECT_EQ(eval("strfind(strrep('a', 3000), '.-b')"), "nil");
}

// Every class letter, in either case, alone, quantified and inside sets, picks
// out of all 256 bytes exactly the characters that <cctype> puts in it, and a
// run of the class over all of them takes those characters and no others.
TEST_F(LuaLib, ClassesAgreeWithCharacterClassification) {
  // all holds the 256 byte values in order. members tries the item on one-byte strings, anchored
  // at both ends, and returns the codes that match, each followed by a space. The item is pasted
  // between single quotes later, so it must not contain a quote or a backslash.
  ASSERT_EQ(run("all = '' local c = 0 while c < 256 do all = all .. strchar(c) c = c + 1 end "
                "function members(item) local s, c = '', 0 "
                "  while c < 256 do if strfind(strchar(c), '^' .. item .. '$') then s = s .. c .. ' ' end c = c + 1 end "
                "  return s end"),
            0);
  struct Class {
    char letter;
    int (*member)(int);
  };
  // <cctype> has no function for the zero byte, so 'z' brings its own.
  const Class classes[] = {{'a', isalpha}, {'c', iscntrl}, {'d', isdigit}, {'l', islower}, {'p', ispunct},
                           {'s', isspace}, {'u', isupper}, {'w', isalnum}, {'x', isxdigit},
                           {'z', [](int c) { return c == 0 ? 1 : 0; }}};
  // Writes codes in the same form as the Lua function members, decimal with a space after each, so
  // the two lists can be compared as strings.
  auto bytes_where = [](auto pred) {
    std::string s;
    for (int c = 0; c < 256; c++)
      if (pred(c)) s += std::to_string(c) + " ";
    return s;
  };
  for (const Class &cl : classes) {
    for (bool upper : {false, true}) {
      // The upper-case letter stands for the complement. The inequality flips the answer when
      // upper is true: '7' is a digit, so it is in %d (true != false) and not in %D (true !=
      // true).
      auto in_class = [&](int c) { return (cl.member(c) != 0) != upper; };
      const std::string l(1, upper ? static_cast<char>(cl.letter - 'a' + 'A') : cl.letter);
      const std::string members = bytes_where(in_class);
      // The six forms must pick the same bytes. '?', '*' and '-' could also match nothing, but the
      // subject is one byte long and both ends are anchored, so the item has to take that byte.
      for (const std::string &item : {"%" + l, "%" + l + "+", "%" + l + "-", "%" + l + "?", "%" + l + "*", "[%" + l + "]"})
        EXPECT_EQ(eval("members('" + item + "')"), members) << item;
      // Adding '_' to the set checks that a class and a single character work side by side, and
      // the next check does the same for the negated set.
      EXPECT_EQ(eval("members('[_%" + l + "]+')"), bytes_where([&](int c) { return in_class(c) || c == '_'; }))
          << "[_%" << l << "]+";
      EXPECT_EQ(eval("members('[^_%" + l + "]')"), bytes_where([&](int c) { return !in_class(c) && c != '_'; }))
          << "[^_%" << l << "]";
      // The list has one space per member, so counting spaces counts members; digits would not do,
      // as codes have one to three of them.
      const long count = std::count(members.begin(), members.end(), ' ');
      // Deleting the runs of the class from all 256 bytes must leave the non-members: for %d that
      // is 256 - 10 = 246. gsub's second result goes to strlen as an extra argument.
      EXPECT_EQ(eval("strlen(gsub(all, '%" + l + "+', ''))"), std::to_string(256 - count)) << l;
    }
  }
}

// strfind and gsub pass over start positions that cannot begin a match; what
// they find must be what trying the anchored pattern at every position finds.
TEST_F(LuaLib, SearchesFindWhatTheAnchoredPatternFindsAtEachPosition) {
  // ref_find tries '^' .. p at each position up to one past the end, where an empty match is still
  // possible; it returns two nils because bounds does so on failure. ref_gsub jumps behind a
  // non-empty match and otherwise copies one character and moves on. For 'a*' in 'ba' it writes
  // '#', copies b, writes '#' for the a and a last '#' at the end: "#b##" and 3.
  ASSERT_EQ(run("function bounds(s, p, init) local a, b = strfind(s, p, init) return a, b end "  // no captures
                "function ref_find(s, p, init) local i = init "
                "  while i <= strlen(s) + 1 do local a, b = strfind(s, '^' .. p, i) if a then return a, b end i = i + 1 end "
                "  return nil, nil end "
                "function ref_gsub(s, p, r) local out, n, i, len, going = '', 0, 1, strlen(s), 1 "
                "  while going do local a, b = strfind(s, '^' .. p, i) "
                "    if a then n = n + 1 out = out .. r end "
                "    if a and b >= a then i = b + 1 elseif i <= len then out = out .. strsub(s, i, i) i = i + 1 else going = nil end "
                "  end return out, n end"),
            0);
  // No pattern starts with '^', since the reference functions add it. Some can match nothing ("",
  // "a*", "$"), so a search that skips start positions must not skip those matches. Others begin
  // with a capture, a set, a class or '%b', and so give the search different first items to judge
  // by.
  const char *patterns[] = {"%d+",    "(%a+)",  "[%a_][%w_]*", "[^,;%(%)\\n]+", "%s+",   "x",     "%z",     "()a",
                            "((%w+))", "a$",    "%bxy",        "[]]",           "%.",    ".",     "a*",     "a-b",
                            "a?b",    "%D",     "[^a]",        "",              "(%d)(%a)", "$",  "%u%l+",  "y+x"};
  const char *subjects[] = {"", "abc 123 x=7, (y); z\\0w", "xxyaxyb]", "]]a.", "Aa Bb\\ncC d1"};
  for (const char *p : patterns) {
    for (const char *subject : subjects) {
      const std::string args = std::string("'") + subject + "', '" + p + "'";
      // The length is asked from Lua because the subjects hold Lua escapes: "\\n" is two
      // characters here but one byte in the Lua string, so the last subject has 12 characters in
      // C++ and 11 in Lua.
      const std::string len_text = eval(std::string("strlen('") + subject + "')");
      // If the chunk failed, eval gives "<error: ...>", and std::stoi would throw on it; this
      // stops the test with that text instead.
      ASSERT_TRUE(!len_text.empty() && std::isdigit(static_cast<unsigned char>(len_text[0]))) << len_text;
      const int len = std::stoi(len_text);
      for (int init : {1, 2, 5}) {
        // A start at len + 1 is kept, so the empty subject is still searched from 1.
        if (init > len + 1) continue;  // out of range for both
        const std::string at = args + ", " + std::to_string(init);
        EXPECT_EQ(eval("bounds(" + at + ")"), eval("ref_find(" + at + ")")) << "strfind(" << at << ")";
      }
      // Both the new string and the number of replacements are compared. The replacement '#'
      // contains no '%', so gsub inserts it unchanged, as ref_gsub does.
      EXPECT_EQ(eval("gsub(" + args + ", '#')"), eval("ref_gsub(" + args + ", '#')")) << "gsub(" << args << ")";
    }
  }
}

// A search that meets a set often works out the set's answers for all bytes
// at once; they must be the answers of the set read item by item (a one-byte
// subject is too short a search for that).
TEST_F(LuaLib, SetsGiveTheSameAnswersInLongSearches) {
  // outside collects, as raw bytes in ascending order, those that the set does not match. It asks
  // with one-byte subjects, so its answers come from the item-by-item reading.
  ASSERT_EQ(run("all = '' local c = 0 while c < 256 do all = all .. strchar(c) c = c + 1 end "
                "function outside(set) local s, c = '', 0 "
                "  while c < 256 do if not strfind(strchar(c), '^' .. set .. '$') then s = s .. strchar(c) end c = c + 1 end "
                "  return s end"),
            0);
  // The sets cover a leading ']', a trailing '-', ranges, escapes and complements inside
  // complements. [^%P%d] excludes non-punctuation and digits, which leaves the punctuation
  // characters.
  const char *sets[] = {"[%a_]", "[%w_]", "[^,;%(%)\\n]", "[a-f%d]", "[]]", "[^%s]", "[%A]", "[^%P%d]", "[%z]", "[x-]",
                        "[^]a]"};
  for (const char *set : sets) {
    const std::string quoted = std::string("'") + set + "'";
    // Deleting the members from all must leave what outside returns. The comparison is made in Lua
    // and yields 1, so a mismatch does not print 256 raw bytes.
    EXPECT_EQ(eval("gsub(all, " + quoted + ", '') == outside(" + quoted + ")"), "1") << set;
    // With '+' whole runs are deleted at once, but the bytes left over must be the same.
    EXPECT_EQ(eval("gsub(all, " + quoted + " .. '+', '') == outside(" + quoted + ")"), "1") << set << "+";
  }
}

// strlower and strupper map each of the 256 bytes as <cctype> does, in a string
// long enough to leave the short-result buffer, and keep every other byte.
TEST_F(LuaLib, CaseChangesAgreeWithCharacterClassification) {
  // codes turns a string into decimal codes with a space after each, the form codes_of builds in
  // C++. A zero byte or a high byte thus shows as a readable number when the two differ.
  ASSERT_EQ(run("all = '' local c = 0 while c < 256 do all = all .. strchar(c) c = c + 1 end "
                "function codes(s) local out, i = '', 1 while i <= strlen(s) do out = out .. strbyte(s, i) .. ' ' i = i + 1 end "
                "  return out end"),
            0);
  // Takes the conversion as a function pointer, so one loop serves both directions. A byte without
  // a counterpart in the other case must come back with its own code.
  auto codes_of = [](int (*convert)(int)) {
    std::string s;
    for (int c = 0; c < 256; c++) s += std::to_string(convert(c)) + " ";
    return s;
  };
  // The lambdas turn std::toupper and std::tolower into plain functions of one int, which is the
  // type codes_of expects.
  EXPECT_EQ(eval("codes(strupper(all))"), codes_of([](int c) { return std::toupper(c); }));
  EXPECT_EQ(eval("codes(strlower(all))"), codes_of([](int c) { return std::tolower(c); }));
  // This subject has 600 bytes, more than twice the length of all.
  EXPECT_EQ(eval("strupper(strrep('ab', 300)) == strrep('AB', 300)"), "1");
  // A number is accepted as a string, and its digits have no case to change.
  EXPECT_EQ(eval("strlower(123)"), "123");
}

}  // namespace
