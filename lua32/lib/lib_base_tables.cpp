// Predefined functions over tables and globals: traversal, lists and sort.
#include <cmath>
#include <string>
#include <vector>

#include "lauxlib.h"
#include "lcore_lib.h"
#include "lib_base_parts.h"
#include "lib_internal.h"

namespace {

// Runs f(a, b) and keeps its first result alive past the end of the block.
// Returns the locked reference of a non-nil result, or -1.
int call_pair(lua_Object f, lua_Object a, lua_Object b) {
  lua_pushobject(a);
  lua_pushobject(b);
  lib_call_or_unwind(f);
  lua_Object r = lua_getresult(1);
  if (r == LUA_NOOBJECT || lua_isnil(r)) return -1;
  lua_pushobject(r);
  return lua_ref(1);
}

void push_and_release(int ref) {
  lua_pushobject(lua_getref(ref));
  lua_unref(ref);
}


}  // namespace

void b_next() {
  lua_Object t = luaL_tablearg(1);
  lua_Object k = lib_required_arg(2);
  int cursor = luaI_nextcursor(t, k);
  if (cursor < 0) luaL_argerror(2, "key not found");
  cursor = lua_next(t, cursor);
  if (cursor == 0) {
    lua_pushnil();
    return;
  }
  lua_pushobject(lua_getresult(1));
  lua_pushobject(lua_getresult(2));
}

void b_getn() { lua_pushnumber(lib_getn(luaL_tablearg(1))); }

void b_foreach() {
  lua_Object t = luaL_tablearg(1);
  lua_Object f = luaL_functionarg(2);
  int cursor = 0;
  for (;;) {
    lua_beginblock();
    cursor = lua_next(t, cursor);
    if (cursor == 0) {
      lua_endblock();
      return;
    }
    int ref = call_pair(f, lua_getresult(1), lua_getresult(2));
    lua_endblock();
    if (ref >= 0) {
      push_and_release(ref);
      return;
    }
  }
}

void b_foreachi() {
  lua_Object t = luaL_tablearg(1);
  lua_Object f = luaL_functionarg(2);
  int n = lib_double_to_int(lib_getn(t));
  for (int i = 1; i <= n; i++) {
    lua_beginblock();
    lua_pushnumber(i);
    lua_Object index = lua_pop();
    int ref = call_pair(f, index, lib_rawget_index(t, i));
    lua_endblock();
    if (ref >= 0) {
      push_and_release(ref);
      return;
    }
  }
}

// The names are taken first, so that f may assign nil to any global (the
// current one included); a global that is nil by the time its turn comes is
// skipped, as a traversal would skip it.
void b_foreachvar() {
  lua_Object f = luaL_functionarg(1);
  std::vector<std::string> names;
  lua_beginblock();
  for (const char *name = lua_nextvar(nullptr); name != nullptr; name = lua_nextvar(name)) {
    names.emplace_back(name);
    lua_endblock();
    lua_beginblock();
  }
  lua_endblock();
  for (const std::string &name : names) {
    lua_beginblock();
    lua_Object value = lua_rawgetglobal(name.c_str());
    int ref = -1;
    if (!lua_isnil(value)) {
      lua_pushstring(name.c_str());
      ref = call_pair(f, lua_pop(), value);
    }
    lua_endblock();
    if (ref >= 0) {
      push_and_release(ref);
      return;
    }
  }
}

// tinsert(t [, pos], v): all accesses raw, no range check on pos.
// Sizes and positions are whole numbers kept as doubles, so that a huge or
// NaN position neither overflows nor stalls the shift.
void b_tinsert() {
  lua_Object t = luaL_tablearg(1);
  double n = std::trunc(lib_getn(t));
  double pos;
  lua_Object v;
  if (lua_getparam(3) == LUA_NOOBJECT) {
    v = lib_required_arg(2);
    pos = n + 1;
  } else {
    pos = std::trunc(luaL_check_number(2));
    v = lua_getparam(3);
  }
  luaI_setn(t, n + 1);
  lib_shift_up(t, pos, n);
  lib_rawset_index(t, pos, v);
}

void b_tremove() {
  lua_Object t = luaL_tablearg(1);
  double n = std::trunc(lib_getn(t));
  if (!(n > 0)) {
    lua_pushnil();
    return;
  }
  double pos = std::trunc(luaL_opt_number(2, n));
  lua_Object v = lib_rawget_index(t, pos);
  lib_shift_down(t, pos, n);
  lib_rawset_index(t, n, LUA_NOOBJECT);
  luaI_setn(t, n - 1);
  lua_pushobject(v);
}

void b_sort() {
  lua_Object t = luaL_tablearg(1);
  lua_Object comp = LUA_NOOBJECT;
  if (lua_getparam(2) != LUA_NOOBJECT) comp = luaL_functionarg(2);
  int n = lib_double_to_int(lib_getn(t));
  luaI_sort(t, n, comp);
  lua_pushobject(t);
}
