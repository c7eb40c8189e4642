/* A host built against an installed Velmora only (velmorakit.pc): it starts
   the way velmora does, with a loadlib of the same behaviour, opens the real
   console offscreen, runs the commands given as arguments through it and
   prints the console's output pane. */
#include <stdio.h>

#include "lualib.h"
#include "velmorakit.h"

static void hostLoadlib(void)
{
    int result = utlLoadFunc(lua_getstring(lua_lua2C(1)), lua_getstring(lua_lua2C(2)));
    if (result == -1)
        lua_error("loadlib: can not load library!");
    if (result == -2)
        lua_error("loadlib: can not load function!");
    luaConsoleEnterMessage("loadlib: library successfully loaded.");
}

int main(int argc, char **argv)
{
    int i;
    TrovaOpen(NULL, NULL);
    lua_open();
    lua_setdebug(1);
    lua_iolibopen();
    lua_strlibopen();
    lua_mathlibopen();
    lua_pushcclosure(hostLoadlib, 0);
    lua_setglobal("loadlib");
    utlCreateButtonImages();
    luaConsoleCreate(NULL, TROVA_CLOSE);
    for (i = 1; i < argc; i++)
        luaConsoleEnterCommand(argv[i]);
    fputs(luaConsoleGetOutput(), stdout);
    fputc('\n', stdout);
    luaConsoleKill();
    utlKillButtonImages();
    lua_close();
    TrovaClose();
    return 0;
}
