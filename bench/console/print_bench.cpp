// Console print benchmark: builds the console as the host program does, fills
// the output pane up to its 32,768-character limit, then times one console
// command whose while loop prints 100,000 lines (best of three).
// Prints the seconds of the best run on standard output.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "session.h"
#include "lua.h"
#include "luadebug.h"
#include "lualib.h"
#include "trova.h"
#include "velmorakit.h"

int main() {
  session::open({.windows = session::Console});

  while (strlen(luaConsoleGetOutput()) < 32768 - 80) luaConsoleEnterMessage("filling the pane up to its limit");

  const char *command = "local i = 1 while i <= 100000 do print(i) i = i + 1 end";
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    auto t0 = std::chrono::steady_clock::now();
    luaConsoleEnterCommand(command);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (s < best) best = s;
  }
  const std::string pane = luaConsoleGetOutput();
  if (pane.size() > 32769 || pane.size() < 32000 || pane.compare(pane.size() - 7, 7, "100000\n") != 0) {
    std::fprintf(stderr, "bench/console: unexpected pane (%zu characters)\n", pane.size());
    return 1;
  }
  std::printf("%.4f\n", best);

  session::close(true);
  return 0;
}
