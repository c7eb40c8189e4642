// The predefined functions of a fresh state: types, tags, conversions,
// globals and raw access. The calling and table functions live beside it.
#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lauxlib.h"
#include "lcore_lib.h"
#include "lib_base_parts.h"
#include "lib_internal.h"

namespace {

// Supplies the predefined global functions that Lua code calls for types, tags, conversions,
// globals and raw access. At startup luaI_openbuiltins walks kBuiltins and stores its functions as
// globals. A function here reads its arguments through lua_getparam or a checking helper and
// returns values by pushing them. API setters consume what was pushed for them, so a function that
// also returns the stored value pushes it again. A failed check unwinds through lua_error, so the
// code after it can rely on the argument. type_name tries the tag first, then the predicates,
// which still recognise a table carrying a tag of its own.
const char *type_name(lua_Object o) {
  switch (lua_tag(o)) {
    case kTagNumber: return "number";
    case kTagString: return "string";
    case kTagNil: return "nil";
    case kTagLuaFunction:
    case kTagCFunction: return "function";
    default: break;
  }
  if (lua_istable(o)) return "table";
  if (lua_isuserdata(o)) return "userdata";
  if (lua_isfunction(o)) return "function";
  return "nil";
}

// Gives two results, name and tag: a table retagged by b_settag still answers "table" first, with
// its new tag second.
void b_type() {
  lua_Object o = lib_required_arg(1);
  lua_pushstring(type_name(o));
  lua_pushnumber(lua_tag(o));
}

void b_tag() { lua_pushnumber(lua_tag(lua_getparam(1))); }

void b_tostring() {
  lua_Object o = lua_getparam(1);
  char buf[64];
  if (o == LUA_NOOBJECT || lua_isnil(o)) {
    lua_pushstring("nil");
    return;
  }
  switch (lua_tag(o)) {
    case kTagNumber:
      lua_pushstring(lib_number_text(lua_getnumber(o)).c_str());
      return;
    case kTagString:
      // The string object itself is the result; going through a C string would cut it at an
      // embedded zero byte.
      lua_pushobject(o);
      return;
    default: break;
  }
  if (lua_isuserdata(o)) {
    std::snprintf(buf, sizeof buf, "userdata: %p", lua_getuserdata(o));
  } else {
    std::snprintf(buf, sizeof buf, "%s: %p", type_name(o), luaI_objaddress(o));
  }
  lua_pushstring(buf);
}

// Base 10 follows the language's coercion; other bases parse like strtol.
void b_tonumber() {
  // The fraction is dropped first, so 16.9 means base 16; a number beyond int becomes INT_MIN,
  // which the range check below refuses.
  int base = luaL_opt_int(2, 10);
  if (base == 10) {
    lua_Object o = lua_getparam(1);
    if (lua_isnumber(o))
      lua_pushnumber(lua_getnumber(o));
    else
      lua_pushnil();
    return;
  }
  const char *s = luaL_check_string(1);
  luaL_arg_check(0 <= base && base <= 36, 2, "base out of range");
  char *end = const_cast<char *>(s);
  long value = 0;
  // strtol leaves end at the first character it did not use, and only white space may follow. In
  // base 8, "17 " gives 15, while "18" stops at the 8 and gives nil. Base 0 goes by the prefix:
  // "0x1F" gives 31.
  if (base != 1) value = std::strtol(s, &end, base);
  while (std::isspace(static_cast<unsigned char>(*end))) end++;
  if (*end == '\0')
    lua_pushnumber(static_cast<double>(value));
  else
    lua_pushnil();
}

void b_newtag() { lua_pushnumber(lua_newtag()); }

void b_settag() {
  lua_Object t = luaL_tablearg(1);
  int tag = luaL_check_int(2);
  // Tags from kTagNil upwards are refused before the table is touched.
  if (tag > kTagNil - 1) luaL_verror("tag %d was not created by `newtag'", tag);
  lua_pushobject(t);
  lua_settag(tag);
  lua_pushobject(t);
}

void b_settagmethod() {
  lua_Object method = lib_required_arg(3);
  int tag = luaL_check_int(1);
  const char *event = luaL_check_string(2);
  lua_pushobject(method);
  // The inner call takes the method pushed above and returns the one it replaces, which becomes
  // the result.
  lua_pushobject(lua_settagmethod(tag, event));
}

void b_gettagmethod() {
  int tag = luaL_check_int(1);
  const char *event = luaL_check_string(2);
  lua_pushobject(lua_gettagmethod(tag, event));
}

void b_copytagmethods() {
  int from = luaL_check_int(2);   // the second argument is checked first
  int to = luaL_check_int(1);
  lua_pushnumber(lua_copytagmethods(to, from));
}

void b_rawgettable() {
  lua_Object t = lua_getparam(1);
  lua_Object i = lib_required_arg(2);
  if (!lua_istable(t)) lua_error("indexed expression not a table in rawgettable");
  lua_pushobject(t);
  lua_pushobject(i);
  lua_pushobject(lua_rawgettable());
}

void b_rawsettable() {
  lua_Object t = lua_getparam(1);
  lua_Object i = lua_getparam(2);
  lua_Object v = lib_required_arg(3);
  if (!lua_istable(t)) lua_error("indexed expression not a table");
  // lua_rawsettable expects table, index and value pushed in exactly this order.
  lua_pushobject(t);
  if (i == LUA_NOOBJECT)
    lua_pushnil();
  else
    lua_pushobject(i);
  lua_pushobject(v);
  lua_rawsettable();
}

void b_rawgetglobal() { lua_pushobject(lua_rawgetglobal(luaL_check_string(1))); }

void b_getglobal() { lua_pushobject(lua_getglobal(luaL_check_string(1))); }

void b_rawsetglobal() {
  const char *name = luaL_check_string(1);
  lua_Object v = lib_required_arg(2);
  lua_pushobject(v);
  lua_rawsetglobal(name);
  lua_pushobject(v);
}

void b_setglobal() {
  const char *name = luaL_check_string(1);
  lua_Object v = lib_required_arg(2);
  // This push is consumed by the store, which may run a tag method, unlike the one in
  // b_rawsetglobal; the later push is the result.
  lua_pushobject(v);
  lua_setglobal(name);
  lua_pushobject(v);
}

void b_nextvar() {
  lua_Object o = lua_getparam(1);
  const char *name = nullptr;
  if (o != LUA_NOOBJECT && !lua_isnil(o)) {
    // The tag test admits real strings only; lua_isstring would also let a number through.
    luaL_arg_check(lua_tag(o) == kTagString, 1, "variable name expected");
    name = lua_getstring(o);
  }
  // A null name starts the traversal. Afterwards lua_getresult reads the new name and value; it is
  // the same call as lua_getparam, so the argument has to be read before this point.
  if (lua_nextvar(name) == nullptr) {
    lua_pushnil();
    return;
  }
  lua_pushobject(lua_getresult(1));
  lua_pushobject(lua_getresult(2));
}

void b_collectgarbage() { lua_pushnumber(static_cast<double>(lua_collectgarbage(luaL_opt_long(1, 0)))); }

void b_seterrormethod() {
  lua_Object f = luaL_functionarg(1);
  lua_pushobject(f);
  lua_pushobject(lua_seterrormethod());
}

void b_alert() { std::fputs(luaL_check_string(1), stderr); }

// The error method of a state without the I/O library: the message only.
void b_errormessage() {
  const char *s = luaL_check_string(1);
  std::string text = "lua error: ";
  text.append(s, strnlen(s, 500));
  text += "\n";
  // The raw read keeps tag methods out of error reporting. If _ALERT holds no function, the
  // message is dropped silently.
  lua_Object alert = lua_rawgetglobal("_ALERT");
  if (lua_isfunction(alert)) {
    lua_pushstring(text.c_str());
    lua_callfunction(alert);
  }
}

void b_error() {
  lua_Object m = lua_getparam(1);
  // Numbers pass lua_isstring too and become the message; other values raise an error without one,
  // which the error hook does not see.
  if (m != LUA_NOOBJECT && lua_isstring(m))
    lua_error(lua_getstring(m));
  else
    lua_error(nullptr);
}

void b_assert() {
  lua_Object v = lua_getparam(1);
  // Only an absent or nil value fails, so 0 passes; success returns nothing.
  if (v == LUA_NOOBJECT || lua_isnil(v))
    luaL_verror("assertion failed!  %.500s", luaL_opt_string(2, ""));
}

const struct luaL_reg kBuiltins[] = {
    {"_ALERT", b_alert},
    {"_ERRORMESSAGE", b_errormessage},
    {"assert", b_assert},
    {"call", b_call},
    {"collectgarbage", b_collectgarbage},
    {"copytagmethods", b_copytagmethods},
    {"dofile", b_dofile},
    {"dostring", b_dostring},
    {"error", b_error},
    {"foreach", b_foreach},
    {"foreachi", b_foreachi},
    {"foreachvar", b_foreachvar},
    {"getglobal", b_getglobal},
    {"getn", b_getn},
    {"gettagmethod", b_gettagmethod},
    {"newtag", b_newtag},
    {"next", b_next},
    {"nextvar", b_nextvar},
    {"print", b_print},
    {"rawgetglobal", b_rawgetglobal},
    {"rawgettable", b_rawgettable},
    {"rawsetglobal", b_rawsetglobal},
    {"rawsettable", b_rawsettable},
    {"seterrormethod", b_seterrormethod},
    {"setglobal", b_setglobal},
    {"settag", b_settag},
    {"settagmethod", b_settagmethod},
    {"sort", b_sort},
    {"tag", b_tag},
    {"tinsert", b_tinsert},
    {"tonumber", b_tonumber},
    {"tostring", b_tostring},
    {"tremove", b_tremove},
    {"type", b_type},
};

}  // namespace

extern "C" void luaI_openbuiltins(void) {
  for (const auto &r : kBuiltins) {
    // The function must be pushed first, since lua_rawsetglobal takes its value from there.
    lua_pushcfunction(r.func);
    lua_rawsetglobal(r.name);
  }
  lua_pushstring(LUA_VERSION);
  lua_rawsetglobal("_VERSION");
}
