/* The mark-and-sweep collector and its gc events. */
#ifndef LGC_H
#define LGC_H

#include "lstate.h"

namespace lua32 {

void luaC_link(lua_State *L, GCObject *o, int tt, long blocks);
long luaC_collect(lua_State *L, long limit);
inline void luaC_checkGC(lua_State *L) {
  if (L->nblocks >= L->GCthreshold && !L->gcrunning) luaC_collect(L, 0);
}
void luaC_closeall(lua_State *L);

}  // namespace lua32

#endif
