// Tag methods: every event, its arguments and its fallback rules.
#include "core_fixture.h"

namespace {

void stm_function() {   // stm(tag, event, f): sets a method, returns the old one
  lua_Object tag = lua_getparam(1);
  lua_Object event = lua_getparam(2);
  // The new method is pushed first because lua_settagmethod takes it from the top of the stack;
  // passing nil removes a method, as stm(T, 'add', nil) does.
  lua_pushobject(lua_getparam(3));
  lua_pushobject(lua_settagmethod(static_cast<int>(lua_getnumber(tag)), lua_getstring(event)));
}

void ntag_function() { lua_pushnumber(lua_newtag()); }

void stag_function() {   // stag(v, tag): returns v with the new tag
  lua_Object v = lua_getparam(1);
  // lua_settag pops the value it tags, so v is pushed once for the tagging and once more as the
  // result. The tag belongs to the table itself, not to this reference to it.
  lua_pushobject(v);
  lua_settag(static_cast<int>(lua_getnumber(lua_getparam(2))));
  lua_pushobject(v);
}

// Expected outputs spell these tags out: -1 is a number, -2 a string, -3 a plain table and -6 nil.
void tag_function() { lua_pushnumber(lua_tag(lua_getparam(1))); }

class TagMethods : public Core, public ::testing::WithParamInterface<ChunkCase> {
 protected:
  void SetUp() override {
    // The base set-up comes first, since lua_register needs an open state.
    Core::SetUp();
    lua_register("stm", stm_function);
    lua_register("ntag", ntag_function);
    lua_register("stag", stag_function);
    lua_register("tagof", tag_function);
    // The expectations rely on T being the first tag created, -7, and on the next one being -8.
    // Another ntag() call before this line would shift both.
    run("T = ntag() t = stag({}, T)");
  }
};

// Operands are evaluated before out is called, so anything a method prints comes ahead of the
// result it returns.
TEST_P(TagMethods, Event) { EXPECT_EQ(output_of(GetParam().chunk), GetParam().expected); }

// The right operand is coerced before the left one is examined, and the method sees the outcome: t
// - '10' hands it the number 10 (tag -1), while '10' * t stops at the table and hands over the
// string (tag -2). Unary minus passes nil as second operand, hence -6unm. Methods of tag 0 serve
// operands that have none of their own, such as {} + 1. LocalMixedArithmetic runs left to right: 6
// / 3 * 2 - 6 + 3 = 1.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, TagMethods,
    ::testing::Values(
        ChunkCase{"AddGetsEventName", "stm(T, 'add', function(a, b, e) return e end) out(t + 1, 1 + t, t + t)", "add\tadd\tadd\n"},
        ChunkCase{"SubWithStringOperand", "stm(T, 'sub', function(a, b, e) return b end) out(t - '10', tagof(t - '10'))", "10\t-1\n"},
        ChunkCase{"MulOfStringAndTable", "stm(T, 'mul', function(a, b, e) return a end) out(tagof('10' * t))", "-2\n"},
        ChunkCase{"DivEvent", "stm(T, 'div', function(a, b, e) return e end) out(t / 2)", "div\n"},
        ChunkCase{"UnmSecondOperandIsNil", "stm(T, 'unm', function(a, b, e) return tagof(b) .. e end) out(-t, -'2')", "-6unm\t-2\n"},
        ChunkCase{"PowMethodOfNumbers", "stm(tagof(1), 'pow', function(a, b, e) return a * b end) out(2 ^ 5, tagof('2' ^ 3))",
                  "10\t-1\n"},
        ChunkCase{"PowOnTaggedTable", "stm(T, 'pow', function(a, b, e) return e end) out(t ^ 2, 2 ^ t)", "pow\tpow\n"},
        ChunkCase{"DefaultTagMethodCatchesPlainOperands", "stm(0, 'add', function(a, b, e) return 'fallback' end) out({} + 1, nil + nil)", "fallback\tfallback\n"},
        ChunkCase{"AddWithoutMethodFails", "out(t + 1)", "<error: unexpected type in arithmetic operation>"},
        // a local as the right operand is read in place, with the same fallbacks
        ChunkCase{"LocalRightOperandUsesMethod", "stm(T, 'add', function(a, b, e) return e end) local l, n = t, 2 out(n + l, l + n)", "add\tadd\n"},
        ChunkCase{"LocalOperandsWithStringSub", "stm(T, 'sub', function(a, b, e) return b end) local l, s = t, '10' out(tagof(1 - l), 5 - s, tagof(5 - s))",
                  "-7\t-5\t-1\n"},
        ChunkCase{"LocalMixedArithmetic", "local a, b, c = 6, '3', 2 out(a / b * c - a + b)", "1\n"},
        ChunkCase{"LocalTableOperandFails", "local l = {} out(1 * l)", "<error: unexpected type in arithmetic operation>"},
        // a local as the left operand, with a constant or a local on the right, pushes its result
        ChunkCase{"LocalLeftOperandUsesMethod",
                  "stm(T, 'mul', function(a, b, e) return tagof(a) .. e .. tagof(b) end) local l, n = t, 2 out(l * 3, l * n, n * l, l * l)",
                  "-7mul-1\t-7mul-1\t-1mul-7\t-7mul-7\n"},
        ChunkCase{"LocalLeftOperandCoercesStrings", "local s, n = '10', 4 out(s + 1, s - n, s * s, n / '2', tagof(s / 5))",
                  "11\t6\t100\t2\t-1\n"},
        ChunkCase{"LocalLeftTableWithConstantFails", "local l = {} out(l - 1)", "<error: unexpected type in arithmetic operation>"},
        // arithmetic stored straight into a local, with methods and coercion
        ChunkCase{"ArithmeticStoredIntoLocals",
                  "stm(T, 'add', function(a, b, e) return e end) stm(T, 'sub', function(a, b, e) return tagof(b) end) "
                  "stm(T, 'div', function(a, b, e) return b end) local x, l, s = 0, t, '6' "
                  "x = 1 + t out(x) x = 2 - l out(x) x = t / 4 out(x) x = s / '2' out(x) x = '3' * s out(x) x = 1 - s out(x)",
                  "add\n-7\n4\n3\n18\n-5\n"},
        ChunkCase{"ArithmeticStoredIntoLocalFails", "local x, l = 0, {} x = 5 * l", "<error: unexpected type in arithmetic operation>"},
        ChunkCase{"LocalPlusConstantIntoAnotherLocal", "local i, j = 1, 5 j = i + 1 i = i + 1 i = i + 0.5 out(i, j)", "2.5\t2\n"}),
    RowName());

// Each operator looks up its own event and operands are not swapped, so t > 1 fails when just 'lt'
// is set. The method's result is used as it is: '-7lt1' comes out unchanged, and no result counts
// as nil, or false. In the long row 'no' is therefore not printed, because the 'ge' method returns
// nothing, and the repeat loop ends after one pass with n = 1, because 'lt' returns 1.
INSTANTIATE_TEST_SUITE_P(
    Order, TagMethods,
    ::testing::Values(
        ChunkCase{"LtEvent", "stm(T, 'lt', function(a, b, e) out(e) return 1 end) out(t < 1)", "lt\n1\n"},
        ChunkCase{"GtEventReturningNil", "stm(T, 'gt', function(a, b, e) out(e) end) out(t > 1)", "gt\nnil\n"},
        ChunkCase{"LeEvent", "stm(T, 'le', function(a, b, e) out(e) return 1 end) out(1 <= t)", "le\n1\n"},
        ChunkCase{"GeEvent", "stm(T, 'ge', function(a, b, e) out(e) return 1 end) out(t >= t)", "ge\n1\n"},
        ChunkCase{"GtDoesNotUseLt", "stm(T, 'lt', function(a, b, e) return 1 end) out(t > 1)", "<error: unexpected type in comparison>"},
        ChunkCase{"LtMethodDrivesIfJump", "stm(T, 'lt', function() return 1 end) if t < t then out('jumped') end", "jumped\n"},
        ChunkCase{"OrderMethodResultOfLocalsAsIs", "stm(T, 'lt', function(a, b, e) return tagof(a) .. e .. b end) local l, n = t, 3 "
                  "out(l < 1, l < n)",
                  "-7lt1\t-7lt3\n"},
        // operands read in place by the comparison reach the method as they are
        ChunkCase{"OrderMethodsOfLocalsAndConstants",
                  "stm(T, 'lt', function(a, b, e) out(e, tagof(a), b) return 1 end) "
                  "stm(T, 'ge', function(a, b, e) out(e, a, tagof(b)) end) local l, n = t, 0 "
                  "if l < 1 then out('lk') end if l < n then out('ll') end if t < 2 then out('tk') end "
                  "if 5 >= l then out('no') end repeat n = n + 1 until l < n out(n)",
                  "lt\t-7\t1\nlk\nlt\t-7\t0\nll\nlt\t-7\t2\ntk\nge\t5\t-7\nlt\t-7\t1\n1\n"}),
    RowName());

// Here the left operand is converted first, the reverse of arithmetic. In 1 .. t the 1 has already
// become a string (-2) when the method runs; in t .. 2 the table stops the conversion, so 2 is
// still a number (-1).
INSTANTIATE_TEST_SUITE_P(
    Concat, TagMethods,
    ::testing::Values(
        ChunkCase{"ConcatEvent", "stm(T, 'concat', function(a, b, e) return tagof(a) .. ' ' .. tagof(b) end) out(1 .. t, t .. 2)",
                  "-2 -7\t-7 -1\n"},
        ChunkCase{"ConcatWithoutMethodFails", "out(t .. 'x')", "<error: unexpected type for concatenation>"}),
    RowName());

// An 'index' method runs just for absent keys, so x.a stays 1 while x.foo gives foo!. A 'gettable'
// method replaces the read even where a value is stored: t.a holds 5 yet reads as a. A 'settable'
// method replaces the store, and multiple assignment stores from right to left, hence c, b, a. The
// global rawvalue is simply unset, which prints nil. With t:method() the read yields the string
// 'method', which cannot be called.
INSTANTIATE_TEST_SUITE_P(
    Indexing, TagMethods,
    ::testing::Values(
        ChunkCase{"IndexEventForMissingFields", "stm(tagof({}), 'index', function(t, k) return k .. '!' end) x = {a = 1} out(x.foo, x.a, x[2])",
                  "foo!\t1\t2!\n"},
        ChunkCase{"GettableEvent", "stm(T, 'gettable', function(t, k) return k end) t.a = 5 out(t.a, t[3])", "a\t3\n"},
        ChunkCase{"SettableEvent", "stm(T, 'settable', function(t, k, v) out(k, v) end) t.a = 5 out(rawvalue)", "a\t5\nnil\n"},
        ChunkCase{"SettableOrderInMultipleAssignment", "stm(T, 'settable', function(t, k, v) out(k) end) t.a, t.b, t.c = 1, 2, 3", "c\nb\na\n"},
        ChunkCase{"GettableOfStrings", "stm(tagof('s'), 'gettable', function(s, i) return s .. i end) x = 'abc' out(x[2])", "abc2\n"},
        ChunkCase{"MethodCallOnNonFunctionFails", "stm(T, 'gettable', function(t, k) return k end) out(t:method())",
                  "<error: call expression not a function>"},
        ChunkCase{"MethodCallThroughIndex", "stm(T, 'index', function(t, k) return function(self, a) return a end end) out(t:m(4))", "4\n"}),
    RowName());

// The tag of the value a variable holds now selects the method, so an undefined name uses the
// method of nil. 'setglobal' gets the name, the old value and the new one, and takes the place of
// the assignment: newg stays nil after newg = 5, and out survives out = 1 because its old value, a
// function, has a method that stores nothing.
INSTANTIATE_TEST_SUITE_P(
    Globals, TagMethods,
    ::testing::Values(
        ChunkCase{"GetglobalForUndefined", "stm(tagof(nil), 'getglobal', function(n, v) return n end) out(undefinedvar)", "undefinedvar\n"},
        ChunkCase{"SetglobalForNewGlobal", "stm(tagof(nil), 'setglobal', function(n, old, new) out(n, old, new) end) newg = 5 out(newg)",
                  "newg\tnil\t5\nnil\n"},
        ChunkCase{"SetglobalOrderInMultipleAssignment", "stm(tagof(nil), 'setglobal', function(n) out(n) end) g1, g2 = 1, 2", "g2\ng1\n"},
        ChunkCase{"GetglobalOfTaggedTable", "g = stag({}, T) stm(T, 'getglobal', function(n, v) return 'intercepted' end) out(g)", "intercepted\n"},
        ChunkCase{"SetglobalMethodOfOldValueKeepsIt", "stm(tagof(out), 'setglobal', function(n, old, new) end) out = 1 out('still')", "still\n"}),
    RowName());

// The called value is put in front of the arguments: t(21, 'y') arrives as f = t, a = 21, b = 'y'
// and gives 42 and y. With x = 5, x(1) becomes 5 + 1 = 6.
INSTANTIATE_TEST_SUITE_P(
    Calls, TagMethods,
    ::testing::Values(
        ChunkCase{"FunctionEventOnTable", "stm(T, 'function', function(f, a, b) return a * 2, b end) x, y = t(21, 'y') out(x, y)", "42\ty\n"},
        ChunkCase{"FunctionEventOnNil", "stm(tagof(nil), 'function', function(f, a) return a end) out(undefinedf(3))", "3\n"},
        ChunkCase{"FunctionEventOnNumber", "stm(tagof(1), 'function', function(f, a) return f + a end) x = 5 out(x(1))", "6\n"}),
    RowName());

// Whether a method may be set depends on both event and tag: a plain table refuses 'gettable' but
// accepts 'index', and a number refuses 'add' but accepts 'pow', as rows above use. stag needs a
// tag made by newtag, so the built-in -3 is rejected even for a table. In the last row the first
// call returns nil and the second returns out, so both comparisons give 1.
INSTANTIATE_TEST_SUITE_P(
    Refusals, TagMethods,
    ::testing::Values(
        ChunkCase{"GettableOfPlainTables", "stm(tagof({}), 'gettable', out)",
                  "<error: cannot change tag method `gettable' for type `table' with default tag>"},
        ChunkCase{"GcOfPlainUserdata", "stm(0, 'gc', out)", "<error: cannot change tag method `gc' for type `userdata' with default tag>"},
        ChunkCase{"AddOfNumbers", "stm(tagof(1), 'add', out)", "<error: cannot change tag method `add' for type `number'>"},
        ChunkCase{"PowOfStrings", "stm(tagof('s'), 'pow', out)", "<error: cannot change tag method `pow' for type `string'>"},
        ChunkCase{"FunctionOfFunctions", "stm(tagof(out), 'function', out)", "<error: cannot change tag method `function' for type `function'>"},
        ChunkCase{"UnknownEvent", "stm(T, 'foo', out)", "<error: `foo' is not a valid event name>"},
        ChunkCase{"InvalidTag", "stm(-100, 'add', out)", "<error: -100 is not a valid tag>"},
        ChunkCase{"TagOfNumber", "stag(1, T)", "<error: cannot change the tag of a number>"},
        ChunkCase{"TagOfString", "stag('s', T)", "<error: cannot change the tag of a string>"},
        ChunkCase{"TagNotFromNewtag", "stag({}, tagof({}))", "<error: tag -3 was not created by `newtag'>"},
        ChunkCase{"SettagmethodReturnsOldMethod", "out(stm(T, 'add', out) == nil, stm(T, 'add', nil) == out)", "1\t1\n"}),
    RowName());

// Each way the code reads a table (t[k], t.name, a local's field, a method
// call) with a Lua method, a C method, methods that give no value or several,
// and methods that read tagged tables themselves; the values around the read
// stay in place.
INSTANTIATE_TEST_SUITE_P(
    ReadMethods, TagMethods,
    ::testing::Values(
        ChunkCase{"IndexOfKeyExpression", "stm(T, 'index', function(t, k) return k * 2 end) local i = 4 out(1, t[i], t[i + 1], 2)",
                  "1\t8\t10\t2\n"},
        ChunkCase{"IndexOfGlobalField", "stm(T, 'index', function(t, k) return k .. '!' end) t.b = 'set' out(t.a, t.b, t.a .. t.c)",
                  "a!\tset\ta!c!\n"},
        ChunkCase{"IndexOfLocalField", "stm(T, 'index', function(t, k) return k .. '!' end) local l, n = t, 3 out(n, l.a, n)",
                  "3\ta!\t3\n"},
        ChunkCase{"GettableOfEveryRead", "stm(T, 'gettable', function(t, k) return k end) local l = t out(t[5], t.a, l.b)",
                  "5\ta\tb\n"},
        ChunkCase{"MethodCallGetsItsObject",
                  "stm(T, 'index', function(o, k) return function(self, a) return self == t, a end end) local s, a = t:m(7) out(s, a)",
                  "1\t7\n"},
        ChunkCase{"MethodCallThroughGettable",
                  "stm(T, 'gettable', function(o, k) return function(self, a) return %k, a end end) local l = t local n, a = l:name('x') out(n, a)",
                  "name\tx\n"},
        ChunkCase{"CMethodForEveryRead", "stm(T, 'gettable', tagof) local l = t out(t[1], t.a, l.b)", "-7\t-7\t-7\n"},
        ChunkCase{"CMethodOfMethodCall",
                  "stm(tagof(1), 'function', function(f, self, a) return f, self == t, a end) stm(T, 'gettable', tagof) "
                  "local f, s, a = t:m(5) out(f, s, a)",
                  "-7\t1\t5\n"},
        ChunkCase{"MethodOfLocalTable", "local o, x = {f = function(self, a) return self.v + a end, v = 1}, 5 out(o:f(3), x)",
                  "4\t5\n"},
        ChunkCase{"MethodOfLocalNumberFails", "local n = 1 out('before') n:f()", "before\n<error: indexed expression not a table>"},
        ChunkCase{"MethodWithoutResultGivesNil", "stm(T, 'index', function() end) out(t.a, t[1], 2)", "nil\tnil\t2\n"},
        ChunkCase{"MethodWithResultsKeepsTheFirst", "stm(T, 'index', function(t, k) return k, 'x', 'y' end) out(t.a, t[1])",
                  "a\t1\n"},
        ChunkCase{"NestedReadsInOneExpression",
                  "u = stag({}, T) stm(T, 'index', function(t, k) if k == 'deep' then return u.deeper .. '+' end return k end) "
                  "out(t.deep, t[u.x], u.deep)",
                  "deeper+\tx\tdeeper+\n"},
        ChunkCase{"ErrorInsideMethod", "stm(T, 'index', function(t, k) return k + {} end) out(t.a)",
                  "<error: unexpected type in arithmetic operation>"},
        ChunkCase{"PresentFieldNeedsNoIndexMethod",
                  "stm(T, 'index', function() out('called') end) t.a = 1 t[2] = 2 local l = t out(t.a, l.a, t[2])",
                  "1\t1\t2\n"},
        ChunkCase{"NilKeyGoesToGettable", "stm(T, 'gettable', function(t, k) return k == nil end) out(t[nil])", "1\n"},
        ChunkCase{"NilKeyOfPlainTableFails", "stm(T, 'index', function() return 1 end) out(t[nil])",
                  "<error: unexpected type to index table>"}),
    RowName());

// A Lua method of a table read counts as a nested call from C, as the other
// methods do: endless recursion ends with the same error at the same depth.
TEST_F(TagMethods, RecursionThroughReadMethodsStopsAtTheCallLimit) {
  // The method adds the same t again, so it calls itself until the interpreter stops it; depth
  // counts the calls made.
  run("depth = 0 stm(T, 'add', function(a, b) depth = depth + 1 return a + b end)");
  EXPECT_EQ(error_of("x = t + 1"), "stack size overflow");
  // The global limit keeps the depth reached by 'add' as the yardstick for the reads below, so
  // this line must run before depth is reset.
  EXPECT_EQ(output_of("out(depth > 100) limit = depth"), "1\n");
  for (const char *read : {"x = t.a", "x = t[1]", "local l = t x = l.a", "x = t:a()"}) {
    // The key stays absent, so t[k] inside the method triggers the method again. Resetting depth
    // gives each form of read its own count.
    run("depth = 0 stm(T, 'add', nil) stm(T, 'index', function(t, k) depth = depth + 1 return t[k] end)");
    EXPECT_EQ(error_of(read), "stack size overflow") << read;
    EXPECT_EQ(output_of("out(depth == limit)"), "1\n") << read;
  }
  // With the method gone the read gives plain nil, which shows that the state still works after
  // five overflows.
  EXPECT_EQ(output_of("stm(T, 'index', nil) out(t.a, 'fine')"), "nil\tfine\n");
}

TEST_F(TagMethods, CopyAndGet) {
  EXPECT_EQ(output_of("stm(T, 'add', function() return 'copied' end)"), "");
  // The block bounds the lifetime of the objects that lua_gettagmethod returns below.
  lua_beginblock();
  // The destination comes first and is also the return value: the fresh tag, -8, receives the
  // methods of T, which is -7.
  int u = lua_copytagmethods(lua_newtag(), -7);
  EXPECT_EQ(u, -8);
  EXPECT_TRUE(lua_isfunction(lua_gettagmethod(u, "add")));
  // An event without a method in the source stays without one in the copy.
  EXPECT_TRUE(lua_isnil(lua_gettagmethod(u, "sub")));
  lua_endblock();
  // The copied method is also used in real arithmetic, not just returned by the query.
  EXPECT_EQ(output_of("out(stag({}, -8) + 1)"), "copied\n");
}

}  // namespace
