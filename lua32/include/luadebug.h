/* Lua 3.2 debug interface: activation records, locals and hooks. */
#ifndef LUADEBUG_H
#define LUADEBUG_H

#include "lua.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef lua_Object lua_Function;

typedef void (*lua_LineHookFunction)(int line);
typedef void (*lua_CHFunction)(lua_Function func, char *file, int line);

lua_Function   lua_stackedfunction(int level);
void           lua_funcinfo(lua_Object func, char **source, int *linedefined);
int            lua_currentline(lua_Function func);
char          *lua_getobjname(lua_Object o, char **name);

lua_Object     lua_getlocal(lua_Function func, int local_number, char **name);
int            lua_setlocal(lua_Function func, int local_number);

int            lua_nups(lua_Function func);

lua_LineHookFunction lua_setlinehook(lua_LineHookFunction func);
lua_CHFunction lua_setcallhook(lua_CHFunction func);
int            lua_setdebug(int debug);

#ifdef __cplusplus
}
#endif

#endif
