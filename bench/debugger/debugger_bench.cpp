// Debugger benchmark. Builds the console and the debugger as the host program
// does, then times a console command that runs a file of 10 million executed
// Lua lines: with the debugger Inactive (the peer) and Running (Active, Play
// pressed at the first line, no breakpoint, no animation), the best of five
// rounds that alternate the two. Then measures, ten times, how long a real click on Pause,
// posted from another thread while such a loop runs, takes to pause it. For
// scale, also the same loop under a line hook that does nothing; and a file
// of 300,000 deep calls, Running against Inactive.
#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "bench_window.h"
#include "session.h"
#include "lua.h"
#include "luadebug.h"
#include "lualib.h"
#include "trova.h"
#include "velmorakit.h"

namespace {

using namespace benchwindow;

// Three line events per iteration: the condition, the body and the "end".
const char *kLoop =
    "local i = 0\n"
    "while i < 3333334 do\n"
    "  i = i + 1\n"
    "end\n"
    "return i\n";

const char *kOpenLoop =
    "finish = nil\n"
    "local i = 0\n"
    "while not finish do\n"
    "  i = i + 1\n"
    "end\n";

// Calls and returns at a depth of about 150: each hook event asks for the
// stack depth.
const char *kCalls =
    "function down(n) if n > 0 then return down(n - 1) + 1 end return 0 end\n"
    "local k = 0\n"
    "while k < 2000 do down(150) k = k + 1 end\n"
    "return k\n";

void emptyLineHook(int) {}

double timeCommand(const std::string &command, bool playAtFirstLine) {
  if (playAtFirstLine) {
    QAbstractButton *play = buttonWith("Continues the execution.");
    QTimer::singleShot(0, [play] { postClick(play); });
  }
  auto t0 = Clock::now();
  luaConsoleEnterCommand(command.c_str());
  return secondsSince(t0);
}

// Notes the moment the debugger's title turns to Paused.
class PauseWatcher : public QObject {
 public:
  std::atomic<bool> armed{false};
  Clock::time_point pausedAt;
  bool eventFilter(QObject *o, QEvent *e) override {
    if (armed && e->type() == QEvent::WindowTitleChange &&
        static_cast<QWidget *>(o)->windowTitle() == "Lua Debug (Paused)") {
      pausedAt = Clock::now();
      armed = false;
    }
    return false;
  }
};

double worstPauseLatency(const std::string &command) {
  QAbstractButton *play = buttonWith("Continues the execution.");
  QAbstractButton *pause = buttonWith("Pauses the execution.");
  PauseWatcher watcher;
  debugWindow()->installEventFilter(&watcher);
  double worst = 0;
  for (int k = 0; k < 10; ++k) {
    std::atomic<long long> clickedAt{0};
    // Play at the first line; once the loop runs, another thread clicks Pause.
    QTimer::singleShot(0, [&] {
      postClick(play);
      std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + 17 * k));
        watcher.armed = true;
        clickedAt = Clock::now().time_since_epoch().count();
        postClick(pause);
      }).detach();
    });
    // At the pause: end the loop and let it run out.
    QTimer *finisher = new QTimer;
    QObject::connect(finisher, &QTimer::timeout, [&, finisher] {
      if (watcher.armed || clickedAt == 0 || debugWindow()->windowTitle() != "Lua Debug (Paused)") return;
      finisher->stop();
      // No Lua code runs for this: it may come before the pause loop has
      // taken the hooks away.
      lua_beginblock();
      lua_pushnumber(1);
      lua_setglobal("finish");
      lua_endblock();
      postClick(play);
    });
    finisher->start(1);
    luaConsoleEnterCommand(command.c_str());
    delete finisher;
    double latency = std::chrono::duration<double>(
        watcher.pausedAt - Clock::time_point(Clock::duration(clickedAt.load()))).count();
    if (latency > worst) worst = latency;
  }
  debugWindow()->removeEventFilter(&watcher);
  return worst;
}

}  // namespace

int main() {
  session::open({.windows = session::Console | session::Debugger});

  char dirTemplate[] = "/tmp/velmora-bench-debugger-XXXXXX";
  std::string dir = mkdtemp(dirTemplate);
  std::string loop = writeFile(dir, "loop.lua", kLoop);
  std::string openLoop = writeFile(dir, "open_loop.lua", kOpenLoop);
  std::string calls = writeFile(dir, "calls.lua", kCalls);
  std::string runLoop = "dofile(\"" + loop + "\")";
  std::string runCalls = "dofile(\"" + calls + "\")";

  // Rounds that alternate the three ways of running, so that a slow spell of
  // a shared machine hits them alike; the best time of each is kept.
  QAbstractButton *active = buttonWith("Active");
  double inactive = 1e9, callsInactive = 1e9, emptyHook = 1e9, running = 1e9, callsRunning = 1e9;
  for (int round = 0; round < 5; ++round) {
    inactive = std::min(inactive, timeCommand(runLoop, false));
    callsInactive = std::min(callsInactive, timeCommand(runCalls, false));
    // The console prints the loop's result: the loop really ran.
    if (round == 0 && !std::strstr(luaConsoleGetOutput(), " = 3333334")) {
      std::fprintf(stderr, "bench/debugger: the loop did not run:\n%s\n", luaConsoleGetOutput());
      return 1;
    }
    // The floor under the debugger's cost: the interpreter calling a line
    // hook that does nothing, the debugger Inactive.
    lua_setlinehook(emptyLineHook);
    emptyHook = std::min(emptyHook, timeCommand(runLoop, false));
    lua_setlinehook(nullptr);
    active->click();
    running = std::min(running, timeCommand(runLoop, true));
    callsRunning = std::min(callsRunning, timeCommand(runCalls, true));
    active->click();
  }
  active->click();
  double latency = worstPauseLatency("dofile(\"" + openLoop + "\")");

  std::printf("RESULT running_10M_lines %.4f %.4f\n", running, inactive);
  std::printf("RESULT empty_line_hook_10M_lines %.4f %.4f\n", emptyHook, inactive);
  std::printf("RESULT running_300k_deep_calls %.4f %.4f\n", callsRunning, callsInactive);
  std::printf("RESULT pause_latency_vs_50ms %.4f 0.0500\n", latency);

  std::remove(loop.c_str());
  std::remove(openLoop.c_str());
  std::remove(calls.c_str());
  rmdir(dir.c_str());
  session::close(true);
  return 0;
}
