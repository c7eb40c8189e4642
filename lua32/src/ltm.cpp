/* Tags and the table of tag methods. */
#include <cstdio>
#include "ldo.h"
#include "ltable.h"
#include "ltm.h"

namespace lua32 {

// Keeps the methods of all tags in one flat array, L->tmtable, with a row of EV_N slots per tag.
// Tags run downward from 0, so a tag's row is its negation. luaT_init must build the built-in rows
// before luaT_newtag appends more, and luaT_settagmethod checks tag, event and pair before it
// writes a slot.
const char *const luaT_eventname[EV_N] = {
  "add", "sub", "mul", "div", "pow", "unm", "lt", "le", "gt", "ge",
  "concat", "gc", "index", "getglobal", "setglobal", "gettable",
  "settable", "function"
};

/* Which events may be set for the built-in tags (index = -tag). */
bool luaT_allowed(int tag, int ev) {
  // User tags and nil's tag accept every event, so the switch only judges the other built-in tags.
  if (tag <= FIRST_USER_TAG || tag == TAG_NIL) return true;
  switch (ev) {
    case EV_ADD: case EV_SUB: case EV_MUL: case EV_DIV: case EV_UNM:
    case EV_LT: case EV_LE: case EV_GT: case EV_GE: case EV_CONCAT:
      return tag != TAG_NUMBER && tag != TAG_STRING;
    case EV_POW: return tag != TAG_STRING;
    case EV_INDEX: return tag == TAG_TABLE;
    case EV_GETGLOBAL: return false;
    case EV_SETGLOBAL: return tag == TAG_LFUNC || tag == TAG_CFUNC;
    case EV_GETTABLE: case EV_SETTABLE: return tag != TAG_TABLE;
    case EV_FUNCTION: return tag != TAG_LFUNC && tag != TAG_CFUNC;
    case EV_GC: return tag == TAG_TABLE;
    default: return false;
  }
}

namespace {

const char *typename_of_tag(int tag) {
  switch (tag) {
    case TAG_NUMBER: return "number";
    case TAG_STRING: return "string";
    case TAG_TABLE: return "table";
    case TAG_LFUNC: case TAG_CFUNC: return "function";
    case TAG_USERDATA: return "userdata";
    default: return "nil";
  }
}

void addtag(lua_State *L) {
  L->tmtable.resize(L->tmtable.size() + EV_N, nilobject);
}

}  // namespace

void luaT_init(lua_State *L) {
  L->tmtable.clear();
  L->last_tag = TAG_NIL;
  // One row for each tag from 0 down to TAG_NIL, so that the next row added matches last_tag - 1.
  for (int t = 0; t >= TAG_NIL; t--) addtag(L);
  L->eventmask = 0;
}

int luaT_newtag(lua_State *L) {
  L->last_tag--;
  addtag(L);
  return L->last_tag;
}

void luaT_checktag(lua_State *L, int tag) {
  if (tag > 0 || tag < L->last_tag) luaD_errorf(L, "%d is not a valid tag", tag);
}

int luaT_validevent(lua_State *L, const char *name) {
  for (int e = 0; e < EV_N; e++)
    if (strcmp(name, luaT_eventname[e]) == 0) return e;
  luaD_errorf(L, "`%.50s' is not a valid event name", name);
}

void luaT_settagmethod(lua_State *L, int tag, const char *event, TValue *func, TValue *old) {
  // Must come first: luaT_allowed accepts any low enough tag, even one never made, whose row would
  // lie outside tmtable.
  luaT_checktag(L, tag);
  int ev = luaT_validevent(L, event);
  if (!luaT_allowed(tag, ev)) {
    const char *suffix = (tag == TAG_TABLE || tag == TAG_USERDATA) ? " with default tag" : "";
    luaD_errorf(L, "cannot change tag method `%s' for type `%s'%s", luaT_eventname[ev],
                typename_of_tag(tag), suffix);
  }
  // For example, tag -2 and event 3 give slot 2 * EV_N + 3.
  TValue *slot = &L->tmtable[(size_t)(-tag) * EV_N + ev];
  *old = *slot;
  *slot = *func;
  // The bit is shared by all tags, so storing nil leaves it set; readers must still test the slot.
  if (func->tt != TNIL) L->eventmask |= 1u << ev;
}

}  // namespace lua32
