// Interrupt requests: lua_interrupt from another thread reaches the hook at a
// safe point of Lua loops, calls and the pattern matcher; the hook may end the
// running code, run Lua code of its own or change the line hook, and the
// interrupted code goes on exactly as it would have without the request.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "lua.h"
#include "luadebug.h"
#include "lualib.h"

namespace {

using namespace std::chrono_literals;

int hookCalls;
bool endRun;           // the hook ends the running code with lua_error(NULL)
bool requestAgain;     // the hook asks again, so every safe point calls it
const char *nested;    // Lua code the hook runs, or NULL
bool switchLineHook;   // the hook installs a line hook the first time
int lineEvents;

void countLines(int) { ++lineEvents; }

void testHook() {
  ++hookCalls;
  if (nested) lua_dostring(nested);
  if (switchLineHook && hookCalls == 1) lua_setlinehook(countLines);
  if (requestAgain) lua_interrupt();
  if (endRun) lua_error(nullptr);
}

// Asks for an interrupt every 5 ms from a thread of its own while it lives.
class Ticker {
 public:
  Ticker() : thread_([this] {
      while (!stop_) {
        std::this_thread::sleep_for(5ms);
        lua_interrupt();
      }
    }) {}
  ~Ticker() {
    stop_ = true;
    thread_.join();
  }
  Ticker(const Ticker &) = delete;
  Ticker &operator=(const Ticker &) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class Interrupt : public ::testing::Test {
 protected:
  void SetUp() override {
    lua_open();
    lua_strlibopen();
    lua_setdebug(1);
    hookCalls = 0;
    endRun = requestAgain = switchLineHook = false;
    nested = nullptr;
    lineEvents = 0;
    // A request an earlier test left behind is dropped at this chunk's start.
    previous = lua_setinterrupthook(nullptr);
    lua_dostring("");
    lua_setinterrupthook(testHook);
  }
  void TearDown() override {
    lua_setinterrupthook(previous);
    lua_setlinehook(nullptr);
    lua_close();
  }
  double number(const char *global) { return lua_getnumber(lua_getglobal(global)); }

  lua_InterruptHook previous = nullptr;
};

// Code that never ends by itself, and the safe point that ends it.
struct Runaway {
  const char *name;
  const char *code;
};
void PrintTo(const Runaway &c, std::ostream *os) { *os << c.name; }

const Runaway kRunaways[] = {
  {"WhileLoop", "while 1 do end"},
  {"RepeatLoop", "repeat local x = 1 until nil"},
  {"ComparisonLoop", "local i = 0 while i >= 0 do i = i + 1 end"},
  {"LoopOverMultipleLines", "local i = 0\nwhile 1 do\n  i = i + 1\nend"},
  // no backward jump at all: only the calls are safe points
  {"RecursionWithoutLoops",
   "function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end fib(60)"},
  // the matcher's backtracking: far beyond any test's patience without a poll
  {"BacktrackingStrfind",
   "strfind(strrep('a', 60), strrep('a-', 24) .. 'b')"},
  {"LazyDotOverLongSubject", "strfind(strrep('a', 400000), '.-b')"},
  {"BacktrackingGsub", "gsub(strrep('a', 60), strrep('a*', 24) .. 'b', '')"},
};

class RunawayCode : public Interrupt, public ::testing::WithParamInterface<Runaway> {};

TEST_P(RunawayCode, EndsWhenTheHookRaisesAtTheNextSafePoint) {
  endRun = true;
  Ticker ticker;
  EXPECT_NE(lua_dostring(GetParam().code), 0);
  EXPECT_GE(hookCalls, 1);
}

INSTANTIATE_TEST_SUITE_P(Interrupt, RunawayCode, ::testing::ValuesIn(kRunaways),
                         [](const auto &info) { return std::string(info.param.name); });

// A hook that asks again at once is called at every safe point: the code it
// interrupts must still compute exactly what it computes undisturbed.
struct Program {
  const char *name;
  const char *code;   // leaves its result in the global r
  double expected;
};
void PrintTo(const Program &c, std::ostream *os) { *os << c.name; }

const Program kPrograms[] = {
  {"CountingLoop", "local i, s = 0, 0 while i < 1000 do s = s + i i = i + 1 end r = s", 499500},
  {"CallsInALoop", "n = 0 function inc(k) n = n + k end "
                   "local i = 1 while i <= 300 do inc(i) i = i + 1 end r = n", 45150},
  {"CallsOfC", "local i, s = 1, 0 while i <= 200 do s = s + strlen(strrep('x', i)) i = i + 1 end r = s",
   20100},
  {"Recursion", "function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end r = fib(15)",
   610},
  {"NestedLoops", "local s, i = 0, 0 while i < 30 do local j = 0 "
                  "repeat s = s + j j = j + 1 until j >= 30 i = i + 1 end r = s", 13050},
  {"Matcher", "r = strlen(gsub(strrep('ab', 200), '(a-)b', '%1'))", 200},
  // the index and gettable methods run as frames of the loop that reads
  {"TableReadMethods",
   "local T, G = newtag(), newtag() local o, v = settag({}, T), settag({}, G) "
   "settagmethod(G, 'gettable', function(t, k) return rawgettable(t, k) or 1 end) "
   "function T_m(self, a) return a end settagmethod(T, 'index', function(t, k) if k == 'm' then return T_m end return k end) "
   "local i, s = 1, 0 while i <= 100 do s = s + o[i] + o:m(1) + v.x i = i + 1 end r = s", 5250},
  // searches that pass over start positions before they try the pattern
  {"SearchesThatSkipStarts", "local i, n = 0, 0 while i < 20 do "
                             "local s, k = gsub(strrep('a ', 200) .. i, '(%d+)', '<%1>') n = n + k + strlen(s) "
                             "n = n + strfind(s, '[<]') i = i + 1 end r = n", 10 * (1 + 403 + 401) + 10 * (1 + 404 + 401)},
  // the order function has no loop and no call: only its entry, from C, is a safe point
  {"OrderFunctionCalledFromC",
   "local t, i = {}, 1 while i <= 200 do t[i] = 201 - i i = i + 1 end "
   "sort(t, function(a, b) return a < b end) r = t[1] + 10 * t[200]", 2001},
};

class ExactResult : public Interrupt, public ::testing::WithParamInterface<Program> {};

TEST_P(ExactResult, WhenEverySafePointCallsTheHook) {
  requestAgain = true;
  lua_interrupt();
  ASSERT_EQ(lua_dostring(GetParam().code), 0);
  EXPECT_EQ(number("r"), GetParam().expected);
  EXPECT_GT(hookCalls, 10);
}

TEST_P(ExactResult, WhenTheHookRunsLuaCodeOfItsOwn) {
  requestAgain = true;
  nested = "hooked = (hooked or 0) + 1 local t = {1, 2, 3}";
  lua_interrupt();
  ASSERT_EQ(lua_dostring(GetParam().code), 0);
  EXPECT_EQ(number("r"), GetParam().expected);
  EXPECT_EQ(number("hooked"), hookCalls);
}

TEST_P(ExactResult, WhenTheHookInstallsALineHook) {
  requestAgain = true;
  switchLineHook = true;
  lua_interrupt();
  ASSERT_EQ(lua_dostring(GetParam().code), 0);
  EXPECT_EQ(number("r"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Interrupt, ExactResult, ::testing::ValuesIn(kPrograms),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Interrupt, ALineHookInstalledByTheHookSeesTheLinesOfTheRunningLoop) {
  requestAgain = true;
  switchLineHook = true;
  lua_interrupt();
  ASSERT_EQ(lua_dostring("local i = 0\nwhile i < 100 do\n  i = i + 1\nend\n"), 0);
  // installed at the first backward jump: most of the loop's lines are seen
  EXPECT_GT(lineEvents, 150);
}

void requestFromLua() { lua_interrupt(); }

TEST_F(Interrupt, AnErrorFromTheHookIsCaughtByTheInnermostProtectedCall) {
  endRun = true;
  lua_register("request", requestFromLua);
  // the request is taken inside dostring, as request returns, and ends that
  // protected run only; the outer code goes on
  ASSERT_EQ(lua_dostring("inner = dostring('request() while 1 do end') after = 1"), 0);
  EXPECT_TRUE(lua_isnil(lua_getglobal("inner")));
  EXPECT_EQ(number("after"), 1);
  EXPECT_EQ(hookCalls, 1);
}

TEST_F(Interrupt, ARequestWithoutAHookIsDropped) {
  lua_setinterrupthook(nullptr);
  lua_interrupt();
  ASSERT_EQ(lua_dostring("local i = 0 while i < 10 do i = i + 1 end r = i"), 0);
  EXPECT_EQ(number("r"), 10);
  // the dropped request does not wait for a hook installed later
  lua_setinterrupthook(testHook);
  ASSERT_EQ(lua_dostring("local i = 0 while i < 10 do i = i + 1 end"), 0);
  EXPECT_EQ(hookCalls, 0);
}

TEST_F(Interrupt, ARequestMadeWhileNoCodeRunsIsTakenAsTheNextCodeStarts) {
  lua_interrupt();
  EXPECT_EQ(hookCalls, 0);
  ASSERT_EQ(lua_dostring("r = 1"), 0);   // a chunk's start is a safe point too
  EXPECT_EQ(hookCalls, 1);
  ASSERT_EQ(lua_dostring("local i = 0 while i < 2 do i = i + 1 end"), 0);
  EXPECT_EQ(hookCalls, 1);
}

TEST_F(Interrupt, TheSetterReturnsTheHookItReplaces) {
  EXPECT_EQ(lua_setinterrupthook(nullptr), &testHook);
  EXPECT_EQ(lua_setinterrupthook(testHook), nullptr);
}

}  // namespace
