// The language: values, operators, statements, functions, constructors, lexer.
#include "core_fixture.h"

namespace {

class Language : public Core, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(Language, Output) { EXPECT_EQ(output_of(GetParam().chunk), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Values, Language,
    ::testing::Values(
        ChunkCase{"EqualityAndNot", "out(1 == 1, 1 == 2, not nil, not 0)", "1\tnil\t1\tnil\n"},
        ChunkCase{"PowerWithoutTagMethodFails", "out(1) out(2^3)", "1\n<error: undefined operation>"},
        ChunkCase{"NumberFormatting", "out(1/3, 0.1 + 0.2, 1e15, 1e16, -(0), -0, 1/-0)",
                  "0.3333333333333333\t0.3\t1000000000000000\t1e+16\t-0\t0\tinf\n"},
        ChunkCase{"LargeIntegersAndNumberConcat", "out(999999999999999, -999999999999999, -1e15, 9007199254740993, -7 .. '', 0 .. '', -(0) .. '', "
                  "12.5 .. '', 100000 * 100000)",
                  "999999999999999\t-999999999999999\t-1000000000000000\t9007199254740992\t-7\t0\t-0\t12.5\t10000000000\n"},
        ChunkCase{"StringsCoerceToNumbers", "out(\"10\" + 1, \" 12 \" * 2, \"0x10\" == 16, \"1\" .. 2)", "11\t24\tnil\t12\n"},
        ChunkCase{"StringOrderAndEscapes", "out('a\\0b' < 'a\\0c', 'ab' < 'abc', 'b' < 'a', \"\\65\\066\", '\\q\\x41')",
                  "1\t1\tnil\tAB\tqx41\n"},
        ChunkCase{"LongStringsNestAndSkipFirstNewline", "out([[a[[b]]c]], [[\nx]] == '\\nx')", "a[[b]]c\t1\n"},
        ChunkCase{"ForBreakTrueAreNames", "for = 1 break = 2 true = 4 out(for, break, true)", "1\t2\t4\n"},
        ChunkCase{"AndOrPrecedence", "out(1 or nil and nil, nil and 1 or 2, 1 or 2 and 3, not 1 == 2, 1 < 2 < 3)",
                  "nil\t2\t3\tnil\t1\n"},
        ChunkCase{"ConcatOfNumbers", "out(1 ..2, 'a' .. 'b' .. 3)", "12\tab3\n"},
        ChunkCase{"NumberLiteralForms", "out(.5, 5., 314.16e-2, 0.31416E1, 1e+2, 3)", "0.5\t5\t3.1416\t3.1416\t100\t3\n"}),
    RowName());

INSTANTIATE_TEST_SUITE_P(
    Statements, Language,
    ::testing::Values(
        ChunkCase{"WhileLoopSums", "i = 0 s = 0 while i < 10 do i = i + 1 s = s + i end out(i, s)", "10\t55\n"},
        ChunkCase{"RepeatBodyLocalShadowsGlobal", "i = 5 repeat local i = 1 i = i + 1 until i out(i)", "5\n"},
        ChunkCase{"ElseifChain", "x = 2 if x == 1 then out(1) elseif x == 2 then out(2) else out(3) end", "2\n"},
        ChunkCase{"IfElseAndEmptyThen", "if nil then out(1) else out('else') end if 1 then end", "else\n"},
        ChunkCase{"AssignmentPadsAndDropsValues", "a, b, c = 1 out(a, b, c) a, b = 1, 2, 3 out(a, b)", "1\tnil\tnil\n1\t2\n"},
        ChunkCase{"AssignmentEvaluatesSubscriptsFirst", "a = {} i = 1 i, a[i] = i + 1, 20 out(i, a[1], a[2])", "2\t20\tnil\n"},
        ChunkCase{"RepeatedTargetsKeepTheFirstValue", "a = {} a[1], a[1] = 1, 2 x, x = 1, 2 out(a[1], x)", "1\t1\n"},
        ChunkCase{"LocalsPadAndBlocksScope", "local a, b = 1 local c out(a, b, c) do local a = 5 out(a) end out(a)", "1\tnil\tnil\n5\n1\n"},
        ChunkCase{"OnlyTheLastCallExpands", "function f() return 1, 2, 3 end a, b, c, d = 9, f() out(a, b, c, d) out(f()) t = {f(), f()} out(t[1], t[2], t[3])",
                  "9\t1\t2\t3\n1\n1\t1\tnil\n"},
        ChunkCase{"ParenthesizedCallKeepsAllResults", "function f() return 1, 2 end a, b = (f()) out(a, b)", "1\t2\n"},
        ChunkCase{"LocalsSwapAndCopy", "local a, b, c = 1, 2, 3 a, b = b, a c = a out(a, b, c) a, b, c = c, a, b out(a, b, c)",
                  "2\t1\t2\n2\t2\t1\n"},
        ChunkCase{"MultipleAssignmentOfArithmetic", "local a, b, c = 1, 2, 3 a, b = a * b + c, a * 10 c = (a + b) * c out(a, b, c)",
                  "5\t10\t45\n"},
        ChunkCase{"AndValueStoredInLocal", "local a, b = 1, nil local c = 0 c = a and b out(c) c = b or a out(c)", "nil\n1\n"},
        ChunkCase{"ReturnInsideDoBlock", "function f() do return 7 end end out(f())", "7\n"},
        ChunkCase{"SemicolonsSeparateStatements", "x = 1; y = 2; out(x, y);", "1\t2\n"}),
    RowName());

// Conditions whose comparison reads a local and a constant, two locals, or a
// value and a constant in place; each order and equality, numbers and other
// types, in while, if and repeat.
INSTANTIATE_TEST_SUITE_P(
    Conditions, Language,
    ::testing::Values(
        ChunkCase{"LocalAndConstant", "local a, r = 3, '' if a < 5 then r = r .. '<' end if a <= 3 then r = r .. '<=' end "
                  "if a > 2 then r = r .. '>' end if a >= 4 then r = r .. '>=' end if a == 3 then r = r .. '==' end "
                  "if a ~= 3 then r = r .. '~=' end out(r)",
                  "<<=>==\n"},
        ChunkCase{"TwoLocals", "local a, b, r = 2, 2, '' if a < b then r = r .. '<' end if a <= b then r = r .. '<=' end "
                  "if a > b then r = r .. '>' end if a >= b then r = r .. '>=' end if a == b then r = r .. '==' end "
                  "if a ~= b then r = r .. '~=' end out(r)",
                  "<=>===\n"},
        ChunkCase{"ValueAndConstant", "x = 4 local r = '' if x + 1 < 5 then r = r .. '<' end if x * 2 <= 8 then r = r .. '<=' end "
                  "if x > 3 then r = r .. '>' end if x - 1 >= 4 then r = r .. '>=' end if x == 4 then r = r .. '==' end "
                  "if x ~= 'x' then r = r .. '~=' end out(r)",
                  "<=>==~=\n"},
        ChunkCase{"NotANumberComparesFalse", "local n, r = 0/0, '' if n == n then r = r .. '==' end if n ~= n then r = r .. '~=' end "
                  "if n < 1 then r = r .. '<' end if n >= 1 then r = r .. '>=' end if n <= n then r = r .. '<=' end out(r)",
                  "~=\n"},
        ChunkCase{"StringOperands", "local s, t, r = 'b', 'c', '' if s < t then r = r .. '<' end if s >= 'b' then r = r .. '>=' end "
                  "if s == 'b' then r = r .. '==' end if t ~= s then r = r .. '~=' end if s .. 'x' > 'bw' then r = r .. '>' end out(r)",
                  "<>===~=>\n"},
        ChunkCase{"NumberAndStringAreUnequal", "local n, r = 1, '' if n == '1' then r = 'eq' else r = 'ne' end out(r)", "ne\n"},
        ChunkCase{"MixedOrderFails", "local s = 'a' if s < 1 then out('no') end", "<error: unexpected type in comparison>"},
        ChunkCase{"MixedOrderOfLocalsFails", "local s, n = 'a', 1 out('before') while n <= s do end", "before\n<error: unexpected type in comparison>"},
        ChunkCase{"WhileWithLocalBound", "local i, n, s = 0, 10, 0 while i < n do i = i + 1 s = s + i end out(i, s)", "10\t55\n"},
        ChunkCase{"RepeatJumpsBack", "local i = 0 repeat i = i + 1 until i >= 5 local j = 0 repeat j = j + 2 until j == i + 1 out(i, j)",
                  "5\t6\n"},
        // comparisons of locals as values, not as conditions
        ChunkCase{"ComparisonValuesOfLocals", "local a, b, s = 1, 2, 'x' out(a < b, a <= 1, a > b, b >= 2, a == 1, s ~= 'x', a == s, s < 'y') "
                  "local r = a > b out(r, 0/0 == 0/0)",
                  "1\t1\tnil\t1\t1\tnil\tnil\t1\nnil\tnil\n"},
        ChunkCase{"ComparisonValueOfMixedLocalsFails", "local a, s = 1, 'x' out(a < s)", "<error: unexpected type in comparison>"},
        // `and' in a condition: its jumps go straight where the test jumps
        ChunkCase{"AndOfComparisonsInWhile", "local i, s = 0, 0 while i < 10 and s < 20 do i = i + 1 s = s + i end out(i, s)",
                  "6\t21\n"},
        ChunkCase{"AndOfValues", "local a, b = 1, nil if a and b then out('no') else out('else') end if a and a then out('both') end "
                  "if b and a then out('no') end while b and 1 do end out('done')",
                  "else\nboth\ndone\n"},
        ChunkCase{"NestedAnds", "local x, y, z, n = 1, 2, 3, nil if x and (y and z) then out(1) end if (x and y) and z then out(2) end "
                  "if x and (y and n) then out('no') end if (x and n) and z then out('no') end if n and (y and z) then out('no') end "
                  "if x and y and z and 1 < 2 then out(3) end",
                  "1\n2\n3\n"},
        ChunkCase{"AndWithOr", "local n = nil if n or (1 and n) then out('no') else out('else') end if 1 and n or 2 then out('or') end "
                  "if (n and 1) or (2 and 3) then out('or2') end local i = 0 while (i < 3 and 1) or nil do i = i + 1 end out(i)",
                  "else\nor\nor2\n3\n"},
        ChunkCase{"AndInRepeat", "local i = 0 repeat i = i + 1 until i > 2 and i > 4 out(i)", "5\n"},
        ChunkCase{"AndValueBeforeACondition", "local y = nil and 1 if y then out('no') else out('nil') end local z = 1 and 2 "
                  "while z and z < 5 do z = z + 1 end out(z)",
                  "nil\n5\n"},
        ChunkCase{"AndComparisonOfStringsFails", "local s = 'a' while s and s < 1 do end", "<error: unexpected type in comparison>"},
        ChunkCase{"ElseifChainOfLocals", "local x, one, two = 2, 1, 2 if x == one then out(1) elseif x == two then out(2) else out(3) end",
                  "2\n"}),
    RowName());

INSTANTIATE_TEST_SUITE_P(
    Functions, Language,
    ::testing::Values(
        ChunkCase{"RecursiveFibonacci", "function fib(n) if n < 2 then return n end return fib(n-1) + fib(n-2) end out(fib(20))", "6765\n"},
        ChunkCase{"UpvaluesOfClosures", "function mk(x) return function(y) return %x + y end end out(mk(5)(10), mk(1)(1))", "15\t2\n"},
        ChunkCase{"UpvalueOfGlobalIsCopiedAtCreation", "g = 10 f = function() return %g end g = 20 out(f())", "10\n"},
        ChunkCase{"UpvalueOfLocalIsCopiedAtCreation", "local x = 3 f = function(y) return %x + y end x = 5 out(f(1))", "4\n"},
        ChunkCase{"UpvalueCopiedWhenClosureIsMade", "g = 10 function mk() return function() return %g end end f = mk() g = 20 out(f())", "10\n"},
        ChunkCase{"ClosuresWithoutUpvaluesAreShared", "function mk() return function() end end out(mk() == mk())", "1\n"},
        ChunkCase{"ClosuresWithUpvaluesAreDistinct", "function mk(x) return function() return %x end end out(mk(1) == mk(1))", "nil\n"},
        ChunkCase{"VarargTableHoldsCount", "function v(...) return arg.n, arg[1], arg[2] end a, b, c = v(4, 5) out(a, b, c) out(v())", "2\t4\t5\n0\n"},
        ChunkCase{"VarargTablesOfEverySizeHoldEachArgumentOnce",
                  "n, ok = 0, 1 "
                  "while n <= 40 do "
                  "  local t, i = {}, 1 "
                  "  while i <= n do t[i] = i * 10 i = i + 1 end "
                  "  local c, s, m = call(function(...) "
                  "    local c, s = 0, 0 local k, v = next(arg, nil) "
                  "    while k do c = c + 1 if k ~= 'n' then s = s + v end k, v = next(arg, k) end "
                  "    return c, s, arg.n end, t) "
                  "  if c ~= n + 1 or s ~= 5 * n * (n + 1) or m ~= n then ok = nil end "
                  "  n = n + 1 "
                  "end out(ok)",
                  "1\n"},
        ChunkCase{"VarargAfterFixedParameter", "function v(a, ...) return a, arg.n end x, y = v(1, 2, 3) out(x, y)", "1\t2\n"},
        ChunkCase{"RepeatedParameterTakesLastArgument", "function f(a, a) return a end out(f(1, 2))", "2\n"},
        ChunkCase{"LocalArgShadowsVarargTable", "function f(...) local arg = 3 return arg end out(f(3, 4))", "3\n"},
        ChunkCase{"MethodsAndDottedFunctions", "t = {v = 10} function t:m(a) return self.v + a end function t.s(a) return a end out(t:m(5), t.s(2))", "15\t2\n"},
        ChunkCase{"CallWithTableOrStringArgument", "function f(t) return t end out(f{7}[1], f'x', f[[y]])", "7\tx\ty\n"},
        ChunkCase{"DeepRecursionOfTwoThousandCalls", "function f(n) if n == 0 then return 0 end return f(n - 1) end out(f(2000))", "0\n"}),
    RowName());

INSTANTIATE_TEST_SUITE_P(
    Constructors, Language,
    ::testing::Values(
        ChunkCase{"ListAndRecordParts", "t = {1, 2, 3; x = 'a', ['y'] = 'b'} out(t[1], t[3], t.x, t.y, t.n)", "1\t3\ta\tb\tnil\n"},
        ChunkCase{"RecordAfterListOverridesFirstDuplicateWins", "t = {'b'; [1] = 'a'} u = {[1] = 1, [1] = 2} out(t[1], u[1])", "a\t1\n"},
        ChunkCase{"TrailingSeparatorsAndEmptyParts", "t = {type = 'list'; 'a', 'b',} out(t.type, t[2]) u = {;} v = {'x',}", "list\tb\n"},
        ChunkCase{"CallsInsideConstructorGiveOneValue", "function f() return 1, 2 end t = {f(), f(),; n = 2,} out(t[1], t[2], t[3], t.n)", "1\t1\tnil\t2\n"},
        // the parts are stored in the order written: a list part after a record part overrides it
        ChunkCase{"ListAfterRecordOverrides", "t = {[1] = 'a', [2] = 'b'; 'x'} out(t[1], t[2])", "x\tb\n"},
        ChunkCase{"SeventyListItemsAfterRecordFields", "s = '1' i = 2 while i <= 70 do s = s .. ',' .. i i = i + 1 end\n"
                  "t = dostring('return {[1] = \"r\", [70] = \"s\", n = 3; ' .. s .. '}') out(t[1], t[2], t[69], t[70], t.n)",
                  "1\t2\t69\t70\t3\n"},
        // record fields in batches of 32, each batch stored last first: the
        // second batch (fields 33 to 40) comes later and its first field wins
        ChunkCase{"FortyDuplicateFieldsLastBatchWins", "t = {[1]=1,[1]=2,[1]=3,[1]=4,[1]=5,[1]=6,[1]=7,[1]=8,[1]=9,[1]=10,[1]=11,[1]=12,[1]=13,[1]=14,[1]=15,[1]=16,[1]=17,[1]=18,[1]=19,[1]=20,[1]=21,[1]=22,[1]=23,[1]=24,[1]=25,[1]=26,[1]=27,[1]=28,[1]=29,[1]=30,[1]=31,[1]=32,[1]=33,[1]=34,[1]=35,[1]=36,[1]=37,[1]=38,[1]=39,[1]=40} out(t[1])", "33\n"},
        ChunkCase{"SeventyDuplicateFieldsThenListItem", "t = {[1]=1,[1]=2,[1]=3,[1]=4,[1]=5,[1]=6,[1]=7,[1]=8,[1]=9,[1]=10,[1]=11,[1]=12,[1]=13,[1]=14,[1]=15,[1]=16,[1]=17,[1]=18,[1]=19,[1]=20,[1]=21,[1]=22,[1]=23,[1]=24,[1]=25,[1]=26,[1]=27,[1]=28,[1]=29,[1]=30,[1]=31,[1]=32,[1]=33,[1]=34,[1]=35,[1]=36,[1]=37,[1]=38,[1]=39,[1]=40,[1]=41,[1]=42,[1]=43,[1]=44,[1]=45,[1]=46,[1]=47,[1]=48,[1]=49,[1]=50,[1]=51,[1]=52,[1]=53,[1]=54,[1]=55,[1]=56,[1]=57,[1]=58,[1]=59,[1]=60,[1]=61,[1]=62,[1]=63,[1]=64,[1]=65,[1]=66,[1]=67,[1]=68,[1]=69,[1]=70; 'a'} out(t[1])", "a\n"},
        ChunkCase{"FortyScatteredKeysTraversalOrder", "t = {[7]=1,[14]=1,[21]=1,[28]=1,[35]=1,[42]=1,[49]=1,[56]=1,[63]=1,[70]=1,[77]=1,[84]=1,[91]=1,[98]=1,[105]=1,[112]=1,[119]=1,[126]=1,[133]=1,[140]=1,[147]=1,[154]=1,[161]=1,[168]=1,[175]=1,[182]=1,[189]=1,[196]=1,[203]=1,[210]=1,[217]=1,[224]=1,[231]=1,[238]=1,[245]=1,[252]=1,[259]=1,[266]=1,[273]=1,[280]=1} s = '' k = next(t, nil) while k do s = s .. k .. ' ' k = next(t, k) end out(s)",
                  "98 196 7 105 203 14 112 210 21 119 217 28 126 224 35 133 231 42 140 238 49 147 245 56 154 252 63 161 259 70 168 266 77 175 273 84 182 280 91 189 \n"},
        ChunkCase{"NilKeyInBigConstructorFails", "t = {[1]=1,[1]=2,[1]=3,[1]=4,[1]=5,[1]=6,[1]=7,[1]=8,[1]=9,[1]=10,[1]=11,[1]=12,[1]=13,[1]=14,[1]=15,[1]=16,[1]=17,[1]=18,[1]=19,[1]=20,[1]=21,[1]=22,[1]=23,[1]=24,[1]=25,[1]=26,[1]=27,[1]=28,[1]=29,[1]=30,[1]=31,[1]=32,[1]=33, [nil] = 2}", "<error: unexpected type to index table>"}),
    RowName());

INSTANTIATE_TEST_SUITE_P(
    Traversal, Language,
    ::testing::Values(
        ChunkCase{"ConstructorKeysTraverseInReverse", "t = {[10]=1,[20]=1,[30]=1} k = next(t, nil) while k do out(k) k = next(t, k) end", "30\n20\n10\n"},
        ChunkCase{"AssignedKeysTraverseInOrder", "t = {} t[10]=1 t[20]=1 t[30]=1 k = next(t, nil) while k do out(k) k = next(t, k) end", "10\n20\n30\n"},
        ChunkCase{"MultiplesOfSevenHashOrder", "t = {} i = 7 while i <= 70 do t[i] = 1 i = i + 7 end s = '' k = next(t, nil) while k do s = s .. k .. ' ' k = next(t, k) end out(s)",
                  "70 49 28 7 56 35 14 63 42 21 \n"},
        ChunkCase{"LargeAndSmallKeys", "t = {} t[100] = 1 t[3] = 1 k = next(t, nil) while k do out(k) k = next(t, k) end", "100\n3\n"},
        ChunkCase{"NegativeKeys", "t = {} t[-1] = 1 t[-2] = 1 t[-11] = 1 k = next(t, nil) while k do out(k) k = next(t, k) end", "-1\n-2\n-11\n"}),
    RowName());

INSTANTIATE_TEST_SUITE_P(
    Directives, Language,
    ::testing::Values(
        ChunkCase{"IfNilTakesElse", "$if nil\nout('no')\n$else\nout('yes')\n$end\n", "yes\n"},
        ChunkCase{"IfnotAndIf", "$ifnot nil\nout(1)\n$end\n$if 1\nout(2)\n$end", "1\n2\n"},
        ChunkCase{"SkippedBlockIgnoresGarbageAndEndinput", "$if undefinedglobal\n garbage ( ( (\n$if 1\nmore garbage\n$end\n$endinput\n$end\nout('after')", "after\n"},
        ChunkCase{"EndinputStopsTheChunk", "out(1)\n$endinput\nout(2)", "1\n"},
        ChunkCase{"PragmaLineInsideLongStringIsDropped", "x = [[a\n$debug\nb]] out(x)", "a\nb\n"},
        ChunkCase{"ShebangLineIsSkipped", "#!/usr/bin/lua32\nout('ok')", "ok\n"}),
    RowName());

}  // namespace
