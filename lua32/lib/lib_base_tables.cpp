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

// Holds a locked reference for the life of a scope.
class Ref {
 public:
  explicit Ref(lua_Object o) {
    lua_pushobject(o);
    ref_ = lua_ref(1);
  }
  ~Ref() { lua_unref(ref_); }
  Ref(const Ref &) = delete;
  Ref &operator=(const Ref &) = delete;
  lua_Object get() const { return lua_getref(ref_); }

 private:
  int ref_;
};

// The quicksort whose comparison sequence programs can observe.
class Sorter {
 public:
  Sorter(lua_Object t, lua_Object comp) : t_(t), comp_(comp) {}

  void sort(int l, int u) {
    while (l < u) {
      if (lt_at(u, l)) swap(l, u);
      if (u - l == 1) return;
      int m = (l + u) / 2;
      if (lt_at(m, l))
        swap(m, l);
      else if (lt_at(u, m))
        swap(m, u);
      if (u - l == 2) return;
      lua_beginblock();
      Ref pivot(get(m));
      lua_endblock();
      swap(m, u - 1);
      int i = l;
      int j = u - 1;
      for (;;) {
        while (lt_pivot_left(++i, pivot))
          if (i > u) lua_error("invalid order function for sorting");
        while (lt_pivot_right(pivot, --j))
          if (j < l) lua_error("invalid order function for sorting");
        if (j < i) break;
        swap(i, j);
      }
      swap(u - 1, i);
      if (i - l < u - i) {
        sort(l, i - 1);
        l = i + 1;
      } else {
        sort(i + 1, u);
        u = i - 1;
      }
    }
  }

 private:
  lua_Object get(int i) { return lib_rawget_index(t_, i); }

  bool lt(lua_Object a, lua_Object b) {
    if (comp_ != LUA_NOOBJECT) {
      lua_pushobject(a);
      lua_pushobject(b);
      lib_call_or_unwind(comp_);
      lua_Object r = lua_getresult(1);
      return r != LUA_NOOBJECT && !lua_isnil(r);
    }
    return luaI_lessthan(a, b) != 0;
  }

  bool lt_at(int i, int j) {
    lua_beginblock();
    bool r = lt(get(i), get(j));
    lua_endblock();
    return r;
  }

  bool lt_pivot_left(int i, const Ref &pivot) {
    lua_beginblock();
    bool r = lt(get(i), pivot.get());
    lua_endblock();
    return r;
  }

  bool lt_pivot_right(const Ref &pivot, int j) {
    lua_beginblock();
    bool r = lt(pivot.get(), get(j));
    lua_endblock();
    return r;
  }

  void swap(int i, int j) {
    lua_beginblock();
    lua_Object a = get(i);
    lua_Object b = get(j);
    lib_rawset_index(t_, i, b);
    lib_rawset_index(t_, j, a);
    lua_endblock();
  }

  lua_Object t_;
  lua_Object comp_;
};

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
  lua_pushobject(t);
  lua_pushstring("n");
  lua_pushnumber(n + 1);
  lua_rawsettable();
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
  lua_pushobject(t);
  lua_pushstring("n");
  lua_pushnumber(n - 1);
  lua_rawsettable();
  lua_pushobject(v);
}

void b_sort() {
  lua_Object t = luaL_tablearg(1);
  lua_Object comp = LUA_NOOBJECT;
  if (lua_getparam(2) != LUA_NOOBJECT) comp = luaL_functionarg(2);
  int n = lib_double_to_int(lib_getn(t));
  Sorter(t, comp).sort(1, n);
  lua_pushobject(t);
}
