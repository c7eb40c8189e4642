/*
 * Starts and ends a session: open keeps in openWindows which windows it made, and close kills just
 * those, newest first, while the interpreter is still open.
 */
#include "session.h"

#include "lua.h"
#include "luadebug.h"
#include "lualib.h"
#include "trova.h"
#include "velmorakit.h"

namespace session {

namespace {
unsigned openWindows = NoWindows;   // what open created, for close
}

void open(const Options &options) {
  TrovaOpen(nullptr, nullptr);
  lua_open();
  lua_setdebug(1);
  if (options.libraries) {
    lua_iolibopen();
    lua_strlibopen();
    lua_mathlibopen();
  }
  utlCreateButtonImages();
  if (options.beforeWindows) options.beforeWindows();

  openWindows = options.windows;
  if (openWindows != NoWindows) {
    // Debugger (2) alone becomes 3: the debugger and the notepad name "luaConsole" as their
    // parent, so the console must be made first.
    openWindows |= Console;
    luaConsoleCreate(nullptr, TROVA_CLOSE);
  }
  if (openWindows & Debugger) luaDebugCreate("luaConsole", TROVA_CLOSE);
  if (openWindows & Notepad) luaNotepadCreate("luaConsole", TROVA_CLOSE);
}

void close(bool closeToolkit) {
  if (openWindows & Notepad) luaNotepadKill();
  if (openWindows & Debugger) luaDebugKill();
  if (openWindows & Console) luaConsoleKill();
  openWindows = NoWindows;
  utlKillButtonImages();
  lua_close();
  if (closeToolkit) TrovaClose();
}

}  // namespace session
