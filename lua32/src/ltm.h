/* Tags and tag methods. */
#ifndef LTM_H
#define LTM_H

#include "lstate.h"

namespace lua32 {

void luaT_init(lua_State *L);
inline int luaT_tag(const TValue *o) {
  switch (o->tt) {
    case TNIL: return TAG_NIL;
    case TNUMBER: return TAG_NUMBER;
    case TSTRING: return TAG_STRING;
    case TTABLE: return o->v.h->tag;
    case TLCL: return TAG_LFUNC;
    case TCCL: return TAG_CFUNC;
    case TUDATA: return o->v.u->tag;
    default: return TAG_NIL;
  }
}
inline const TValue *luaT_gettm(lua_State *L, int tag, int ev) {
  return &L->tmtable[(size_t)(-tag) * EV_N + ev];
}
inline const TValue *luaT_gettmbyobj(lua_State *L, const TValue *o, int ev) {
  return luaT_gettm(L, luaT_tag(o), ev);
}
int luaT_validevent(lua_State *L, const char *name);   /* event index or raises */
/* A new tag, below the last one, with no methods yet. */
int luaT_newtag(lua_State *L);
/* Whether event ev may have a method for tag (the built-in tags refuse the
   events the language handles itself, such as arithmetic on numbers). */
bool luaT_allowed(int tag, int ev);
/* Raises unless tag is built in or was made by newtag. */
void luaT_checktag(lua_State *L, int tag);
/* Sets the method of (tag, event) to *func (nil removes it), the old one in
   *old; raises for an unknown event or a pair that luaT_allowed refuses. */
void luaT_settagmethod(lua_State *L, int tag, const char *event, TValue *func, TValue *old);
extern const char *const luaT_eventname[EV_N];

}  // namespace lua32

#endif
