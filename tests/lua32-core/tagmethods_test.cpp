// Tag methods: every event, its arguments and its fallback rules.
#include "core_fixture.h"

namespace {

void stm_function() {   // stm(tag, event, f): sets a method, returns the old one
  lua_Object tag = lua_getparam(1);
  lua_Object event = lua_getparam(2);
  lua_pushobject(lua_getparam(3));
  lua_pushobject(lua_settagmethod(static_cast<int>(lua_getnumber(tag)), lua_getstring(event)));
}

void ntag_function() { lua_pushnumber(lua_newtag()); }

void stag_function() {   // stag(v, tag): returns v with the new tag
  lua_Object v = lua_getparam(1);
  lua_pushobject(v);
  lua_settag(static_cast<int>(lua_getnumber(lua_getparam(2))));
  lua_pushobject(v);
}

void tag_function() { lua_pushnumber(lua_tag(lua_getparam(1))); }

class TagMethods : public Core, public ::testing::WithParamInterface<ChunkCase> {
 protected:
  void SetUp() override {
    Core::SetUp();
    lua_register("stm", stm_function);
    lua_register("ntag", ntag_function);
    lua_register("stag", stag_function);
    lua_register("tagof", tag_function);
    run("T = ntag() t = stag({}, T)");
  }
};

TEST_P(TagMethods, Event) { EXPECT_EQ(output_of(GetParam().chunk), GetParam().expected); }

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
        ChunkCase{"LocalTableOperandFails", "local l = {} out(1 * l)", "<error: unexpected type in arithmetic operation>"}),
    RowName());

INSTANTIATE_TEST_SUITE_P(
    Order, TagMethods,
    ::testing::Values(
        ChunkCase{"LtEvent", "stm(T, 'lt', function(a, b, e) out(e) return 1 end) out(t < 1)", "lt\n1\n"},
        ChunkCase{"GtEventReturningNil", "stm(T, 'gt', function(a, b, e) out(e) end) out(t > 1)", "gt\nnil\n"},
        ChunkCase{"LeEvent", "stm(T, 'le', function(a, b, e) out(e) return 1 end) out(1 <= t)", "le\n1\n"},
        ChunkCase{"GeEvent", "stm(T, 'ge', function(a, b, e) out(e) return 1 end) out(t >= t)", "ge\n1\n"},
        ChunkCase{"GtDoesNotUseLt", "stm(T, 'lt', function(a, b, e) return 1 end) out(t > 1)", "<error: unexpected type in comparison>"},
        ChunkCase{"LtMethodDrivesIfJump", "stm(T, 'lt', function() return 1 end) if t < t then out('jumped') end", "jumped\n"}),
    RowName());

INSTANTIATE_TEST_SUITE_P(
    Concat, TagMethods,
    ::testing::Values(
        ChunkCase{"ConcatEvent", "stm(T, 'concat', function(a, b, e) return tagof(a) .. ' ' .. tagof(b) end) out(1 .. t, t .. 2)",
                  "-2 -7\t-7 -1\n"},
        ChunkCase{"ConcatWithoutMethodFails", "out(t .. 'x')", "<error: unexpected type for concatenation>"}),
    RowName());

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

INSTANTIATE_TEST_SUITE_P(
    Calls, TagMethods,
    ::testing::Values(
        ChunkCase{"FunctionEventOnTable", "stm(T, 'function', function(f, a, b) return a * 2, b end) x, y = t(21, 'y') out(x, y)", "42\ty\n"},
        ChunkCase{"FunctionEventOnNil", "stm(tagof(nil), 'function', function(f, a) return a end) out(undefinedf(3))", "3\n"},
        ChunkCase{"FunctionEventOnNumber", "stm(tagof(1), 'function', function(f, a) return f + a end) x = 5 out(x(1))", "6\n"}),
    RowName());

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

TEST_F(TagMethods, CopyAndGet) {
  EXPECT_EQ(output_of("stm(T, 'add', function() return 'copied' end)"), "");
  lua_beginblock();
  int u = lua_copytagmethods(lua_newtag(), -7);
  EXPECT_EQ(u, -8);
  EXPECT_TRUE(lua_isfunction(lua_gettagmethod(u, "add")));
  EXPECT_TRUE(lua_isnil(lua_gettagmethod(u, "sub")));
  lua_endblock();
  EXPECT_EQ(output_of("out(stag({}, -8) + 1)"), "copied\n");
}

}  // namespace
