// The C API: lua2C and C2lua, conversions in place, handles and blocks,
// references, traversal, states, and errors raised from C.
#include <sys/resource.h>

#include <cstring>

#include "core_fixture.h"

namespace {

// Adds nothing to Core except a suite name of its own; each test still gets a state opened by
// SetUp and closed by TearDown.
class Api : public Core {};

// A missing argument reads as LUA_NOOBJECT while a nil argument has a handle, so the loop ends
// after the last argument and not at a nil. The values pushed become the results: twice(1, 'x')
// gives 1, 1, 'x', 'x'.
void twice_function() {   // returns each argument twice
  for (int i = 1; lua_getparam(i) != LUA_NOOBJECT; i++) {
    lua_pushobject(lua_getparam(i));
    lua_pushobject(lua_getparam(i));
  }
}

// The call is protected: an error inside f makes lua_callfunction return nonzero, and the Lua
// caller then gets the single result 'failed' instead of the error.
void callback_function() {   // callback(f, ...): calls f with the rest, returns its results
  // Fetched before the call, because afterwards lua_getparam reads the results of f.
  lua_Object f = lua_getparam(1);
  for (int i = 2; lua_getparam(i) != LUA_NOOBJECT; i++) lua_pushobject(lua_getparam(i));
  if (lua_callfunction(f) != 0) {
    lua_pushstring("failed");
    return;
  }
  for (int i = 1; lua_getresult(i) != LUA_NOOBJECT; i++) lua_pushobject(lua_getresult(i));
}

void fail_function() { lua_error("raised in C"); }

// Cases 1 and 4 ask for values that were not pushed: lua_pop needs one, lua_settable needs table,
// key and value. Each case leaves through an error raised by the API.
void misuse_function() {   // misuse(n): one kind of API misuse
  switch (static_cast<int>(lua_getnumber(lua_getparam(1)))) {
    case 1: lua_pop(); break;
    case 2: lua_pushobject(LUA_NOOBJECT); break;
    // No block is opened here, so every turn keeps its handle, and the loop ends only when the
    // space for handles runs out and raises the overflow error.
    case 3: for (;;) lua_getglobal("x"); break;
    case 4: lua_settable(); break;
  }
}

TEST_F(Api, CFunctionsReceiveArgumentsAndReturnPushes) {
  lua_register("twice", twice_function);
  EXPECT_EQ(output_of("a, b, c, d = twice(1, 'x') out(a, b, c, d)"), "1\t1\tx\tx\n");
  lua_register("callback", callback_function);
  EXPECT_EQ(output_of("x, y = callback(function(a, b) return b, a end, 1, 2) out(x, y)"), "2\t1\n");
}

// probe(5) calls id with the pushed 99, so parameter 1 then reads 100, while the handle taken
// before the call still gives 5.
TEST_F(Api, ResultsOfACallReplaceTheParameters) {
  lua_register("probe", [] {
    lua_Object arg = lua_getparam(1);
    lua_pushnumber(99);
    lua_callfunction(lua_getglobal("id"));
    lua_pushobject(lua_getparam(1));   // now the first result
    lua_pushobject(arg);               // earlier handles stay valid
  });
  EXPECT_EQ(output_of("function id(x) return x + 1 end a, b = probe(5) out(a, b)"), "100\t5\n");
}

// lua_getstring and lua_isnumber rewrite the value in the caller's slot, which the tag shows: -1
// is a number, -2 a string. The number 12 becomes the string "12", and asking lua_isnumber about
// "3e2" turns it into 300. lua_isstring leaves the slot as it is.
TEST_F(Api, ConversionsHappenInPlace) {
  lua_beginblock();
  lua_pushnumber(12);
  lua_Object n = lua_pop();
  EXPECT_EQ(lua_tag(n), -1);
  EXPECT_STREQ(lua_getstring(n), "12");
  EXPECT_EQ(lua_tag(n), -2);
  lua_pushstring("3e2");
  lua_Object s = lua_pop();
  EXPECT_TRUE(lua_isstring(s));
  EXPECT_EQ(lua_tag(s), -2);
  EXPECT_TRUE(lua_isnumber(s));
  EXPECT_EQ(lua_tag(s), -1);
  EXPECT_EQ(lua_getnumber(s), 300);
  lua_pushlstring("a\0b", 3);
  lua_Object z = lua_pop();
  EXPECT_EQ(lua_strlen(z), 3);
  // Four bytes are compared: the three of the string, with its embedded zero, and the zero that
  // terminates it.
  EXPECT_EQ(std::memcmp(lua_getstring(z), "a\0b", 4), 0);
  // A NULL string is pushed as nil.
  lua_pushstring(nullptr);
  EXPECT_TRUE(lua_isnil(lua_pop()));
  lua_endblock();
}

struct TypeRow {
  const char *expr;
  int isnil, isnumber, isstring, istable, isfunction, iscfunction, isuserdata;
};

TEST_F(Api, TypeTests) {
  // Numbers count as strings too, and a string counts as a number when it converts: spaces around
  // the digits are accepted, hexadecimal is not. A C function such as out answers to both function
  // tests.
  const TypeRow rows[] = {
      {"nil", 1, 0, 0, 0, 0, 0, 0},         {"1", 0, 1, 1, 0, 0, 0, 0},
      {"' 12 '", 0, 1, 1, 0, 0, 0, 0},      {"'0x10'", 0, 0, 1, 0, 0, 0, 0},
      {"{}", 0, 0, 0, 1, 0, 0, 0},          {"function() end", 0, 0, 0, 0, 1, 0, 0},
      {"out", 0, 0, 0, 0, 1, 1, 0},
  };
  for (const TypeRow &r : rows) {
    lua_beginblock();
    ASSERT_EQ(lua_dostring((std::string("return ") + r.expr).c_str()), 0);
    lua_Object o = lua_getresult(1);
    EXPECT_EQ(lua_isnil(o), r.isnil) << r.expr;
    EXPECT_EQ(lua_isstring(o), r.isstring) << r.expr;
    EXPECT_EQ(lua_istable(o), r.istable) << r.expr;
    EXPECT_EQ(lua_isfunction(o), r.isfunction) << r.expr;
    EXPECT_EQ(lua_iscfunction(o), r.iscfunction) << r.expr;
    EXPECT_EQ(lua_isuserdata(o), r.isuserdata) << r.expr;
    // Asked last, because it converts a numeric string in its slot; the other answers then come
    // from the value as the chunk returned it.
    EXPECT_EQ(lua_isnumber(o), r.isnumber) << r.expr;
    lua_endblock();
  }
  lua_beginblock();
  // A null pointer is still a userdata value and not nil.
  lua_pushuserdata(nullptr);
  EXPECT_TRUE(lua_isuserdata(lua_pop()));
  EXPECT_FALSE(lua_isnil(LUA_NOOBJECT));
  EXPECT_EQ(lua_tag(LUA_NOOBJECT), -6);
  EXPECT_EQ(lua_getstring(LUA_NOOBJECT), nullptr);
  lua_endblock();
}

// Pushing the same pointer with the same tag twice gives equal values, so u1 == u2; with tag 0 the
// same pointer is a different value, so u1 == u3 is nil. LUA_ANYTAG leaves the tag open, and only
// the pointer is checked.
TEST_F(Api, UserdataAreIdentifiedByPointerAndTag) {
  static int a;
  lua_beginblock();
  int tag = lua_newtag();
  lua_pushusertag(&a, tag);
  lua_setglobal("u1");
  lua_pushusertag(&a, tag);
  lua_setglobal("u2");
  lua_pushusertag(&a, 0);
  lua_setglobal("u3");
  lua_pushusertag(&a, LUA_ANYTAG);
  lua_Object any = lua_pop();
  EXPECT_EQ(lua_getuserdata(any), &a);
  lua_endblock();
  EXPECT_EQ(output_of("out(u1 == u2, u1 == u3)"), "1\tnil\n");
}

// closure('arg') sees the parameters 'up', 7, 'arg'. twice_function returns each of them twice, so
// a, c and e hold one copy of each.
TEST_F(Api, CClosuresGetTheirUpvaluesFirst) {
  lua_pushstring("up");
  lua_pushnumber(7);
  // Takes the two values pushed last as upvalues, in the order they were pushed.
  lua_pushcclosure(twice_function, 2);
  lua_setglobal("closure");
  EXPECT_EQ(output_of("a, b, c, d, e, f = closure('arg') out(a, c, e)"), "up\t7\targ\n");
  EXPECT_EQ(output_of("out(out == out, closure == closure)"), "1\t1\n");
}

// Each operation consumes the values pushed for it, so the table is pushed again every time from
// the handle t, which stays valid until the block ends.
TEST_F(Api, GlobalsAndTables) {
  lua_beginblock();
  lua_Object t = lua_createtable();
  lua_pushobject(t);
  lua_pushstring("k");
  lua_pushnumber(5);
  lua_settable();
  lua_pushobject(t);
  lua_setglobal("tab");
  lua_pushobject(t);
  lua_pushstring("k");
  EXPECT_EQ(lua_getnumber(lua_rawgettable()), 5);
  EXPECT_TRUE(lua_isnil(lua_getglobal("undefined")));
  // An undefined global gives a real handle that holds nil, which is different from no object.
  EXPECT_NE(lua_getglobal("undefined"), static_cast<lua_Object>(LUA_NOOBJECT));
  lua_pushnumber(3);
  lua_rawsetglobal("g");
  EXPECT_EQ(lua_getnumber(lua_rawgetglobal("g")), 3);
  lua_endblock();
  EXPECT_EQ(output_of("out(tab.k, g)"), "5\t3\n");
}

TEST_F(Api, NextWalksSlotsInOrder) {
  lua_beginblock();
  ASSERT_EQ(lua_dostring("return {10, 20, 30}"), 0);
  lua_Object t = lua_getresult(1);
  std::string seen;
  int cursor = 0;
  // Zero both starts and ends the walk. The cursor is a slot position and not a key: key 1 comes
  // back with cursor 2, and passing 2 gives key 2 with cursor 3. Each call replaces results 1 and
  // 2 with the next key and value.
  while ((cursor = lua_next(t, cursor)) != 0)
    seen += std::to_string(cursor) + ":" + describe(lua_getresult(1)) + "=" + describe(lua_getresult(2)) + " ";
  EXPECT_EQ(seen, "2:1=10 3:2=20 4:3=30 ");
  lua_endblock();
}

TEST_F(Api, NextvarVisitsEveryGlobal) {
  run("aaa = 1 bbb = 2");
  lua_beginblock();
  int count = 0;
  bool sawaaa = false;
  // Each name is the argument for the next step. The call also leaves the name as result 1 and the
  // value as result 2.
  for (char *name = lua_nextvar(nullptr); name; name = lua_nextvar(name)) {
    count++;
    if (std::strcmp(name, "aaa") == 0) {
      sawaaa = true;
      EXPECT_EQ(lua_getnumber(lua_getresult(2)), 1);
    }
  }
  EXPECT_TRUE(sawaaa);
  EXPECT_GE(count, 4);   // out, _ERRORMESSAGE, aaa, bbb at least
  lua_endblock();
}

// Numbers are given out from 0. Nil takes no number: its reference is -1, which reads back as nil.
// A number that was freed or never given reads as LUA_NOOBJECT, so the two cases can be told
// apart.
TEST_F(Api, References) {
  lua_beginblock();
  lua_pushnumber(1);
  int r0 = lua_ref(1);
  lua_pushstring("two");
  int r1 = lua_ref(1);
  EXPECT_EQ(r0, 0);
  EXPECT_EQ(r1, 1);
  lua_pushnil();
  EXPECT_EQ(lua_ref(1), -1);
  EXPECT_TRUE(lua_isnil(lua_getref(-1)));
  EXPECT_EQ(lua_getref(999), static_cast<lua_Object>(LUA_NOOBJECT));
  lua_unref(r0);
  EXPECT_EQ(lua_getref(r0), static_cast<lua_Object>(LUA_NOOBJECT));
  lua_pushnumber(3);
  EXPECT_EQ(lua_ref(1), 0);   // the lowest free number is reused
  EXPECT_STREQ(lua_getstring(lua_getref(r1)), "two");
  lua_endblock();
}

// Each misuse ends only its own chunk, with a message for the error method; the last line shows
// that the state still runs code.
TEST_F(Api, MisuseIsALuaError) {
  lua_register("misuse", misuse_function);
  EXPECT_EQ(error_of("misuse(1)"), "API error - wrong number of arguments in C2lua stack");
  EXPECT_EQ(error_of("misuse(2)"), "API error - attempt to push a NOOBJECT");
  EXPECT_EQ(error_of("misuse(3)"), "Lua2C - C2Lua overflow");
  EXPECT_EQ(error_of("misuse(4)"), "API error - wrong number of arguments in C2lua stack");
  EXPECT_EQ(output_of("out('still fine')"), "still fine\n");
}

// The outer callback calls f, which calls g through an inner callback. The error from fail stops
// at the inner one, so r is 'failed', and f goes on and hands 'f done' to the outer callback.
TEST_F(Api, ErrorsFromCInsideNestedProtectedCalls) {
  lua_register("callback", callback_function);
  lua_register("fail", fail_function);
  // the innermost protected call (callback's lua_callfunction) catches the error
  EXPECT_EQ(output_of("function g() fail() out('not reached') end\n"
                      "function f() local r = callback(g) out('caught', r) return 'f done' end\n"
                      "out(callback(f))"),
            "caught\tfailed\nf done\n");
  EXPECT_EQ(errors, "raised in C");   // reported once, where it was raised
  // deep recursion through C ends in a Lua error
  EXPECT_EQ(output_of("function r() return callback(r) end x = r() out(x)"), "failed\n");
}

TEST_F(Api, StackOverflowThroughCIsAnError) {
  lua_register("callback", callback_function);
  // With no error method the overflow is silent. The innermost callback that can still go on
  // catches it and r ignores the result, so the chunk as a whole succeeds with status 0.
  lua_pushnil();
  lua_seterrormethod();
  EXPECT_EQ(run("function r() callback(r) end r()"), 0);
  // Recursion without C has no protected call inside it, so the error reaches the chunk; the
  // recorder must be back for error_of to see its message.
  install_error_recorder();
  EXPECT_EQ(error_of("function r() r() end r()"), "stack size overflow");
}

// The C-call limit leaves room for the error method, so the overflow is reported.
TEST_F(Api, OverflowThroughCReachesTheErrorMethod) {
  // Only one message is recorded although many calls are unwound, because the error is caught
  // close to where it was raised. In the dostring case f then returns normally and error('no')
  // adds the second line. In the last case reading an absent key inside the index method calls the
  // method again without end.
  lua_register("callback", callback_function);
  EXPECT_EQ(output_of("function r() callback(r) end r() out('back')"), "back\n");
  EXPECT_EQ(errors, "stack size overflow");
  EXPECT_EQ(error_of("function f() return dostring('f()') end f() error('no')"), "stack size overflow\nno");
  EXPECT_EQ(error_of("t = {} settagmethod(tag(t), 'index', function(t, k) return t[k] end) y = t.a"),
            "stack size overflow");
}

// The rounds make 100000 handles in total; they fit because each lua_endblock gives back its 1000
// before the next round.
TEST_F(Api, BlocksReleaseHandles) {
  for (int round = 0; round < 100; round++) {
    lua_beginblock();
    for (int i = 0; i < 1000; i++) lua_getglobal("out");
    lua_endblock();
  }
  lua_endblock();   // unmatched: ignored
  EXPECT_EQ(output_of("out('ok')"), "ok\n");
}

TEST_F(Api, IndependentStates) {
  run("shared = 'first'");
  // Detaches the current state without closing it, so that lua_open makes a new one instead of
  // keeping this one.
  lua_State *first = lua_setstate(nullptr);
  lua_open();
  lua_State *second = lua_state;
  EXPECT_NE(first, second);
  lua_beginblock();
  EXPECT_TRUE(lua_isnil(lua_getglobal("shared")));
  lua_endblock();
  lua_close();
  // Closing the second state left none current; the first must be current again for the checks
  // below and for TearDown to close it.
  lua_setstate(first);
  lua_beginblock();
  EXPECT_STREQ(lua_getstring(lua_getglobal("shared")), "first");
  lua_endblock();
  lua_open();   // a current state is kept
  EXPECT_EQ(lua_state, first);
}

TEST(ApiLifetime, CloseTwiceIsHarmless) {
  lua_open();
  lua_close();
  lua_close();
  EXPECT_EQ(lua_state, nullptr);
}

// The block runs in a child process, so its exit does not end the test program. The error method
// writes no newline, which is why the interpreter's own text follows 'unprotected' directly in the
// pattern.
TEST(ApiDeath, ErrorOutsideProtectedCallExits) {
  EXPECT_EXIT(
      {
        lua_open();
        lua_register("_ERRORMESSAGE", [] { fputs(lua_getstring(lua_getparam(1)), stderr); });
        lua_error("unprotected");
      },
      ::testing::ExitedWithCode(1), "unprotectedexit\\(1\\). Unable to recover.");
}

}  // namespace

namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC defines this macro, while Clang is asked through __has_feature. The inner #if is nested
// because a preprocessor without that operator could not parse the call.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Outside the function because a lambda used as a C function cannot capture; it carries the
// message from the error method to the final check.
std::string oom_message;

// Ends the process instead of returning, and so must run inside EXPECT_EXIT, where the memory
// limit binds only the child.
void run_out_of_memory() {
  struct rlimit lim;
  // 512 shifted left by 20 bits is 536870912 bytes, or 512 MiB.
  lim.rlim_cur = lim.rlim_max = 512u << 20;
  setrlimit(RLIMIT_AS, &lim);
  lua_open();
  lua_register("_ERRORMESSAGE", [] { oom_message = lua_getstring(lua_getparam(1)); });
  // The string starts with 16 bytes and doubles each turn, so after 25 doublings it would need the
  // whole 512 MiB; the loop can end only by a failed allocation.
  int status = lua_dostring("s = 'xxxxxxxxxxxxxxxx' while 1 do s = s .. s end");
  // Drops the large string and then allocates again, to show that the state is still usable.
  int again = lua_dostring("s = nil t = {1, 2, 3} return t[2]");
  bool ok = status == 1 && oom_message == "not enough memory" && again == 0 && lua_getnumber(lua_getresult(1)) == 2;
  // Status 3 marks a failed check and differs from the 1 with which an unprotected error exits.
  exit(ok ? 0 : 3);
}

}  // namespace

// With the address space limited, an allocation that fails is the ordinary
// error "not enough memory" and the interpreter keeps working.
TEST(ApiDeath, OutOfMemoryIsReported) {
  if (kSanitized) GTEST_SKIP() << "address space limits do not mix with the sanitizers";
  EXPECT_EXIT(run_out_of_memory(), ::testing::ExitedWithCode(0), "");
}

// Declared by hand with C linkage, so the linker does not compare parameter types; a change to a
// definition must be repeated here.
extern "C" int luaI_nextcursor(lua_Object t, lua_Object k);
extern "C" int luaI_lessthan(lua_Object a, lua_Object b);
extern "C" void luaI_pushlist(lua_Object t, int n);
extern "C" int luaI_rawmove(lua_Object t, double to, double from);

namespace {

TEST_F(Api, ServicesForTheLibraries) {
  lua_beginblock();
  ASSERT_EQ(lua_dostring("t = {10, 20, 30} t[2] = nil return t, 2, 7, 'a', 'b'"), 0);
  lua_Object t = lua_getresult(1), two = lua_getresult(2), seven = lua_getresult(3);
  // The chunk returned five values, so result 6 is LUA_NOOBJECT. The other answers are the cursor
  // that lua_next gives for the key, 3 for key 2, or -1 for a key the table does not have.
  EXPECT_EQ(luaI_nextcursor(t, lua_getresult(6)), 0);   // no key: start
  EXPECT_EQ(luaI_nextcursor(t, two), 3);                 // a dead key still has its slot
  EXPECT_EQ(luaI_nextcursor(t, seven), -1);
  EXPECT_EQ(luaI_lessthan(lua_getresult(4), lua_getresult(5)), 1);
  EXPECT_EQ(luaI_lessthan(seven, two), 0);
  lua_endblock();
  EXPECT_EQ(error_of("x = 1"), "<no error>");
  // Called from a chunk because the comparison raises an error, which needs a protected call
  // around it.
  lua_register("lt", [] { lua_pushnumber(luaI_lessthan(lua_getparam(1), lua_getparam(2))); });
  EXPECT_EQ(error_of("lt({}, 1)"), "unexpected type in comparison");
}

// Pushes t[1] to t[n] with holes as nil: n = 3 on {10, nil, 30, 40} leaves out 40, and n = 2 on
// {'a'} gives 'a' and nil. The limit applies to n and not to the items present, so 100000
// overflows even for an empty table.
TEST_F(Api, PushListService) {
  lua_register("pl", [] { luaI_pushlist(lua_getparam(1), static_cast<int>(lua_getnumber(lua_getparam(2)))); });
  EXPECT_EQ(output_of("a, b, c, d = pl({10, nil, 30, 40}, 3) out(a, b, c, d)\n"
                      "a, b = pl({10}, 0) out(a, b) a, b, c = 1, pl({'a'}, 2) out(a, b, c)"),
            "10\tnil\t30\tnil\nnil\tnil\n1\ta\tnil\n");
  // raw: an index tag method is not consulted
  EXPECT_EQ(output_of("t = {} settagmethod(tag(t), 'index', function() return 'tm' end) a, b = t[1], pl(t, 1) out(a, b)"),
            "tm\tnil\n");
  EXPECT_EQ(error_of("pl({}, 100000)"), "Lua2C - C2Lua overflow");
  EXPECT_EQ(error_of("pl(1, 1)"), "indexed expression not a table");
}

// The target key comes before the source key, and the result is 1 when the value moved was nil.
// Moving t[1] to t[3] gives 0; moving the absent t[5] to t[1] gives 1 and leaves t[1] nil. Keys
// are doubles and are not truncated, as 2.5 shows.
TEST_F(Api, RawMoveService) {
  lua_register("mv", [] {
    lua_pushnumber(luaI_rawmove(lua_getparam(1), lua_getnumber(lua_getparam(2)), lua_getnumber(lua_getparam(3))));
  });
  EXPECT_EQ(output_of("t = {'a', 'b'} out(mv(t, 3, 1), mv(t, 1, 5), t[1], t[2], t[3])"), "0\t1\tnil\tb\ta\n");
  // raw: the gettable and settable tag methods are not consulted
  EXPECT_EQ(output_of("T = newtag() t = settag({'x'}, T)\n"
                      "settagmethod(T, 'gettable', function() error('get') end)\n"
                      "settagmethod(T, 'settable', function() error('set') end)\n"
                      "out(mv(t, 2.5, 1), rawgettable(t, 2.5))"),
            "0\tx\n");
  // the key a nil value leaves behind keeps its slot, as a raw nil assignment does
  EXPECT_EQ(output_of("t = {} t[7] = 1 mv(t, 8, 1) t[9] = 1 k = next(t, nil) while k do out(k) k = next(t, k) end"),
            "7\n9\n");
  EXPECT_EQ(error_of("mv(1, 1, 2)"), "indexed expression not a table");
}

}  // namespace
