// "Do String" and Ctrl+R: run the whole text in the shared Lua state.
#include <stdlib.h>

#include "notepad_state.h"
#include "velmorakit.h"

namespace notepad {

int runCallback(TrovaHandle *) {
  const char *text = luaNotepadGet();
  if (!text || !*text) return TROVA_DEFAULT;
  // The text may change while the code runs (the debugger keeps the GUI
  // alive), so the run works on a copy of its own.
  char *code = utlStrDup(text);
  luaConsoleEnterCommandStr("dostring(lnpadGet())");
  lua_beginblock();  // releases whatever the chunk returns
  {
    UtlRunScope run;
    lua_dostring(code);
  }
  lua_endblock();
  free(code);
  return TROVA_DEFAULT;
}

}  // namespace notepad
