// The debug library: function and stack information, locals, and hooks
// written in Lua.
#include <cstring>

#include "lauxlib.h"
#include "lib_internal.h"
#include "luadebug.h"
#include "lualib.h"

namespace {

// Gives Lua programs a view of functions and stack levels, access to locals, and call and line
// hooks. A stack level is first turned into a function object, and function_info builds the table
// that both funcinfo and getstack return. Hooks go through C functions that fetch the Lua hook
// from its locked reference and call it inside a block, with g_in_hook silencing both kinds
// meanwhile. lua_dblibopen clears the references before it registers the library.
int g_call_hook_ref = -1;  // locked references of the Lua hooks, -1 when none
int g_line_hook_ref = -1;
bool g_in_hook = false;    // a Lua hook is running: hooks are off meanwhile

void set_field(lua_Object t, const char *key, lua_Object v) {
  lua_pushobject(t);
  lua_pushstring(key);
  lua_pushobject(v);
  lua_rawsettable();
}

void set_string(lua_Object t, const char *key, const char *value) {
  lua_pushobject(t);
  lua_pushstring(key);
  lua_pushstring(value);
  lua_rawsettable();
}

void set_number(lua_Object t, const char *key, double value) {
  lua_pushobject(t);
  lua_pushstring(key);
  lua_pushnumber(value);
  lua_rawsettable();
}

// Fills kind, source, def_line, where and name; returns the table.
lua_Object function_info(lua_Object f) {
  lua_Object t = lua_createtable();
  char *source = nullptr;
  int defined = 0;
  lua_funcinfo(f, &source, &defined);
  if (lua_iscfunction(f) || defined < 0) {
    set_string(t, "kind", "C");
  } else if (defined == 0) {
    set_string(t, "kind", "chunk");
    set_string(t, "source", source);
  } else {
    set_string(t, "kind", "Lua");
    set_string(t, "source", source);
    set_number(t, "def_line", defined);
  }
  char *name = nullptr;
  const char *where = lua_getobjname(f, &name);
  if (where && *where && name) {
    set_string(t, "where", where);
    set_string(t, "name", name);
  }
  return t;
}

void db_funcinfo() { lua_pushobject(function_info(luaL_functionarg(1))); }

void db_getstack() {
  lua_Function f = lua_stackedfunction(luaL_check_int(1));
  // A level beyond the stack gives nil rather than an error, so a program can walk up the levels
  // until nil comes back.
  if (f == LUA_NOOBJECT) {
    lua_pushnil();
    return;
  }
  lua_Object t = function_info(f);
  set_field(t, "func", f);
  int line = lua_currentline(f);
  // A negative line means that none is known, and the table then has no "current" field.
  if (line >= 0) set_number(t, "current", line);
  lua_pushobject(t);
}

// The number of the last active local called `name', or 0.
int find_local(lua_Function f, const char *name) {
  int found = 0;
  // The scan goes on after a match so that an inner local hides an outer one: with active locals
  // x, y, x, looking for "x" gives 3.
  for (int i = 1;; i++) {
    char *n = nullptr;
    if (lua_getlocal(f, i, &n) == LUA_NOOBJECT) break;
    if (n && std::strcmp(n, name) == 0) found = i;
  }
  return found;
}

void db_getlocal() {
  lua_Function f = lua_stackedfunction(luaL_check_int(1));
  lua_Object which = lua_getparam(2);
  if (f == LUA_NOOBJECT) {
    lua_pushnil();
    return;
  }
  if (which == LUA_NOOBJECT) {
    lua_Object t = lua_createtable();
    for (int i = 1;; i++) {
      char *name = nullptr;
      lua_Object v = lua_getlocal(f, i, &name);
      if (v == LUA_NOOBJECT) break;
      // Later locals overwrite earlier ones of the same name, which agrees with find_local. A
      // local holding nil leaves no field, since storing nil in a table removes the entry.
      if (name) set_field(t, name, v);
    }
    lua_pushobject(t);
    return;
  }
  // The tag is tested, not convertibility, so the string "2" is looked up as a name. A number
  // gives the value and the name, or nil when there is no such local; a name gives the value
  // alone, or an error.
  if (lua_tag(which) == kTagNumber) {
    char *name = nullptr;
    lua_Object v = lua_getlocal(f, lib_double_to_int(lua_getnumber(which)), &name);
    if (v == LUA_NOOBJECT || name == nullptr) {
      lua_pushnil();
      return;
    }
    lua_pushobject(v);
    lua_pushstring(name);
    return;
  }
  const char *name = luaL_check_string(2);
  int n = find_local(f, name);
  if (n == 0) luaL_verror("no local variable `%.50s' at given level", name);
  char *ignored = nullptr;
  lua_pushobject(lua_getlocal(f, n, &ignored));
}

void db_setlocal() {
  lua_Function f = lua_stackedfunction(luaL_check_int(1));
  luaL_arg_check(f != LUA_NOOBJECT, 1, "level out of range");
  lua_Object which = lua_getparam(2);
  // An explicit nil passes this check, so a local can be set to nil; leaving the argument out is
  // an error.
  lua_Object value = lib_required_arg(3);
  int n;
  if (lua_tag(which) == kTagNumber) {
    n = lib_double_to_int(lua_getnumber(which));
  } else {
    const char *name = luaL_check_string(2);
    n = find_local(f, name);
    if (n == 0) luaL_verror("no local variable `%.50s' at given level", name);
  }
  lua_pushobject(value);
  lua_setlocal(f, n);
}

// Runs a Lua hook with every hook switched off, and lets its errors unwind.
class HookGuard {
 public:
  HookGuard() { g_in_hook = true; }
  // The flag is cleared rather than restored, which works because both hooks test it before they
  // create a guard, so guards never nest. Clearing it here also covers the exit by error.
  ~HookGuard() { g_in_hook = false; }
  HookGuard(const HookGuard &) = delete;
  HookGuard &operator=(const HookGuard &) = delete;
};

void call_hook(lua_Function func, char *source, int line) {
  if (g_in_hook || g_call_hook_ref < 0) return;
  HookGuard guard;
  lua_beginblock();
  lua_Object hook = lua_getref(g_call_hook_ref);
  // Lua calls this hook with no function when a function returns, so the Lua hook gets three
  // arguments on entry and none on return.
  if (func != LUA_NOOBJECT) {
    lua_pushobject(func);
    lua_pushstring(source);
    lua_pushnumber(line);
  }
  int status = lua_callfunction(hook);
  // The block is closed before the status is acted on, so that it is balanced on the error path
  // too; the null message then passes the error on without reporting it again.
  lua_endblock();
  if (status != 0) lua_error(nullptr);
}

void line_hook(int line) {
  if (g_in_hook || g_line_hook_ref < 0) return;
  HookGuard guard;
  lua_beginblock();
  lua_Object hook = lua_getref(g_line_hook_ref);
  lua_pushnumber(line);
  int status = lua_callfunction(hook);
  lua_endblock();
  if (status != 0) lua_error(nullptr);
}

// Replaces the reference held in `ref' by argument 1 (none: removes it).
bool take_hook(int &ref) {
  // The old reference is released first, or its function would stay locked against collection.
  // Setting -1 next leaves the hook off when the argument is nil or absent.
  if (ref >= 0) lua_unref(ref);
  ref = -1;
  lua_Object f = lua_getparam(1);
  if (f == LUA_NOOBJECT || lua_isnil(f)) return false;
  lua_pushobject(f);
  ref = lua_ref(1);
  return true;
}

// With no Lua function to run, the C hook itself is removed, so Lua stops calling into this
// library.
void db_setcallhook() { lua_setcallhook(take_hook(g_call_hook_ref) ? call_hook : nullptr); }

void db_setlinehook() { lua_setlinehook(take_hook(g_line_hook_ref) ? line_hook : nullptr); }

const struct luaL_reg kDebugLib[] = {
    {"funcinfo", db_funcinfo},       {"getstack", db_getstack},       {"getlocal", db_getlocal},
    {"setlocal", db_setlocal},       {"setcallhook", db_setcallhook}, {"setlinehook", db_setlinehook},
};

}  // namespace

extern "C" void lua_dblibopen(void) {
  lua_open();
  g_call_hook_ref = -1;  // references of an earlier state mean nothing here
  g_line_hook_ref = -1;
  luaL_openlib(kDebugLib, static_cast<int>(sizeof kDebugLib / sizeof kDebugLib[0]));
}
