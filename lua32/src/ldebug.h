/* Debug information: current lines, chunk ids and names of values. */
#ifndef LDEBUG_H
#define LDEBUG_H

#include "lstate.h"

namespace lua32 {

/* The line of the last line mark a Lua frame has passed (-1 before the first,
   and for C frames), whichever version of the code it runs. */
int luaG_currentline(const CallInfo *ci);
/* Whether a function's two code versions and the maps between them agree (a
   debug check: see lassert.h). */
bool luaG_codemapsagree(const Proto *p);
/* The chunk id of error messages ("file `x.lua'", "string `...'") written to
   out, which must hold width + 13 bytes (the quotes, the "...", the NUL). */
void luaG_chunkid(char *out, const char *source, int width);
/* A name for a value found among the globals ("global") or the tag methods
   ("tag-method"); "" and *name NULL when there is none. */
const char *luaG_getobjname(lua_State *L, const TValue *o, const char **name);

}  // namespace lua32

#endif
