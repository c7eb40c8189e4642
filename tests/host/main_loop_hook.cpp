// Preloaded into velmora by the program tests, the benchmark and the
// screenshot run: takes the place of TrovaMainLoop, so that it runs when the
// windows exist, and then hands over to the real main loop.
//
//   VELMORA_HOOK_COMMANDS  console commands, one a line, run first
//   VELMORA_HOOK_REPORT    file that receives the windows found, the pane's
//                          text, and "main loop ended" at the end
//   VELMORA_HOOK_SHOT      PNG file that receives a picture of the console
//   VELMORA_HOOK_CLOSE     handle name of the window to close with a real
//                          close event once the main loop runs
//   VELMORA_HOOK_SHOWN     file that receives the wall clock time (seconds)
//                          at which the first window had been shown
#include <dlfcn.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "trova.h"
#include "velmorakit.h"

namespace {

std::string env(const char *name) {
  const char *v = std::getenv(name);
  return v ? v : "";
}

QWidget *widgetOf(const char *handleName) {
  TrovaHandle *h = TrovaGetHandle(handleName);
  return h ? static_cast<QWidget *>(TrovaGetNativeWidget(h)) : nullptr;
}

void report(const std::string &text) {
  const std::string path = env("VELMORA_HOOK_REPORT");
  if (path.empty()) return;
  std::ofstream(path, std::ios::app) << text;
}

}  // namespace

extern "C" int TrovaMainLoop(void) {
  QApplication::processEvents();
  if (!env("VELMORA_HOOK_SHOWN").empty()) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    char stamp[64];
    snprintf(stamp, sizeof stamp, "%lld.%06ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec / 1000);
    std::ofstream(env("VELMORA_HOOK_SHOWN")) << stamp;
  }

  std::string windows = "windows:";
  for (const char *name : {"luaConsole", "luaDebug", "luaNotepad"}) {
    QWidget *w = widgetOf(name);
    if (w && w->isVisible()) windows += std::string(" ") + name;
  }
  report(windows + "\n");
  QWidget *console = widgetOf("luaConsole");
  report(std::string("console icon: ") + (console && !console->windowIcon().isNull() ? "set" : "none") + "\n");

  std::istringstream commands(env("VELMORA_HOOK_COMMANDS"));
  for (std::string command; std::getline(commands, command);)
    if (!command.empty()) luaConsoleEnterCommand(command.c_str());
  QApplication::processEvents();
  report(std::string("pane:\n") + luaConsoleGetOutput() + "end of pane\n");

  if (!env("VELMORA_HOOK_SHOT").empty())
    if (QWidget *console = widgetOf("luaConsole")) {
      console->raise();
      QApplication::processEvents();
      console->grab().save(QString::fromStdString(env("VELMORA_HOOK_SHOT")), "PNG");
    }

  const std::string closeName = env("VELMORA_HOOK_CLOSE");
  if (QWidget *w = closeName.empty() ? nullptr : widgetOf(closeName.c_str()))
    QTimer::singleShot(0, w, [w] { w->close(); });

  using MainLoop = int (*)(void);
  auto real = reinterpret_cast<MainLoop>(dlsym(RTLD_NEXT, "TrovaMainLoop"));
  int result = real ? real() : 0;
  report("main loop ended\n");
  return result;
}
