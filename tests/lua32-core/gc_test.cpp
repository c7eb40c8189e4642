// The collector: freed block counts, gc events, thresholds, weak references
// and the lifetime of handles.
#include "core_fixture.h"

#include <climits>
#include <cstring>

namespace {

void collect_function() {
  lua_Object limit = lua_getparam(1);
  lua_pushnumber(static_cast<double>(lua_collectgarbage(limit == LUA_NOOBJECT ? 0 : static_cast<long>(lua_getnumber(limit)))));
}
void ntag_function() { lua_pushnumber(lua_newtag()); }
void stag_function() {
  lua_Object v = lua_getparam(1);
  lua_pushobject(v);
  lua_settag(static_cast<int>(lua_getnumber(lua_getparam(2))));
  lua_pushobject(v);
}
void stm_function() {
  lua_pushobject(lua_getparam(3));
  lua_settagmethod(static_cast<int>(lua_getnumber(lua_getparam(1))), lua_getstring(lua_getparam(2)));
}
void len_function() { lua_pushnumber(static_cast<double>(std::strlen(lua_getstring(lua_getparam(1))))); }
void mkstr_function() { lua_pushstring(std::string(static_cast<size_t>(lua_getnumber(lua_getparam(1))), 'z').c_str()); }

class Gc : public Core {
 protected:
  void SetUp() override {
    Core::SetUp();
    lua_register("collect", collect_function);
    lua_register("ntag", ntag_function);
    lua_register("stag", stag_function);
    lua_register("stm", stm_function);
    lua_register("mkstr", mkstr_function);
    lua_register("len", len_function);
  }
};

TEST_F(Gc, FreedBlocksOfTablesAndStrings) {
  EXPECT_EQ(output_of("collect() i = 0 while i < 100 do local t = {x = 1} i = i + 1 end out(collect())"), "100\n");
  EXPECT_EQ(output_of("collect() t = {} i = 0 while i < 1000 do t[i] = i i = i + 1 end t = nil out(collect())"),
            "100\n");
  EXPECT_EQ(output_of("collect() mkstr(100000) out(collect())"), "1563\n");
  EXPECT_EQ(output_of("collect() x = {} out(collect())"), "0\n");
}

TEST_F(Gc, GcEventsInCreationOrderThenNil) {
  EXPECT_EQ(output_of("T = ntag() stm(T, 'gc', function(t) out('gc', t.id) end)\n"
                      "a = stag({id = 1}, T) b = stag({id = 2}, T) c = stag({id = 3}, T) keep = stag({id = 4}, T)\n"
                      "stm(-6, 'gc', function(x) out('cycle', x) end)\n"
                      "c = nil a = nil b = nil collect() stm(-6, 'gc', nil)"),
            "gc\t1\ngc\t2\ngc\t3\ncycle\tnil\n");
  EXPECT_EQ(output_of("stm(-3, 'gc', function(t) out('plain', t.n) end) x = {n = 'x'} x = nil collect() stm(-3, 'gc', nil)"),
            "plain\tx\n");
  output.clear();
  lua_close();   // the remaining one is reported at close
  EXPECT_EQ(output, "gc\t4\n");
}

TEST_F(Gc, ResurrectedObjectsSurvive) {
  EXPECT_EQ(output_of("T = ntag() stm(T, 'gc', function(t) saved = t end)\n"
                      "x = stag({v = 'alive'}, T) x = nil collect() stm(T, 'gc', nil) collect() out(saved.v)"),
            "alive\n");
}

// A gc method sees its object whole and may keep any part of it: the values
// it stored must stay intact through later cycles full of new garbage.
TEST_F(Gc, MethodsMayKeepTheObjectAndEverythingItHolds) {
  EXPECT_EQ(output_of("collected = {} kept = {}\n"
                      "G = ntag() stm(G, 'gc', function (o) tinsert(collected, o.name) if o.keep then tinsert(kept, o) end end)\n"
                      "function make()\n"
                      "  local i = 1\n"
                      "  while i <= 5 do\n"
                      "    local t = stag({name = 'object ' .. i .. ' of five', keep = i == 3, inner = {v = 'inner ' .. i}}, G)\n"
                      "    i = i + 1\n"
                      "  end\n"
                      "end\n"
                      "make() collect()\n"
                      "local j = 0 while j < 3000 do local g = {'garbage ' .. j} j = j + 1 end collect()\n"
                      "local i = 1 while i <= getn(collected) do out(collected[i]) i = i + 1 end\n"
                      "out(getn(kept), kept[1].name, kept[1].inner.v)"),
            "object 1 of five\nobject 2 of five\nobject 3 of five\nobject 4 of five\nobject 5 of five\n"
            "1\tobject 3 of five\tinner 3\n");
}

// Strings made by a method may equal strings that die in the same cycle; the
// method must get a living one.
TEST_F(Gc, MethodsMayMakeStringsEqualToDeadOnes) {
  EXPECT_EQ(output_of("G = ntag() names = {}\n"
                      "stm(G, 'gc', function (o) names[o.n] = 'name' .. o.n end)\n"
                      "local i = 1 while i <= 4 do local dead = 'name' .. i stag({n = i}, G) i = i + 1 end\n"
                      "collect() local j = 0 while j < 2000 do local g = 'x' .. j j = j + 1 end collect()\n"
                      "out(names[1], names[2], names[3], names[4])"),
            "name1\tname2\tname3\tname4\n");
}

TEST_F(Gc, AnObjectBroughtBackIsReportedOnceAndFreedLater) {
  EXPECT_EQ(output_of("G = ntag() calls = 0\n"
                      "stm(G, 'gc', function (o) calls = calls + 1 saved = o end)\n"
                      "x = stag({v = 'alive'}, G) x = nil collect() out(calls, saved.v)\n"
                      "saved = nil collect() collect() out(calls)\n"
                      "y = stag({v = 'kept at close'}, G) y = nil collect()"),
            "1\talive\n1\n");
  // The table given back and dropped again is freed by the next cycle: it
  // frees one block more than a cycle after the same chunk without it.
  run("G2 = ntag() stm(G2, 'gc', function (o) back = o end) z = stag({}, G2) z = nil");
  lua_collectgarbage(0);
  run("back = nil");
  long with_table = lua_collectgarbage(0);
  run("back = nil");
  long without = lua_collectgarbage(0);
  EXPECT_EQ(with_table - without, 1);
  output.clear();
  lua_close();   // `saved' was reported already: not again at close
  EXPECT_EQ(output, "");
}

TEST_F(Gc, AHugeLimitMeansNoAutomaticCycle) {
  run("i = 0 while i < 2000 do t = {i} i = i + 1 end");
  EXPECT_GE(lua_collectgarbage(LONG_MAX), 0);
  EXPECT_EQ(output_of("collect(9223372036854774784) i = 0 while i < 3000 do local t = {i} i = i + 1 end\n"
                      "out(collect() >= 3000)"),
            "1\n");
}

TEST_F(Gc, ThresholdAfterAnExplicitLimit) {
  EXPECT_EQ(output_of("stm(-6, 'gc', function() if count and not fired then fired = count end end) collect(100)\n"
                      "count = 0 while count < 300 do local t = {} count = count + 1 end stm(-6, 'gc', nil)\n"
                      "out(fired)"),
            "99\n");
}

TEST_F(Gc, WeakAndLockedReferencesAndBlockHandles) {
  lua_beginblock();
  lua_Object t = lua_createtable();
  lua_pushobject(t);
  int weak = lua_ref(0);
  lua_pushobject(t);
  int locked = lua_ref(1);
  lua_collectgarbage(0);
  EXPECT_TRUE(lua_istable(lua_getref(weak)));
  lua_endblock();
  lua_collectgarbage(0);
  lua_beginblock();
  EXPECT_TRUE(lua_istable(lua_getref(weak)));   // the locked reference keeps it
  lua_endblock();
  lua_unref(locked);
  lua_collectgarbage(0);
  EXPECT_EQ(lua_getref(weak), static_cast<lua_Object>(LUA_NOOBJECT));
}

TEST_F(Gc, UserdataLiveUntilTheirBlockEnds) {
  static int thing;
  run("U = ntag() stm(U, 'gc', function(u) out('freed') end)");
  lua_beginblock();
  int u = static_cast<int>(lua_getnumber(lua_getglobal("U")));
  lua_beginblock();
  lua_pushusertag(&thing, u);
  lua_pop();
  output.clear();
  lua_collectgarbage(0);
  EXPECT_EQ(output, "");
  lua_endblock();
  lua_collectgarbage(0);
  EXPECT_EQ(output, "freed\n");
  lua_endblock();
}

TEST_F(Gc, ManyShortLivedObjectsStayBounded) {
  const struct {
    const char *name;
    const char *loop;
  } cases[] = {
    {"constructors", "i = 0 while i < 200000 do local t = {i, i + 1; x = i} i = i + 1 end out(i)"},
    {"arg tables of vararg calls", "function f(...) return arg.n end i = 0 while i < 200000 do f(i, 1) i = i + 1 end out(i)"},
    {"numbers that lua_getstring converts", "i = 0 while i < 200000 do local n = len(i) i = i + 1 end out(i)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(output_of(c.loop), "200000\n");
    lua_beginblock();
    long freed = lua_collectgarbage(0);
    lua_endblock();
    EXPECT_LT(freed, 100000);   // automatic cycles ran along the way
  }
}

}  // namespace

// A global that held a C function (never collected, so the collector passes
// over it) and then gets a collectable value, and a global C function with an
// upvalue, keep what they hold.
void upvalue_function() { lua_pushobject(lua_getparam(1)); }
TEST_F(Gc, GlobalsKeepWhatTheyHoldAfterHoldingACFunction) {
  lua_pushobject(lua_createtable());
  lua_setglobal("kept");
  run("kept.x = 'inside the upvalue'");
  lua_pushobject(lua_getglobal("kept"));
  lua_pushcclosure(upvalue_function, 1);
  lua_setglobal("holder");
  EXPECT_EQ(output_of("kept = nil ntag = {x = 'was a C function'} collect() collect() "
                      "out(ntag.x, holder().x)"),
            "was a C function\tinside the upvalue\n");
}
