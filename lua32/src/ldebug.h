/* Debug information: current lines, chunk ids and names of values. */
#ifndef LDEBUG_H
#define LDEBUG_H

#include "lstate.h"

namespace lua32 {

int luaG_currentline(const CallInfo *ci);
void luaG_chunkid(char *out, const char *source, int width);
const char *luaG_getobjname(lua_State *L, const TValue *o, const char **name);

}  // namespace lua32

#endif
