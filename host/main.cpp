// velmora: opens a session with the three windows and the host's own Lua
// functions, runs the main loop, and tears it all down again.
#include "host.h"
#include "session.h"
#include "trova.h"

int main(int, char **) {
  session::Options options;
  options.beforeWindows = [] {
    hostRegisterLuaFunctions();
    hostCreateIcon();
  };
  session::open(options);
  TrovaMainLoop();
  session::close(true);
  return 1;
}
