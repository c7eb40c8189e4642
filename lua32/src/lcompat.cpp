/* lua_setfallback: the older interface to tag methods, for programs written
   against it. A fallback becomes the method of every tag that accepts its
   events; binary events go to tag 0, the fallback of every type. */
#define LUA_COMPAT2_5
#include <cstdio>
#include "ldo.h"
#include "ltm.h"

using namespace lua32;

// The result is a handle to the method that was replaced, or to nil if there was none.
extern "C" lua_Object lua_setfallback(const char *event, lua_CFunction fallback) {
  lua_State *L = lua_state;
  if (!L) {
    fprintf(stderr, "API error - lua_setfallback called with no open state\n");
    return LUA_NOOBJECT;
  }
  if (!event) luaD_error(L, "API error - NULL event name");
  lua_pushcfunction(fallback);
  // The error method is not kept per tag, so it bypasses the map; lua_seterrormethod takes the
  // function just pushed.
  if (strcmp(event, "error") == 0) return lua_seterrormethod();
  static const struct { const char *name; const char *events[7]; bool everytag; } map[] = {
    {"arith", {"add", "sub", "mul", "div", "pow", "unm", nullptr}, false},
    {"order", {"lt", "le", "gt", "ge", nullptr}, false},
    {"concat", {"concat", nullptr}, false},
    {"index", {"index", nullptr}, true},
    {"getglobal", {"getglobal", nullptr}, true},
    {"gettable", {"gettable", nullptr}, true},
    {"settable", {"settable", nullptr}, true},
    {"function", {"function", nullptr}, true},
    {"gc", {"gc", nullptr}, true},
  };
  // The push served only to build a function value; taking it off again leaves the stack level
  // before the old method is pushed.
  TValue f = L->top[-1];
  L->top--;
  for (const auto &m : map) {
    if (strcmp(event, m.name) != 0) continue;
    TValue old;
    setnil(&old);
    bool first = true;
    // Tags run downwards from 0, and each owns EV_N consecutive slots: tag -2 with event ev is
    // slot 2 * EV_N + ev.
    for (int tag = 0; tag >= L->last_tag; tag--) {
      if (!m.everytag && tag != 0) break;
      for (int e = 0; m.events[e]; e++) {
        int ev = luaT_validevent(L, m.events[e]);
        TValue *slot = &L->tmtable[(size_t)(-tag) * EV_N + ev];
        if (!luaT_allowed(tag, ev)) continue;
        L->eventmask |= 1u << ev;
        // Only the first method replaced is returned: "arith" overwrites up to six but gives back
        // one, normally that of "add".
        if (first) {
          old = *slot;
          first = false;
        }
        *slot = f;
      }
    }
    *L->top++ = old;
    return lua_pop();
  }
  // Reached only when no name matched, since a match returns inside the loop.
  luaD_errorf(L, "`%.50s' is not a valid fallback name", event);
}
