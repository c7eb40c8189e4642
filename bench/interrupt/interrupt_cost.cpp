// One side of the interrupt price: runs each Lua file named on the command
// line `rounds' times and prints its best time, while a thread asks for an
// interrupt every 25 ms and the hook only counts its calls (nobody
// interrupts). Built twice (CMakeLists.txt): over lua32, where the safe
// points take the requests (on), and over the twin of lua32 built without
// the safe-point tests, where the requests change nothing (off). So the two
// sides differ only by the tests and the hook's calls: both have the second
// thread, which by itself slows glibc's malloc (it leaves its single-thread
// fast path), as the threads of the toolkit already do in velmora.
//
// Prints: TIME <file> <best seconds>, one line per file, then HOOKCALLS <n>.
// Usage: bench_interrupt_on|off ROUNDS FILE.lua...
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "lua.h"
#include "luadebug.h"
#include "lualib.h"

namespace {

long hookCalls = 0;

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::atomic<bool> stopTicker{false};

void tick() {
  while (!stopTicker.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    lua_interrupt();
  }
}

void countingHook() { ++hookCalls; }

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s ROUNDS FILE.lua...\n", argv[0]);
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  lua_open();
  lua_iolibopen();
  lua_strlibopen();
  lua_mathlibopen();
  lua_setinterrupthook(countingHook);
  std::thread ticker(tick);
  // The programs print their result; only the times are of interest here.
  fflush(stdout);
  int saved = dup(1);
  int null = open("/dev/null", O_WRONLY);
  int status = 0;
  for (int f = 2; f < argc && status == 0; ++f) {
    double best = -1;
    for (int r = 0; r < rounds; ++r) {
      dup2(null, 1);
      double start = now();
      int failed = lua_dofile(argv[f]);
      double t = now() - start;
      fflush(stdout);
      dup2(saved, 1);
      if (failed) {
        std::fprintf(stderr, "%s failed\n", argv[f]);
        status = 1;
        break;
      }
      if (best < 0 || t < best) best = t;
    }
    if (status == 0) std::printf("TIME %s %.4f\n", argv[f], best);
    fflush(stdout);
  }
  stopTicker = true;
  ticker.join();
  std::printf("HOOKCALLS %ld\n", hookCalls);
  lua_close();
  return status;
}
