// Runs of Lua code started from the windows, the ticker that keeps asking the
// interpreter for an interrupt while one is open, and the stop requests that
// end the innermost run.
//
// The ticker is a thread of its own: the interpreter runs on the GUI thread
// and holds it for as long as the code runs, so no timer of the toolkit can
// fire. All the thread does is lua_interrupt(), which only sets a flag; the
// interpreter tests it at its safe points and calls the interrupt hook of the
// windows there, on the GUI thread.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "lua.h"
#include "luadebug.h"
#include "velmorakit.h"

namespace {

// Well below the 100 ms within which the windows must answer, and far above
// the price of a request (a hook call that finds nothing to do).
constexpr std::chrono::milliseconds kTickPeriod{25};

// Shared with the ticker thread. Created once and never destroyed: the
// detached thread may still wait on it while the process exits.
struct Ticker {
  std::mutex mutex;
  std::condition_variable wake;
  std::atomic<int> openRuns{0};
  pid_t owner = 0;   // the process whose thread serves this ticker
};

Ticker *ticker = nullptr;

void tick(Ticker *t) {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(t->mutex);
      t->wake.wait(lock, [t] { return t->openRuns.load() > 0; });
    }
    std::this_thread::sleep_for(kTickPeriod);
    if (t->openRuns.load() > 0) lua_interrupt();
  }
}

// The thread starts with the first run; a child made by fork has no thread
// and gets one of its own.
Ticker &theTicker() {
  if (!ticker || ticker->owner != getpid()) {
    ticker = new Ticker;
    ticker->owner = getpid();
    std::thread(tick, ticker).detach();
  }
  return *ticker;
}

// GUI thread only. One entry per open run, innermost last: whether a
// debugger holds it in a pause.
std::vector<char> runPaused;
// The run that is being ended (its depth, 1 for the outermost), 0 for none.
int unwindingDepth = 0;
bool stopAsked = false;

}  // namespace

void utlRunBegin(void) {
  Ticker &t = theTicker();
  runPaused.push_back(0);
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    t.openRuns.store(static_cast<int>(runPaused.size()));
  }
  t.wake.notify_one();
}

void utlRunEnd(void) {
  if (runPaused.empty()) return;
  runPaused.pop_back();
  const int depth = static_cast<int>(runPaused.size());
  if (unwindingDepth > depth) unwindingDepth = 0;   // the run being ended is over
  if (depth == 0) stopAsked = false;
  std::lock_guard<std::mutex> lock(theTicker().mutex);
  theTicker().openRuns.store(depth);
}

int utlRunDepth(void) { return static_cast<int>(runPaused.size()); }

void utlRunPause(int paused) {
  if (!runPaused.empty()) runPaused.back() = paused ? 1 : 0;
}

int utlRunBusy(void) { return !runPaused.empty() && !runPaused.back(); }

void utlRunAskStop(void) {
  if (!utlRunBusy()) return;
  stopAsked = true;
  lua_interrupt();   // taken at the next safe point, not at the next tick
}

int utlRunTakeStop(void) {
  const bool asked = stopAsked;
  stopAsked = false;
  return asked ? 1 : 0;
}

void utlRunUnwind(void) {
  unwindingDepth = utlRunDepth();
  stopAsked = false;
  lua_interrupt();
  lua_error(nullptr);
}

void utlRunCheckUnwind(void) {
  if (unwindingDepth == 0 || unwindingDepth > utlRunDepth()) return;
  // An inner protected call (a dofile, a dostring) catches the error and its
  // caller goes on; the request makes the next safe point raise again.
  lua_interrupt();
  lua_error(nullptr);
}
