/* The mark-and-sweep collector and its gc events. */
#ifndef LGC_H
#define LGC_H

#include "lstate.h"

namespace lua32 {

/* Hands a new object to the collector, counting blocks toward the threshold. */
void luaC_link(lua_State *L, GCObject *o, int tt, long blocks);
/* A full collection, gc methods included (they may run Lua code); returns
   the blocks freed, 0 when a collection is already running. The next one
   comes at twice what is in use (limit 0) or at what is in use + limit. */
long luaC_collect(lua_State *L, long limit);
/* Collects when the threshold is passed. Everything alive must be reachable
   from the roots at this point: the stack up to L->top (the loop SYNCs
   first), the references, the tag methods and the globals. */
inline void luaC_checkGC(lua_State *L) {
  if (L->nblocks >= L->GCthreshold && !L->gcrunning) luaC_collect(L, 0);
}
/* At close: gc events for every table and userdata left, then all is freed. */
void luaC_closeall(lua_State *L);

}  // namespace lua32

#endif
