// The predefined functions: results, edge cases and exact error texts.
#include "lib_fixture.h"
#include "lualib.h"

#include "lauxlib.h"

namespace {

// Runs small pieces of Lua through the helpers of the LuaLib fixture and compares what comes back
// with literal text. Each table row becomes a test of its own: rows of Builtins go through eval,
// which joins results with '|', and rows of BuiltinErrors go through error_of, which gives the
// reported message. The tests at the end work on the state directly, because they look at error
// handlers, the number of globals and the built-in error method. Rows assign globals freely and
// some expect the first new tag to be -9, so they rely on a state that no other row has used.
class Builtins : public LuaLib, public ::testing::WithParamInterface<EvalCase> {};

// A row holds either a list of expressions or statements with a return of their own. A nil result
// shows as "nil", whereas an empty expectation also covers calls that give no result at all, such
// as assert(1).
TEST_P(Builtins, Results) { EXPECT_EQ(eval(GetParam().expr), GetParam().expected); }

// The second result of type is the tag. A number given with a base is turned into text first, so
// tonumber(10, 16) reads "10" as hexadecimal and gives 16. A fractional base is cut, 10.9 to 10.
// The huge hexadecimal number does not fit in 64 bits and stops at the largest signed value, which
// as a double prints as 9.223372036854776e+18. A "0x" prefix is refused without a base but
// accepted with base 0 or 16. The strings '10' and the number 10 are different table keys, which
// is why the last lookup in that row gives nil.
INSTANTIATE_TEST_SUITE_P(
    TypesAndConversions, Builtins,
    ::testing::Values(
        EvalCase{"TypeOfNil", "type(nil)", "nil|-6"}, EvalCase{"TypeOfNumber", "type(1)", "number|-1"}, EvalCase{"TypeOfString", "type('a')", "string|-2"},
        EvalCase{"TypeOfTable", "type({})", "table|-3"}, EvalCase{"TypeOfCFunction", "type(print)", "function|-5"},
        EvalCase{"TypeOfLuaFunction", "type(function() end)", "function|-4"}, EvalCase{"TypeOfUserdata", "type(dostring('x=1'))", "userdata|0"},
        EvalCase{"TagOfNil", "tag(nil)", "-6"}, EvalCase{"TagWithoutArgument", "tag()", "-6"}, EvalCase{"TostringOfNil", "tostring(nil)", "nil"},
        EvalCase{"TostringWithoutArgument", "tostring()", "nil"}, EvalCase{"TostringOfThird", "tostring(1/3)", "0.3333333333333333"},
        EvalCase{"TostringOfLargeNumber", "tostring(1e16)", "1e+16"}, EvalCase{"TostringOfNegativeZero", "tostring(-(0))", "-0"},
        EvalCase{"TostringGivesStrings", "type(tostring(1)), tag(tostring(2.5)), tostring(1) == '1', tostring(1/3) < '0.4'",
                 "string|-2|1|1"},
        EvalCase{"TostringKeysMatchStringKeys", "t = {} t['10'] = 's' return t[tostring(10)], t[10]", "s|nil"},
        EvalCase{"TostringOfTable", "strsub(tostring({}), 1, 9)", "table: 0x"}, EvalCase{"TostringOfFunction", "strsub(tostring(print), 1, 12)", "function: 0x"},
        EvalCase{"TostringOfNullUserdata", "tostring(dostring('x=1'))", "userdata: (nil)"}, EvalCase{"TonumberTrimsSpaces", "tonumber(' 10 ')", "10"},
        EvalCase{"TonumberExponent", "tonumber('1e1')", "10"}, EvalCase{"TonumberHexWithoutBase", "tonumber('0x10')", "nil"}, EvalCase{"TonumberStopsAtZeroByte", "tonumber('5\\0')", "5"},
        EvalCase{"TonumberTrailingLetters", "tonumber('12a')", "nil"}, EvalCase{"TonumberOfTable", "tonumber({})", "nil"}, EvalCase{"TonumberWithoutArgument", "tonumber()", "nil"},
        EvalCase{"TonumberBaseZeroHex", "tonumber('0x10', 0)", "16"}, EvalCase{"TonumberBaseZeroOctal", "tonumber('010', 0)", "8"},
        EvalCase{"TonumberBaseSixteen", "tonumber('ff', 16)", "255"}, EvalCase{"TonumberNegativeHexWithSpaces", "tonumber(' -FF ', 16)", "-255"},
        EvalCase{"TonumberHexPrefixInBaseSixteen", "tonumber('0x1f', 16)", "31"}, EvalCase{"TonumberEmptyInBaseSixteen", "tonumber('', 16)", "0"}, EvalCase{"TonumberBaseThirtySix", "tonumber('z', 36)", "35"},
        EvalCase{"TonumberDigitOutOfBase", "tonumber('8', 8)", "nil"}, EvalCase{"TonumberOfNumberInBase", "tonumber(10, 16)", "16"},
        EvalCase{"TonumberHugeHex", "tonumber('99999999999999999999', 16)", "9.223372036854776e+18"},
        EvalCase{"TonumberEmptyInBaseOne", "tonumber('', 1)", "0"}, EvalCase{"TonumberInBaseOne", "tonumber('1', 1)", "nil"}, EvalCase{"TonumberFractionalBase", "tonumber('7', 10.9)", "7"}),
    RowName());

// getn takes a numeric field n, else the largest positive numeric key whose value is not nil.
// tinsert moves the items from the position up by one and adds 1 to n, even for a position past
// the end: {1} with an insert at 5 gets n = 2 and a value at 5. tremove past the end returns nil,
// yet still drops the last item. With n = 2^60 the new n compares equal to the old, since a double
// cannot hold 2^60 + 1. SortComparisonSequence fixes the exact twelve calls of the order function,
// so a sort that gives the same result by other comparisons fails it.
INSTANTIATE_TEST_SUITE_P(
    Lists, Builtins,
    ::testing::Values(
        EvalCase{"GetnCountsList", "getn({1, 2, 3})", "3"}, EvalCase{"GetnUsesN", "getn({n = 5})", "5"}, EvalCase{"GetnNegativeN", "getn({1; n = -2})", "-2"},
        EvalCase{"GetnFractionalKey", "getn({[2.5] = 1})", "2.5"}, EvalCase{"GetnOfEmpty", "getn({})", "0"}, EvalCase{"GetnIgnoresStringN", "getn({1; n = '3'})", "1"},
        EvalCase{"GetnIgnoresNegativeKeys", "getn({[-4] = 1})", "0"},
        EvalCase{"GetnSkipsKeysWhoseValueIsNil", "t = {1, 2, 3, 4} t[4] = nil t[9] = nil t.x = 7 return getn(t)", "3"},
        EvalCase{"TinsertAtFront", "t = {1, 2, 3} tinsert(t, 1, 0) return t[1], t[2], t[3], t[4], t.n", "0|1|2|3|4"},
        EvalCase{"TinsertAppends", "t = {} tinsert(t, 'a') tinsert(t, 'b') return t[1], t[2], t.n", "a|b|2"},
        EvalCase{"TinsertNil", "t = {1} tinsert(t, nil) return t.n, t[2]", "2|nil"},
        EvalCase{"TinsertPastEnd", "t = {1} tinsert(t, 5, 'x') return t.n, t[2], t[5]", "2|nil|x"},
        EvalCase{"TinsertAtZero", "t = {'a'; [0] = 'z'} tinsert(t, 0, 'y') return t[0], t[1], t[2]", "y|z|a"},
        EvalCase{"TremoveLast", "t = {1, 2, 3} return tremove(t), t.n, t[3]", "3|2|nil"},
        EvalCase{"TremoveFirst", "t = {1, 2, 3} return tremove(t, 1), t[1], t[2], t[3], t.n", "1|2|3|nil|2"},
        EvalCase{"TremovePastEnd", "t = {1, 2, 3} return tremove(t, 5), t[3], t.n", "nil|nil|2"}, EvalCase{"TremoveOfEmpty", "tremove({})", "nil"},
        // positions far from the list, huge sizes and NaN: the same moves, in bounded time
        EvalCase{"TinsertAtHugePosition", "t = {} tinsert(t, 1e308, 1) return t[1e308], t.n", "1|1"},
        EvalCase{"TinsertFarBelowList", "t = {1, 2; [-7] = 'm'} tinsert(t, -1e9, 'x') return t[-1e9], t[-7], t[-6], t[1], t[2], t[3], t.n",
                 "x|nil|m|nil|1|2|3"},
        EvalCase{"TinsertAtMinusTwoToThe31", "t = {1, 2} tinsert(t, -2^31, 'x') return t[-2^31], t[2], t.n", "x|1|3"},
        EvalCase{"TinsertAtFrontOfLongSparseList", "t = {1; [6000] = 6, n = 6000} tinsert(t, 1, 0) return t[1], t[2], t[3], t[6000], t[6001], t.n",
                 "0|1|nil|nil|6|6001"},
        EvalCase{"TinsertFarBelowSparseKey", "t = {1, 2; [-10000] = 'm'} tinsert(t, -20000, 'x') return t[-20000], t[-10000], t[-9999], t[3]",
                 "x|nil|m|2"},
        EvalCase{"TremoveFirstOfLongSparseList", "t = {1, 2; [6000] = 6, n = 6000} return tremove(t, 1), t[1], t[2], t[5999], t[6000], t.n",
                 "1|2|nil|6|nil|5999"},
        EvalCase{"TinsertAtNaN", "t = {1, 2} tinsert(t, 0/0, 'x') return t[1], t[2], t.n", "1|2|3"},
        EvalCase{"TinsertWithHugeN", "t = {n = 2^60} tinsert(t, 1, 'a') return t[1], t.n == 2^60", "a|1"},
        EvalCase{"TremoveFarBelowList", "t = {1, 2, 3; [-9] = 'm'} return tremove(t, -1e9), t[-10], t[-9], t[0], t[2], t[3], t.n",
                 "nil|m|nil|1|3|nil|2"},
        EvalCase{"TremoveAtNaN", "t = {1, 2, 3} return tremove(t, 0/0), t[2], t[3], t.n", "nil|2|nil|2"},
        EvalCase{"TremoveWithHugeN", "t = {'a', 'b'; n = 2^60} return tremove(t, 1), t[1], t[2]", "a|b|nil"},
        EvalCase{"SortNumbers", "t = {5, 2, 8, 1, 9, 3} sort(t) return t[1]..t[2]..t[3]..t[4]..t[5]..t[6]", "123589"},
        EvalCase{"SortWithOrderFunction", "t = {'pear', 'fig', 'apple'} sort(t, function(a, b) return a > b end) return t[1], t[2], t[3]",
                 "pear|fig|apple"},
        EvalCase{"SortComparisonSequence", "log = '' t = {5, 2, 8, 1, 9, 3} "
                 "sort(t, function(a, b) log = log..a..'<'..b..' ' return a < b end) return log",
                 "3<5 8<3 5<8 2<5 9<5 5<1 9<5 5<1 8<9 1<3 2<1 3<2 "},
        EvalCase{"SortUsesN", "t = {3, 1, 2; n = 2} sort(t) return t[1], t[2], t[3]", "1|3|2"},
        EvalCase{"SortWithLtTagMethod", "tg = newtag() settagmethod(tg, 'lt', function(a, b) return a.k < b.k end) "
                 "t = {settag({k = 2}, tg), settag({k = 3}, tg), settag({k = 1}, tg)} sort(t) "
                 "return t[1].k, t[2].k, t[3].k",
                 "1|2|3"},
        EvalCase{"SortStringsWithZeroBytes", "t = {'b', 'a\\0c', 'a\\0b', 'a'} sort(t) return t[1], strbyte(t[2], 3), strbyte(t[3], 3), t[4]",
                 "a|98|99|b"},
        EvalCase{"SortReturnsTheTable", "t = {} return sort(t) == t", "1"},
        EvalCase{"SortTwoHundredNumbers", "t = {} for_i = 1 while for_i <= 200 do t[for_i] = mod(for_i * 37, 101) for_i = for_i + 1 end "
                 "sort(t) ok = 1 for_i = 2 while for_i <= 200 do if t[for_i-1] > t[for_i] then ok = nil end "
                 "for_i = for_i + 1 end return ok",
                 "1"}),
    RowName());

// NextOrderOfConstructorKeys fixes the order in which a table yields its keys, 30 before 20 before
// 10, so a change to hashing or table layout shows up there. Setting the current key to nil during
// a walk must leave it usable as the argument of the next step: the row with four keys counts 4
// and then finds the table empty. The same holds for globals removed inside foreachvar. A loop
// function ends the walk by returning a value other than nil, and just the first of its results is
// passed on. The sum over 300 items is 300 * 301 / 2 = 45150.
INSTANTIATE_TEST_SUITE_P(
    Traversal, Builtins,
    ::testing::Values(
        EvalCase{"NextOfEmpty", "next({}, nil)", "nil"}, EvalCase{"NextFirstOfList", "next({10}, nil)", "1|10"}, EvalCase{"NextAfterLast", "next({10}, 1)", "nil"},
        EvalCase{"NextOrderOfConstructorKeys", "t = {[10] = 1, [20] = 1, [30] = 1} a = next(t, nil) b = next(t, a) c = next(t, b) return a, b, c",
                 "30|20|10"},
        EvalCase{"NextSkipsRemovedEntry", "t = {1, 2} t[2] = nil return next(t, 1)", "nil"},
        EvalCase{"RemovingDuringTraversal", "t = {a = 1, b = 2, c = 3, [1] = 4} k = next(t, nil) n = 0 "
                 "while k do t[k] = nil n = n + 1 k = next(t, k) end return n, next(t, nil)",
                 "4|nil"},
        EvalCase{"NextOverThreeHundredItems", "t = {} i = 1 while i <= 300 do t[i] = i i = i + 1 end s = 0 k, v = next(t, nil) "
                 "while k do s = s + v k, v = next(t, k) end return s",
                 "45150"},
        EvalCase{"ForeachSums", "s = 0 foreach({1, 2, 3}, function(k, v) s = s + v end) return s", "6"},
        EvalCase{"ForeachStopsOnResult", "return foreach({1, 2, 3}, function(k, v) if v == 2 then return 'found', 'x' end end)", "found"},
        EvalCase{"ForeachiInOrder", "s = '' foreachi({'a', 'b', 'c'}, function(i, v) s = s..i..v end) return s", "1a2b3c"},
        EvalCase{"ForeachiStopsOnResult", "return foreachi({'a', 'b'}, function(i, v) return i end)", "1"},
        EvalCase{"ForeachvarFindsGlobal", "x_unique = 5 return foreachvar(function(n, v) if n == 'x_unique' then return v end end)", "5"},
        EvalCase{"NextvarOfName", "x_unique = 5 return nextvar('print') ~= nil", "1"},
        EvalCase{"ForeachvarRemovingGlobals", "g_1, g_2 = 1, 2 foreachvar(function(n, v) if strsub(n, 1, 2) == 'g_' then setglobal(n, nil) end end) "
                 "return g_1, g_2",
                 "nil|nil"},
        EvalCase{"NextvarCountsGlobals", "n = 0 name = nextvar(nil) while name do n = n + 1 name = nextvar(name) end return n > 90", "1"}),
    RowName());

// In the third argument of call, 'x' makes an error give nil instead of ending the caller, and 'p'
// packs the results in a table with their count in n. The number 12 is read as the string "12",
// which holds neither letter. Without n the argument list ends at the first nil, so {1, 2, nil}
// passes 2 arguments, while n = 5 passes 5. The long lists lie on both sides of a limit: 2000
// arguments get through, and 7000 raise an error that the handler receives as text. For a called
// table the method gets the table first and then 21, which gives 42.
INSTANTIATE_TEST_SUITE_P(
    CallsAndChunks, Builtins,
    ::testing::Values(
        EvalCase{"CallWithArgumentTable", "call(strsub, {'hello', 2, 3})", "el"},
        EvalCase{"CallPackResults", "t = call(strfind, {'abc', '(b)(c)'}, 'p') return t.n, t[1], t[2], t[3], t[4]", "4|2|3|b|c"},
        EvalCase{"CallUsesN", "return call(function(...) return arg.n end, {1, 2, nil; n = 5})", "5"},
        EvalCase{"CallStopsAtNil", "return call(function(...) return arg.n end, {1, 2, nil})", "2"},
        EvalCase{"CallCatchesError", "call(error, {'boom'}, 'x')", "nil"}, EvalCase{"CallWithNumberFlag", "call(strsub, {'abc', 2}, 12)", "bc"},
        // long argument lists: a protected call also catches running out of API slots
        EvalCase{"CallOverflowsApiSlots", "t = {} i = 1 while i <= 7000 do t[i] = i i = i + 1 end "
                 "return call(function(...) return arg.n end, t, 'x', function(m) msg = m end), msg",
                 "nil|Lua2C - C2Lua overflow"},
        EvalCase{"CallWithTwoThousandArguments", "t = {} i = 1 while i <= 2000 do t[i] = i i = i + 1 end "
                 "local a, b = call(function(...) return arg.n, arg[2000] end, t, 'x') "
                 "return a, b, call(function(...) return arg[1999], 'z' end, t, 'xp').n",
                 "2000|2000|2"},
        EvalCase{"CallHandlerRunsOnce", "t = {} i = 1 while i <= 1500 do t[i] = i i = i + 1 end count = 0 "
                 "return call(function(...) error('e') end, t, 'x', function(m) count = count + 1 end), count",
                 "nil|1"},
        EvalCase{"CallTableWithFunctionMethod", "t = settag({}, newtag()) settagmethod(tag(t), 'function', function(self, a) return a * 2 end) "
                 "return call(t, {21})",
                 "42"},
        EvalCase{"DostringReturnsResults", "return dostring('return 1, 2')", "1|2"}, EvalCase{"DostringWithoutResults", "dostring('x = 1')", "userdata: (nil)"},
        EvalCase{"DostringWithChunkName", "return dostring('return 7', 'named')", "7"}, EvalCase{"DostringErrorGivesNothing", "dostring('error(1)')", ""},
        EvalCase{"DofileOfMissingFile", "dofile('/nonexistent/file.lua')", ""}, EvalCase{"AssertOfTrue", "assert(1)", ""},
        EvalCase{"RawSetAndGetTable", "t = {} rawsettable(t, 'a', 1) return rawgettable(t, 'a')", "1"},
        EvalCase{"GlobalsWithOddNames", "setglobal('m v 1', 5), getglobal('m v 1'), rawgetglobal('m v 1')", "5|5|5"},
        EvalCase{"RawSetGlobal", "rawsetglobal('q', 3), q", "3|3"}, EvalCase{"VersionString", "_VERSION", "Lua 3.2"}),
    RowName());

// New tags count down from -9, so the first two rows hold only in a state where no tag has been
// created yet. settagmethod and seterrormethod return the method they replace: in the latter's row
// the second call puts the old method back and therefore returns print. copytagmethods returns its
// first argument, the destination, here -1 for the tag of numbers.
INSTANTIATE_TEST_SUITE_P(
    Tags, Builtins,
    ::testing::Values(
        EvalCase{"NewtagNumber", "newtag()", "-9"}, EvalCase{"NewtagsCountDown", "newtag(), newtag()", "-9|-10"},
        EvalCase{"SettagSetsTag", "tg = newtag() t = settag({}, tg) return tag(t) == tg", "1"},
        EvalCase{"SettagmethodReturnsOld", "tg = newtag() settagmethod(tg, 'index', print) "
                 "return settagmethod(tg, 'index', nil) == print, gettagmethod(tg, 'index')",
                 "1|nil"},
        EvalCase{"CopytagmethodsReturnsDestination", "copytagmethods(tag(1), newtag())", "-1"},
        EvalCase{"CopytagmethodsCopies", "a = newtag() settagmethod(a, 'add', print) b = copytagmethods(newtag(), a) "
                 "return gettagmethod(b, 'add') == print",
                 "1"},
        EvalCase{"SeterrormethodReturnsOld", "old = seterrormethod(print) mine = seterrormethod(old) return mine == print", "1"},
        EvalCase{"CollectgarbageGivesNumber", "type(collectgarbage())", "number|-1"}),
    RowName());

// Holds the chunks that must fail. It is a separate class because its rows carry a message in
// place of a result.
class BuiltinErrors : public LuaLib, public ::testing::WithParamInterface<ErrorCase> {};

// The whole text is compared, with function name and argument number. An empty message stands for
// an error that reports nothing, such as error({}).
TEST_P(BuiltinErrors, Message) { EXPECT_EQ(error_of(GetParam().chunk), GetParam().message); }

// The function name in a message is looked up when the error occurs, by finding a global that
// holds the function. Calling strsub through a local still names it, but once the global is nil
// the name becomes `?'. A function running as a tag method is named after the event.
// settagmethod() complains about argument 3 although all are absent, so that check comes before
// the others. print accepts 40 arguments and refuses the 41st. It also calls whatever the global
// tostring holds, so assigning a number there makes print fail with a second line that names both
// functions.
INSTANTIATE_TEST_SUITE_P(
    Texts, BuiltinErrors,
    ::testing::Values(
        ErrorCase{"TypeWithoutArgument", "type()", "bad argument #1 to function `type' (value expected)"},
        ErrorCase{"TonumberBaseOutOfRange", "tonumber('1', 99)", "bad argument #2 to function `tonumber' (base out of range)"},
        ErrorCase{"TonumberNilBase", "tonumber('1', nil)", "bad argument #2 to function `tonumber' (number expected)"},
        ErrorCase{"SettagBuiltinTag", "settag({}, -3)", "tag -3 was not created by `newtag'"},
        ErrorCase{"SettagZeroTag", "settag({}, 0)", "tag 0 was not created by `newtag'"},
        ErrorCase{"SettagOfNumber", "settag(1, newtag())", "bad argument #1 to function `settag' (table expected)"},
        ErrorCase{"SettagmethodWithoutMethod", "settagmethod(newtag(), 'index')", "bad argument #3 to function `settagmethod' (value expected)"},
        ErrorCase{"SettagmethodWithoutArguments", "settagmethod()", "bad argument #3 to function `settagmethod' (value expected)"},
        ErrorCase{"NextUnknownKey", "next({}, 'nokey')", "bad argument #2 to function `next' (key not found)"},
        ErrorCase{"NextOfNumber", "next(1, nil)", "bad argument #1 to function `next' (table expected)"},
        ErrorCase{"NextvarOfNumber", "nextvar(12)", "bad argument #1 to function `nextvar' (variable name expected)"},
        ErrorCase{"AssertWithoutMessage", "assert(nil)", "assertion failed!  "}, ErrorCase{"AssertWithMessage", "assert(nil, 'bad')", "assertion failed!  bad"},
        ErrorCase{"AssertWithTableMessage", "assert(nil, {})", "bad argument #2 to function `assert' (string expected)"},
        ErrorCase{"ErrorWithString", "error('boom')", "boom"}, ErrorCase{"ErrorWithNumber", "error(12)", "12"}, ErrorCase{"ErrorWithTableIsSilent", "error({})", ""},
        ErrorCase{"ErrorWithoutMessageIsSilent", "error()", ""}, ErrorCase{"ErrorIgnoresSecondArgument", "error('a', 'b')", "a"},
        ErrorCase{"CallWithNumberArguments", "call(print, 1)", "bad argument #2 to function `call' (table expected)"},
        ErrorCase{"CallWithoutArguments", "call()", "bad argument #1 to function `call' (value expected)"},
        ErrorCase{"CallNilFlag", "call(print, {}, nil)", "bad argument #3 to function `call' (string expected)"},
        ErrorCase{"CallOfNumber", "call(1, {})", "call expression not a function"},
        ErrorCase{"CallPassesErrorOn", "call(error, {'inner'}, '')", "inner"},
        ErrorCase{"CallWithNilHandlerIsSilent", "call(error, {'quiet'}, '', nil)", ""},
        ErrorCase{"TinsertWithoutValue", "tinsert({})", "bad argument #2 to function `tinsert' (value expected)"},
        ErrorCase{"SortNilOrder", "sort({}, nil)", "bad argument #2 to function `sort' (function expected)"},
        ErrorCase{"SortInvalidOrder", "sort({1, 2, 3, 4}, function(a, b) return 1 end)", "invalid order function for sorting"},
        ErrorCase{"SortMixedTypes", "sort({1, 'x'})", "unexpected type in comparison"},
        ErrorCase{"SeterrormethodNil", "seterrormethod(nil)", "bad argument #1 to function `seterrormethod' (function expected)"},
        ErrorCase{"RawgettableOfNumber", "rawgettable(1, 2)", "indexed expression not a table in rawgettable"},
        ErrorCase{"RawgettableWithoutKey", "rawgettable({})", "bad argument #2 to function `rawgettable' (value expected)"},
        ErrorCase{"RawgettableNilKey", "rawgettable({}, nil)", "unexpected type to index table"},
        ErrorCase{"RawsettableWithoutValue", "rawsettable({}, 1)", "bad argument #3 to function `rawsettable' (value expected)"},
        ErrorCase{"RawsettableOfNumber", "rawsettable(1, 1, 1)", "indexed expression not a table"},
        ErrorCase{"SetglobalWithoutValue", "setglobal('x')", "bad argument #2 to function `setglobal' (value expected)"},
        ErrorCase{"GetglobalWithoutName", "getglobal()", "bad argument #1 to function `getglobal' (string expected)"},
        ErrorCase{"DostringPrecompiled", "dostring(strchar(27)..'x')", "`dostring' cannot run pre-compiled code"},
        ErrorCase{"DofileOfTable", "dofile({})", "bad argument #1 to function `dofile' (string expected)"},
        ErrorCase{"PrintTooManyArguments", "print(1,2,3,4,5,6,7,8,9,10,1,2,3,4,5,6,7,8,9,20,1,2,3,4,5,6,7,8,9,30,1,2,3,4,5,6,7,8,9,40,41)",
                  "bad argument #41 to function `print' (too many arguments)"},
        ErrorCase{"TostringNotAFunction", "tostring = 1 print(1)", "call expression not a function\nerror in `tostring' called by `print'"},
        ErrorCase{"TostringReturnsTable", "tostring = function() return {} end print(1)", "`tostring' must return a string to `print'"},
        ErrorCase{"GetnOfNumber", "getn(1)", "bad argument #1 to function `getn' (table expected)"},
        ErrorCase{"ForeachNonFunction", "foreach({}, 1)", "bad argument #2 to function `foreach' (function expected)"},
        ErrorCase{"ForeachBodyErrors", "foreach({1}, function() error('in body') end)", "in body"},
        ErrorCase{"CollectgarbageOfString", "collectgarbage('x')", "bad argument #1 to function `collectgarbage' (number expected)"},
        ErrorCase{"StrsubCalledThroughLocal", "local f = strsub f()", "bad argument #1 to function `strsub' (string expected)"},
        ErrorCase{"RenamedFunctionIsQuestionMark", "local f = strsub strsub = nil f()", "bad argument #1 to function `?' (string expected)"},
        ErrorCase{"FunctionTagMethodNamesEvent", "local f = strsub strsub = nil settagmethod(tag(nil), 'function', f) x = nosuchfunction()",
                  "bad argument #1 to function `function' (string expected)"}),
    RowName());

// The errors of an unprotected call are reported once, by the handler given to it.
TEST_F(LuaLib, CallWithHandlerReportsThroughItOnly) {
  // Without 'x' in the flags the error still ends the chunk, hence the 1, but its message goes to
  // h and not to the method that fills errors.
  EXPECT_EQ(1, run("local h = function(m) handled = m end call(error, {'oops'}, '', h)"));
  EXPECT_EQ(errors, "");
  EXPECT_EQ(eval("handled"), "oops");
  // Here h is a global, as the local h of the first chunk is gone. With 'x' the call gives nil and
  // the chunk runs on, so handled can be read in the same return.
  EXPECT_EQ(eval("handled = nil h = function(m) handled = m end return call(error, {'x2'}, 'x', h), handled"),
            "nil|x2");
  EXPECT_EQ(errors, "");
  // the previous method is back afterwards, even if the call assigned another
  EXPECT_EQ(1, run("call(function() _ERRORMESSAGE = nil end, {}, '', print) error('after')"));
  EXPECT_EQ(errors, "after");
}

// The 34 predefined functions and _VERSION; 100 globals with every library.
TEST_F(LuaLib, GlobalsOfAFreshState) {
  // Replaces the fixture's state by a bare one, so that the first count covers what lua_open alone
  // defines.
  lua_close();
  lua_open();
  int count = 0;
  const char *name = nullptr;
  // The block bounds the life of the objects that the walk creates. The walk starts with a null
  // name and ends when lua_nextvar returns null, which also leaves name ready for the second walk.
  lua_beginblock();
  while ((name = lua_nextvar(name)) != nullptr) count++;
  lua_endblock();
  // A new predefined global changes both this number and the total below.
  EXPECT_EQ(count, 35);
  // Opens the libraries in the same state, which adds 65 globals to the 35 already there.
  lua_userinit();
  count = 0;
  lua_beginblock();
  while ((name = lua_nextvar(name)) != nullptr) count++;
  lua_endblock();
  EXPECT_EQ(count, 100);
}

// The built-in error method reports "lua error: " and at most 500 bytes.
TEST_F(LuaLib, BuiltinErrorMethodTruncatesAndUsesAlert) {
  // A fresh state brings back the built-in error method, which the test needs in place of the one
  // that fills errors.
  lua_close();
  lua_open();
  // A lambda without captures converts to the plain function pointer that lua_register takes. It
  // has no access to the test object, so it can append just to a static member.
  lua_register("_ALERT", [] {
    lua_Object m = lua_getparam(1);
    LuaLib::alerts += lua_getstring(m);
  });
  EXPECT_EQ(1, lua_dostring("error('x')"));
  // The prefix and the final newline come from the error method, since the chunk supplied nothing
  // but "x".
  EXPECT_EQ(alerts, "lua error: x\n");
  // The text is appended on each alert, so it has to be emptied before the next expectation.
  alerts.clear();
  // The string grows from 10 bytes to 60 and then to 600, so the method has to cut 100 bytes. The
  // limit applies to the message itself: the prefix and the newline are added on top of the 500.
  EXPECT_EQ(1, lua_dostring("s = 'aaaaaaaaaa' s = s..s..s..s..s..s s = s..s..s..s..s..s..s..s..s..s error(s)"));
  EXPECT_EQ(alerts, "lua error: " + std::string(500, 'a') + "\n");
  alerts.clear();
  // Called directly without an argument, the error method fails in its own argument check, and
  // that error is reported through the same method.
  EXPECT_EQ(1, lua_dostring("_ERRORMESSAGE()"));
  EXPECT_EQ(alerts, "lua error: bad argument #1 to function `_ERRORMESSAGE' (string expected)\n");
  alerts.clear();
  // With _ALERT gone the message has nowhere to go and is dropped, but lua_dostring still returns
  // 1 for the failed chunk.
  EXPECT_EQ(1, lua_dostring("_ALERT = nil error('silent')"));
  EXPECT_EQ(alerts, "");
}

}  // namespace
