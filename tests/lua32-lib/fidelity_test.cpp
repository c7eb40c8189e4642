// Behaviour that programs written for the original interpreter rely on: global
// traversal while the loop makes strings, the store order of constructors,
// the value of order tag methods, call's handler argument, luaL_nonnullarg,
// the argument order of copytagmethods and where the local limit is reported.
#include <string>

#include "lauxlib.h"
#include "lib_fixture.h"
#include "lualib.h"

namespace {

// The chunk is a std::string while the other two members are plain pointers, because rows build it
// at run time: kCountVisits plus a call, or a constructor with 99 generated items.
struct NamedEval {
  const char *name;
  std::string chunk;
  const char *expected;
};

// GoogleTest prints a parameter through this operator, so a failed row shows the whole Lua chunk
// instead of the raw bytes of the struct.
std::ostream &operator<<(std::ostream &os, const NamedEval &c) { return os << c.chunk; }

// The result becomes the tail of the test's name. GoogleTest accepts letters, digits and
// underscores there and wants a name only once per instantiation.
std::string row_name(const ::testing::TestParamInfo<NamedEval> &info) { return info.param.name; }

class Fidelity : public LuaLib, public ::testing::WithParamInterface<NamedEval> {
 protected:
  void SetUp() override {
    // The base class opens the state, and lua_register needs an open one, so this call has to come
    // first.
    LuaLib::SetUp();
    // needs_value(x): what a C library written for the original does with a required argument
    lua_register("needs_value", [] { lua_pushobject(luaL_nonnullarg(1)); });
  }
};

// eval puts "return" in front of text that lacks the word. The chunks here contain it and run as
// written, so a new row made of several statements must bring its own return.
TEST_P(Fidelity, GivesTheOriginalsResult) { EXPECT_EQ(eval(GetParam().chunk), GetParam().expected); }

// "f1, f2, ..., fn" with each item made by item(i).
template <typename Item>
std::string items(int n, Item item) {
  // item(i) has to give a std::string: the left side of the + is a plain char pointer, and only a
  // string on the other side makes this a concatenation. With n = 0 the result is empty.
  std::string s;
  for (int i = 1; i <= n; i++) s += (i > 1 ? ", " : "") + item(i);
  return s;
}
// list_items(3) gives 'l1', 'l2', 'l3'. A value carries its own position, so t[70] reading l70
// shows that the list item, not the record field, was stored last.
std::string list_items(int n) {
  return items(n, [](int i) { return "'l" + std::to_string(i) + "'"; });
}

// Counts the entries of a traversal and the names met more than once.
const char *const kCountVisits =
    "function visits(walk)\n"
    "  local names, seen, twice = {}, {}, 0\n"
    "  walk(function (n, v)\n"
    "    tinsert(%names, n .. ':' .. type(v))\n"
    "    if %seen[n] then %seen.twice = 1 end\n"
    "    %seen[n] = 1\n"
    "  end)\n"
    "  return getn(names), seen.twice\n"
    "end\n"
    "function nextvar_walk(f) local n, v = nextvar(nil) while n do f(n, v) n, v = nextvar(n) end end\n";

// The first result is the number of entries met, the second stays nil unless a name comes round
// again. A global added to the libraries or the fixture changes the 103 in three rows. In the last
// row call runs in 'x' mode, which turns the error of nextvar into a nil result, so the chunk
// itself succeeds.
INSTANTIATE_TEST_SUITE_P(
    GlobalTraversal, Fidelity,
    ::testing::Values(
        // every library open: 100 globals, needs_value and the two functions of the chunk
        NamedEval{"NextvarWhileTheLoopMakesStrings", std::string(kCountVisits) + "return visits(nextvar_walk)",
                  "103|nil"},
        NamedEval{"NextvarWhileTheLoopMakesTablesAndCollects",
                  std::string(kCountVisits) +
                      "return visits(function (f) nextvar_walk(function (n, v) local t = {n, strrep(n, 50)} "
                      "collectgarbage() %f(n, v) end) end)",
                  "103|nil"},
        NamedEval{"ForeachvarWhileTheLoopMakesStrings", std::string(kCountVisits) + "return visits(foreachvar)",
                  "103|nil"},
        // a global set to nil by the loop body ends the walk with the usual error
        NamedEval{"NextvarAfterTheCurrentGlobalIsRemoved",
                  "a_1, a_2 = 1, 2 local n = 'a_1' setglobal(n, nil) collectgarbage() return call(nextvar, {n}, 'x')",
                  "nil"}),
    row_name);

// The value that survives tells which store came last. Between the list part and the record part,
// the one written later wins. Inside one batch of record fields the first one wins, so [1] = 1,
// [1] = 2 leaves 1. The row with 78 fillers has 80 fields, enough to put 'first' and 'last' into
// different batches, and there the later batch wins.
INSTANTIATE_TEST_SUITE_P(
    ConstructorStoreOrder, Fidelity,
    ::testing::Values(
        NamedEval{"ListAfterRecordOverrides", "local t = {[1] = 'a'; 'b'} return t[1]", "b"},
        NamedEval{"RecordAfterListOverrides", "local t = {'b'; [1] = 'a'} return t[1]", "a"},
        NamedEval{"WithinOneRecordBatchTheEarlierFieldWins", "local t = {[1] = 1, [1] = 2} return t[1]", "1"},
        NamedEval{"LaterRecordBatchOverrides",
                  "local t = {[1] = 'first', " + items(78, [](int i) { return "k" + std::to_string(i) + " = 0"; }) +
                      ", [1] = 'last'} return t[1], t.k78",
                  "last|0"},
        NamedEval{"RecordAfterALongList", "local t = {" + list_items(99) + "; [70] = 'r'} return t[70], t[99]",
                  "r|l99"},
        NamedEval{"LongListAfterARecord", "local t = {[70] = 'r'; " + list_items(99) + "} return t[70], t[99]",
                  "l70|l99"}),
    row_name);

// A comparison hands over the method's own result, not 1 or nil. The operands arrive in source
// order: x < 1 gives table<number and 1 < x gives number<table. In the last row 'le' returns its
// second operand, so x <= 'yes' counts as true, x <= nil as false, and r ends as "a".
INSTANTIATE_TEST_SUITE_P(
    OrderTagMethods, Fidelity,
    ::testing::Values(
        NamedEval{"ResultGivenAsItIs",
                  "T = newtag() settagmethod(T, 'lt', function (a, b) return type(a) .. '<' .. type(b) end) "
                  "x = settag({}, T) return x < 1, 1 < x",
                  "table<number|number<table"},
        NamedEval{"MethodReturningNothingGivesNil",
                  "T = newtag() settagmethod(T, 'ge', function () end) x = settag({}, T) return x >= 1", "nil"},
        NamedEval{"TableResultStaysATable",
                  "T = newtag() settagmethod(T, 'gt', function (a, b) return {b} end) x = settag({}, T) "
                  "local r = x > 5 return r[1]",
                  "5"},
        NamedEval{"ConditionsTestTheResult",
                  "T = newtag() settagmethod(T, 'le', function (a, b) return b end) x = settag({}, T) "
                  "local r = '' if x <= 'yes' then r = r .. 'a' end if x <= nil then r = r .. 'b' end return r",
                  "a"}),
    row_name);

// A handler given as fourth argument, even an explicit nil, is returned after the results: 7 with
// a nil handler gives 7|nil. This is why a function without results still tests as true when it
// has a handler. A failed call gives one nil and no handler, so count sees 1.
INSTANTIATE_TEST_SUITE_P(
    CallHandlerArgument, Fidelity,
    ::testing::Values(
        NamedEval{"HandlerFollowsTheResults",
                  "h = function () end local a, b, c = call(function () return 1, 2 end, {}, 'x', h) "
                  "return a, b, c == h",
                  "1|2|1"},
        NamedEval{"SuccessOfAFunctionWithoutResultsIsTrue",
                  "h = function () end if call(function () end, {}, 'x', h) then return 'ok' end return 'failed'",
                  "ok"},
        NamedEval{"NilHandlerGivesANil", "return call(function () return 7 end, {}, 'x', nil)", "7|nil"},
        NamedEval{"PackedResultsThenTheHandler",
                  "local t, h = call(function () return 1, 2 end, {}, 'p', print) return t.n, h == print", "2|1"},
        NamedEval{"FailureStillGivesOneNil",
                  "function count(...) return arg.n end "
                  "return count(call(function () error('e') end, {}, 'x', nil))",
                  "1"},
        NamedEval{"NoHandlerNoExtraValue",
                  "function count(...) return arg.n end return count(call(function () return 1 end, {}))", "1"}),
    row_name);

// An explicit nil and an absent argument differ: needs_value(nil) passes, needs_value() is
// refused. copytagmethods() lacks both arguments, so the number in its message shows which check
// runs first.
INSTANTIATE_TEST_SUITE_P(
    Arguments, Fidelity,
    ::testing::Values(
        NamedEval{"NonnullargAcceptsAnExplicitNil", "return needs_value(nil)", "nil"},
        NamedEval{"NonnullargAcceptsAnUndefinedGlobal", "return needs_value(undefined_global)", "nil"},
        NamedEval{"NonnullargRefusesAnAbsentArgument", "return needs_value()",
                  "<error: bad argument #1 to function `needs_value' (value expected)>"},
        NamedEval{"CopytagmethodsChecksItsSecondArgumentFirst", "return copytagmethods()",
                  "<error: bad argument #2 to function `copytagmethods' (number expected)>"},
        NamedEval{"CopytagmethodsThenItsFirst", "return copytagmethods(nil, newtag())",
                  "<error: bad argument #1 to function `copytagmethods' (number expected)>"}),
    row_name);

// locals(3) gives "local v1, v2, v3" without values, so a caller can append an assignment or
// further statements.
std::string locals(int n) {
  return "local " + items(n, [](int i) { return "v" + std::to_string(i); });
}

// The limit error comes once the whole statement is read, names and values.
INSTANTIATE_TEST_SUITE_P(
    LocalLimit, Fidelity,
    ::testing::Values(
        NamedEval{"TwoHundredAreAllowed", "return dostring('" + locals(200) + " return 1')", "1"},
        NamedEval{"TwoHundredAndOneAreNot", "return dostring('" + locals(201) + " return 1') == nil", "1"}),
    row_name);

TEST_F(LuaLib, LocalLimitIsReportedAfterTheWholeStatement) {
  // This is the fixed start of the report; the token that follows it shows how far the parser had
  // read when it gave up.
  const std::string message = "too many local variables (limit=200);\n  last token read: ";
  // Nothing follows the 201 names, so the parser has to reach the end of the chunk before it
  // reports.
  std::string reported = error_of(locals(201));
  // rfind with position 0 matches only at the start, which makes this a prefix test. The rest of
  // the quoted chunk stays unchecked.
  EXPECT_EQ(reported.rfind(message + "`<eof>' at line 1 in string `local v1, v2,", 0), 0u) << reported;
  reported = error_of(locals(201) + " = 1, 2\nx = 3");
  EXPECT_EQ(reported.rfind(message + "`x' at line 2 in string `local v1, v2,", 0), 0u) << reported;
}

}  // namespace
