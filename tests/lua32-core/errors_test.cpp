// Error messages of the lexer, the parser and the virtual machine, and the
// way errors are reported and caught.
#include "core_fixture.h"

namespace {

// Core already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Messages : public Core, public ::testing::WithParamInterface<ChunkCase> {};

// Compares the whole message, including the token, line and chunk name where there are any. A
// chunk that runs without failing gives "<no error>" and so fails its row too.
TEST_P(Messages, Text) { EXPECT_EQ(error_of(GetParam().chunk), GetParam().expected); }

// These chunks compile and fail while running, and their messages carry no position. The ^
// operator has no meaning of its own and the fixture sets no tag method for it. Ordering does not
// convert '2' to a number. A call in a return statement still uses stack, so f calling itself that
// way overflows; the row with locals does the same with larger frames.
INSTANTIATE_TEST_SUITE_P(
    Runtime, Messages,
    ::testing::Values(
        ChunkCase{"ArithmeticOnTable", "x = {} + 1", "unexpected type in arithmetic operation"},
        ChunkCase{"NegationOfTable", "x = -{}", "unexpected type in arithmetic operation"},
        ChunkCase{"PowerIsUndefined", "x = 2 ^ 2", "undefined operation"},
        ChunkCase{"CompareNumberWithString", "x = 1 < '2'", "unexpected type in comparison"},
        ChunkCase{"ConcatTable", "x = {} .. 'a'", "unexpected type for concatenation"},
        ChunkCase{"CallUndefinedFunction", "undefinedfunction()", "call expression not a function"},
        ChunkCase{"IndexNumber", "x = 1 y = x.field", "indexed expression not a table"},
        ChunkCase{"AssignFieldOfNumber", "x = 1 x.field = 2", "indexed expression not a table"},
        ChunkCase{"StoreNilKey", "t = {} t[nil] = 1", "unexpected type to index table"},
        ChunkCase{"ReadNilKey", "t = {} x = t[nil]", "unexpected type to index table"},
        ChunkCase{"NilKeyInConstructor", "t = {[nil] = 1}", "unexpected type to index table"},
        ChunkCase{"InfiniteRecursion", "function f() return f() end f()", "stack size overflow"},
        ChunkCase{"InfiniteRecursionWithLocals", "function f(a, b, c) local x, y, z = 1, 2, 3 return f(a, b, c) + 1 end f()", "stack size overflow"}),
    RowName());

// The token is shown as far as it was read: an unfinished string from its opening quote, and \255
// already turned into its byte when \256 is refused. A control character is shown by its code,
// 0x0C for a form feed. A chunk of several lines is named by its first line and three dots, as in
// `$if 2...'.
INSTANTIATE_TEST_SUITE_P(
    Lexer, Messages,
    ::testing::Values(
        ChunkCase{"LetterInExponent", "x = 1ea", "invalid numeric format;\n  last token read: `1ea' at line 1 in string `x = 1ea'"},
        ChunkCase{"ExponentWithoutDigits", "x = 1e+", "invalid numeric format;\n  last token read: `1e+' at line 1 in string `x = 1e+'"},
        ChunkCase{"NumberFollowedByConcat", "x = 1..2", "ambiguous syntax (decimal point x string concatenation);\n"
                              "  last token read: `1..' at line 1 in string `x = 1..2'"},
        ChunkCase{"UnfinishedString", "x = 'abc", "unfinished string;\n  last token read: `'abc' at line 1 in string `x = 'abc'"},
        ChunkCase{"UnfinishedLongString", "x = [[abc", "unfinished long string;\n  last token read: `[[abc' at line 1 in string `x = [[abc'"},
        ChunkCase{"EscapeAbove255", "x = \"\\255\\256\"", "escape sequence too large;\n  last token read: `\"\xff' at line 1 in string `x = \"\\255\\256\"'"},
        ChunkCase{"ControlCharacter", "x = \f", "invalid control char;\n  last token read: `0x0C' at line 1 in string `x = \f'"},
        ChunkCase{"UnknownPragma", "$foo", "unknown pragma;\n  last token read: `foo' at line 1 in string `$foo'"},
        ChunkCase{"InvalidIfCondition", "$if 2\n$end", "invalid $if condition;\n  last token read: `2' at line 1 in string `$if 2...'"},
        ChunkCase{"DebugPragmaWithArgument", "$debug x", "invalid pragma format;\n  last token read: `x' at line 1 in string `$debug x'"},
        ChunkCase{"InputEndsInsideIf", "$if 1\nx = 1", "input ends inside a $if;\n  last token read: `<eof>' at line 2 in string `$if 1...'"},
        ChunkCase{"UnmatchedElse", "$else", "unmatched $else;\n  last token read: `else' at line 1 in string `$else'"},
        ChunkCase{"UnmatchedEnd", "$end", "unmatched $end;\n  last token read: `end' at line 1 in string `$end'"}),
    RowName());

INSTANTIATE_TEST_SUITE_P(
    Parser, Messages,
    ::testing::Values(
        ChunkCase{"MissingExpression", "x = = 1", "<expression> expected;\n  last token read: `=' at line 1 in string `x = = 1'"},
        ChunkCase{"BreakIsAName", "while 1 do break end", "`=' expected;\n  last token read: `end' at line 1 in string `while 1 do break end'"},
        ChunkCase{"AssignToMethodCall", "x.y:z = 1", "function arguments expected;\n  last token read: `=' at line 1 in string `x.y:z = 1'"},
        ChunkCase{"NumberAsStatement", "1 = 2", "unexpected token;\n  last token read: `1' at line 1 in string `1 = 2'"},
        ChunkCase{"LocalFunction", "local function f() end", "`NAME' expected;\n  last token read: `function' at line 1 in string `local function f() end'"},
        ChunkCase{"ForIsAName", "for i=1,2 do end", "`=' expected;\n  last token read: `i' at line 1 in string `for i=1,2 do end'"},
        ChunkCase{"DoubleSemicolon", "x = 1;;", "<eof> expected;\n  last token read: `;' at line 1 in string `x = 1;;'"},
        ChunkCase{"StatementAfterReturn", "return 1 x = 2", "<eof> expected;\n  last token read: `x' at line 1 in string `return 1 x = 2'"},
        ChunkCase{"UpvalueInMain", "%x = 1", "cannot access upvalue in main;\n  last token read: `x' at line 1 in string `%x = 1'"},
        ChunkCase{"UpvalueOfOwnLocal", "function f() local x return %x end", "cannot access an upvalue in current scope;\n"
                  "  last token read: `x' at line 1 in string `function f() local x return %x end'"},
        ChunkCase{"OuterLocalWithoutPercent", "local x function f() return x end", "cannot access a variable in outer scope;\n"
                  "  last token read: `x' at line 1 in string `local x function f() return x end'"},
        ChunkCase{"NestedFunctionStatement", "function f() function g() end end", "`end' expected;\n"
                  "  last token read: `function' at line 1 in string `function f() function g() end end'"},
        ChunkCase{"RecordFieldInListPart", "t = {1, x = 2}", "ill-formed expression;\n  last token read: `=' at line 1 in string `t = {1, x = 2}'"},
        ChunkCase{"ListItemInRecordPart", "t = {x = 1, 2}", "NAME or `[' expected;\n  last token read: `2' at line 1 in string `t = {x = 1, 2}'"},
        ChunkCase{"TwoListParts", "t = {1;2}", "invalid constructor syntax;\n  last token read: `2' at line 1 in string `t = {1;2}'"},
        ChunkCase{"MissingCommaInList", "t = {1 2}", "ill-formed expression;\n  last token read: `2' at line 1 in string `t = {1 2}'"},
        ChunkCase{"MissingCommaAfterName", "t = {a 1}", "`}' expected;\n  last token read: `1' at line 1 in string `t = {a 1}'"},
        // outside constructors a token that cannot follow an expression is left to the enclosing rule
        ChunkCase{"TwoDecimalPoints", "x = 1.2.3", "unexpected token;\n  last token read: `.3' at line 1 in string `x = 1.2.3'"},
        ChunkCase{"IndexingAConstructor", "x = {1}[1]", "unexpected token;\n  last token read: `[' at line 1 in string `x = {1}[1]'"},
        ChunkCase{"IndexingAString", "x = \"abc\".len", "unexpected token;\n  last token read: `.' at line 1 in string `x = \"abc\".len'"},
        ChunkCase{"DollarAfterStatement", "x = 1 $", "unexpected token;\n  last token read: `$' at line 1 in string `x = 1 $'"},
        ChunkCase{"PercentIsNotModulo", "out(5 % 2)", "`)' expected;\n  last token read: `%' at line 1 in string `out(5 % 2)'"},
        ChunkCase{"MissingThen", "if x 1 then end", "`then' expected;\n  last token read: `1' at line 1 in string `if x 1 then end'"},
        ChunkCase{"MissingCommaInRecord", "t = {x = 1 2}", "ill-formed expression;\n  last token read: `2' at line 1 in string `t = {x = 1 2}'"},
        ChunkCase{"MissingBracketInKey", "t = {[1 2] = 1}", "`]' expected;\n  last token read: `2' at line 1 in string `t = {[1 2] = 1}'"},
        ChunkCase{"UnclosedIf", "if x then\nx = 1\n", "`end' expected (to close `if' at line 1);\n"
                  "  last token read: `<eof>' at line 3 in string `if x then...'"},
        ChunkCase{"UnclosedCall", "f(\n1\n", "`)' expected (to close `(' at line 1);\n  last token read: `<eof>' at line 3 in string `f(...'"},
        ChunkCase{"UnclosedParenthesis", "x = (1", "`)' expected;\n  last token read: `<eof>' at line 1 in string `x = (1'"},
        ChunkCase{"TwoDotsInFunctionName", "function a.b.c() end", "`(' expected;\n  last token read: `.' at line 1 in string `function a.b.c() end'"},
        ChunkCase{"NumberAsParameter", "function f(1) end", "NAME or `...' expected;\n  last token read: `1' at line 1 in string `function f(1) end'"}),
    RowName());

// A chunk run from a string is named by its own text. Text that starts with a parenthesis is
// reported as C code, and an empty first line leaves only the dots.
TEST_F(Core, ChunkIdsFollowTheSourceKind) {
  EXPECT_EQ(error_of("(x) = 1"), "unexpected token;\n  last token read: `(' at line 1 in (C code)");
  EXPECT_EQ(error_of("\nx = = 1"), "<expression> expected;\n  last token read: `=' at line 2 in string `...'");
  // This text has 80 characters, 10 of code and 70 of padding, which is too long for a name; it is
  // cut to 67 and three dots are added, 70 in all.
  std::string longtext = "x = = 1 --" + std::string(70, 'a');
  EXPECT_EQ(error_of(longtext), "<expression> expected;\n  last token read: `=' at line 1 in string `" +
                                    longtext.substr(0, 67) + "...'");
  errors.clear();
  // lua_dobuffer is called directly here and not through run, so the test opens its own block for
  // the handles.
  lua_beginblock();
  // The name is given by the caller: a plain one is reported as a string, and one that starts with
  // @ as a file, without the @.
  EXPECT_EQ(lua_dobuffer("x = = 1", 7, "mybuffer"), 1);
  EXPECT_EQ(errors, "<expression> expected;\n  last token read: `=' at line 1 in string `mybuffer'");
  errors.clear();
  EXPECT_EQ(lua_dobuffer("x = = 1", 7, "@script.lua"), 1);
  EXPECT_EQ(errors, "<expression> expected;\n  last token read: `=' at line 1 in file `script.lua'");
  lua_endblock();
}

// Each list goes just past its limit: a0 to a200 are 201 locals, p0 to p100 are 101 parameters, u0
// to u32 are 33 upvalues, and v0 to v100 are 101 variables. Only part of the message is searched
// for, since the token and the chunk name follow it.
TEST_F(Core, CompilerLimits) {
  std::string locals = "local a0";
  for (int i = 1; i < 201; i++) locals += ", a" + std::to_string(i);
  EXPECT_NE(error_of(locals).find("too many local variables (limit=200)"), std::string::npos);
  std::string params = "function f(p0";
  for (int i = 1; i < 101; i++) params += ", p" + std::to_string(i);
  EXPECT_NE(error_of(params + ") end").find("too many parameters (limit=100)"), std::string::npos);
  std::string ups = "function f() return %u0";
  for (int i = 1; i < 33; i++) ups += " + %u" + std::to_string(i);
  EXPECT_NE(error_of(ups + " end").find("too many upvalues (limit=32)"), std::string::npos);
  std::string vars = "v0";
  for (int i = 1; i < 101; i++) vars += ", v" + std::to_string(i);
  EXPECT_NE(error_of(vars + " = 1").find("too many variables in a multiple assignment (limit=100)"),
            std::string::npos);
  // A call with 300 arguments has no limit with a name of its own and ends in the general
  // complexity error.
  std::string args = "f(1";
  for (int i = 1; i < 300; i++) args += ", 1";
  EXPECT_NE(error_of(args + ")").find("function/expression too complex"), std::string::npos);
  // The parentheses are never closed, but the nesting is refused before the parser reaches the end
  // of the input.
  std::string nested(5000, '(');
  EXPECT_NE(error_of("x = " + nested).find("function/expression too complex"), std::string::npos);
}

// Counterpart of the limits above: a constructor may hold far more items than a call may have
// arguments. The comma after the last item is accepted.
TEST_F(Core, HugeConstructorsAndStringsWork) {
  std::string list = "t = {";
  for (int i = 1; i <= 5000; i++) list += std::to_string(i) + ",";
  list += "} out(t[1], t[64], t[65], t[5000])";
  EXPECT_EQ(output_of(list), "1\t64\t65\t5000\n");
  // Every field brings a name and a number of its own, so the chunk needs many hundreds of
  // different constants.
  std::string rec = "t = {";
  for (int i = 1; i <= 500; i++) rec += "k" + std::to_string(i) + " = " + std::to_string(i) + ",";
  rec += "} out(t.k1, t.k500)";
  EXPECT_EQ(output_of(rec), "1\t500\n");
  // Sixteen doublings make a string of 65536 characters; joining it with an empty string must give
  // an equal value.
  EXPECT_EQ(output_of("s = 'x' i = 0 while i < 16 do s = s .. s i = i + 1 end out(s == s .. '')"), "1\n");
}

// The error method runs at the point of the error, once, and not again for
// errors raised while it runs.
TEST_F(Core, ErrorMethodIsCalledOnceAndNotReentered) {
  // Only defines the handler and writes nothing, so the output checked at the end comes from the
  // failing chunk alone.
  EXPECT_EQ(run("function h(m) out('handler', m) error('inside') end seterr = 1"), 0);
  // lua_seterrormethod takes the new method from the values pushed.
  lua_pushobject(lua_getglobal("h"));
  lua_seterrormethod();
  EXPECT_EQ(run("x = {} + 1"), 1);
  // One line proves one call: had the error 'inside' called the handler again, a second line would
  // follow.
  EXPECT_EQ(output, "handler\tunexpected type in arithmetic operation\n");
}

// The recorder would write "(non-string)" for nil or a table, so an empty string shows that the
// error method was not called at all. The status is still 1.
TEST_F(Core, ErrorWithoutMessageIsSilent) {
  EXPECT_EQ(run("error()"), 1);
  EXPECT_EQ(run("error({})"), 1);
  EXPECT_EQ(errors, "");
  // A number is accepted as a message and arrives as the string "12".
  EXPECT_EQ(run("error(12)"), 1);
  EXPECT_EQ(errors, "12");
}

// Setting nil turns reporting off but not failure: the chunk still returns 1. The recorder comes
// back as a handle, which is why one block spans the whole exchange; the blocks that run opens and
// closes inside it do not release that handle.
TEST_F(Core, SetErrorMethodReturnsThePreviousOne) {
  lua_beginblock();
  lua_pushnil();
  lua_Object old = lua_seterrormethod();
  EXPECT_TRUE(lua_iscfunction(old));
  EXPECT_EQ(run("x = {} + 1"), 1);
  EXPECT_EQ(errors, "");
  // Must be done before the block ends, while old still names the recorder.
  lua_pushobject(old);
  lua_seterrormethod();
  lua_endblock();
  EXPECT_EQ(error_of("x = {} + 1"), "unexpected type in arithmetic operation");
}

// Status 2 means that the file could not be opened, as distinct from 1 for a chunk that failed.
// Neither this nor calling no object reaches the error method.
TEST_F(Core, DofileStatus) {
  EXPECT_EQ(lua_dofile("/nonexistent/file.lua"), 2);
  EXPECT_EQ(errors, "");
  EXPECT_EQ(lua_callfunction(LUA_NOOBJECT), 1);
  EXPECT_EQ(errors, "");
}

// A chunk that starts with the escape byte counts as precompiled. The C++ escape \x1b ends before
// the L, which is not a hexadecimal digit, so the buffer is 4 bytes long.
TEST_F(Core, PrecompiledChunksAreRefused) {
  EXPECT_EQ(run("\x1bLua"), 1);
  EXPECT_EQ(errors, "`dostring' cannot run pre-compiled code");
  // The first message also contains "pre-compiled"; without this the last check would pass
  // whatever lua_dobuffer reported.
  errors.clear();
  EXPECT_EQ(lua_dobuffer("\x1bLua", 4, "@bin.out"), 1);
  EXPECT_NE(errors.find("pre-compiled"), std::string::npos);
}

}  // namespace
