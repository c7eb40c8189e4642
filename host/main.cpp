// velmora: opens the toolkit and the interpreter, creates the console, the
// debugger and the notepad, runs the main loop, and tears it all down again.
#include "host.h"
#include "lua.h"
#include "luadebug.h"
#include "lualib.h"
#include "trova.h"
#include "velmorakit.h"

int main(int, char **) {
  TrovaOpen(nullptr, nullptr);
  lua_open();
  lua_setdebug(1);   // before any chunk is compiled: the debugger needs line numbers
  // Programs should run here as they run in the stand-alone interpreter.
  lua_iolibopen();
  lua_strlibopen();
  lua_mathlibopen();
  hostRegisterLuaFunctions();
  utlCreateButtonImages();
  hostCreateIcon();

  // Closing any of the three windows ends the main loop.
  luaConsoleCreate(nullptr, TROVA_CLOSE);
  luaDebugCreate("luaConsole", TROVA_CLOSE);
  luaNotepadCreate("luaConsole", TROVA_CLOSE);

  TrovaMainLoop();

  luaNotepadKill();
  luaDebugKill();
  luaConsoleKill();
  utlKillButtonImages();
  lua_close();
  TrovaClose();
  return 1;
}
