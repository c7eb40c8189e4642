/* Services of the interpreter core that the standard libraries use beyond lua.h. */
#ifndef LCORE_SERVICES_H
#define LCORE_SERVICES_H

#include "lua.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Defined by the base library (lib/); lua_open calls it, when linked in, to
   define the predefined globals of a fresh state. */
void luaI_openbuiltins(void) __attribute__((weak));

/* The identity of a table, function or userdata, as tostring and print show it
   ("table: 0x55d0c0a8"); NULL for other values. */
const void *luaI_objaddress(lua_Object o);

#ifdef __cplusplus
}
#endif

#endif
