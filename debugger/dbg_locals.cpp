// Local watch: the locals of the selected stack level, printed through the
// console's value printer and set from a Lua expression.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dbg_guards.h"
#include "dbg_state.h"

using namespace dbg;

namespace {

char numberText[64];

void setItem(int item, const char *text) {
  char name[16];
  std::snprintf(name, sizeof name, "%d", item);
  TrovaStoreAttribute(views.localsList, name, text);
}

std::string itemText(const char *name, lua_Object value) {
  return std::string(name ? name : "") + " = " + dbgValueText(value);
}

int selectedLocal() {
  int value = TrovaGetInt(views.localsList, "VALUE");
  return value < 1 ? 1 : value;
}

// The error method that reports nothing, while an entered expression is tried.
void dbgSilentError() {}

// Sets the local to the value of the entry; true when it changed. The
// expression runs silently; afterwards the method that was in force comes
// back, which is the console's silent one while a command's expression trial
// is paused, so the trial's own errors stay silent.
bool assignLocal(lua_Function func, int local, const std::string &localName, const char *entry) {
  ErrorMethodSwap silent(dbgSilentError);
  const std::string chunk = std::string("return ") + entry;
  lua_Object result = LUA_NOOBJECT;
  {
    UtlRunScope run;   // a run of its own: Esc in the console ends a runaway expression
    if (lua_dostring(chunk.c_str()) == 0) result = lua_lua2C(1);
  }
  if (result == LUA_NOOBJECT) {
    // A failed expression, or one that gives no value (an empty entry).
    TrovaMessage("Error!", "Invalid Expression.");
    return false;
  }
  lua_pushobject(result);
  if (lua_setlocal(func, local) != 1) {
    TrovaMessage("Error!", "Can not set local variable.");
    return false;
  }
  setItem(local, itemText(localName.c_str(), result).c_str());
  TrovaSetfAttribute(views.localsList, "VALUE", "%d", local);
  return true;
}

}  // namespace

const char *dbgValueText(lua_Object value) {
  if (lua_rawisstring(value)) return lua_getstring(value);
  if (lua_isnumber(value)) {
    double d = lua_getnumber(value);
    if (std::floor(d) == d) {
      // Integral values beyond 32 bits are written in full, not wrapped.
      if (d >= -2147483648.0 && d <= 2147483647.0)
        std::snprintf(numberText, sizeof numberText, "%d", static_cast<int>(d));
      else
        std::snprintf(numberText, sizeof numberText, "%.0f", d);
    } else {
      // The interpreter's own number text, as tostring and print give it.
      std::snprintf(numberText, sizeof numberText, "%.16g", d);
    }
    return numberText;
  }
  if (lua_istable(value)) return "<table>";
  if (lua_iscfunction(value)) return "<cfunction>";
  if (lua_isfunction(value)) return "<function>";
  if (lua_isuserdata(value)) return "<userdata>";
  if (lua_isnil(value)) return "<nil>";
  return "<unknown>";
}

void dbgUpdateLocals(lua_Object func) {
  if (func == LUA_NOOBJECT) {
    dbgClearLocals();
    return;
  }
  int n = 0;
  {
    LuaBlock outer;
    for (int i = 1;; ++i) {
      LuaBlock block;
      char *name = nullptr;
      lua_Object value = lua_getlocal(func, i, &name);
      if (value == LUA_NOOBJECT) break;
      setItem(i, itemText(name, value).c_str());
      n = i;
    }
  }
  char end[16];
  std::snprintf(end, sizeof end, "%d", n + 1);
  TrovaSetAttribute(views.localsList, end, nullptr);
  if (n == 0) {
    TrovaSetAttribute(views.printLocalButton, "ACTIVE", "NO");
    TrovaSetAttribute(views.setLocalButton, "ACTIVE", "NO");
  } else {
    TrovaSetAttribute(views.printLocalButton, "ACTIVE", "YES");
    TrovaSetAttribute(views.setLocalButton, "ACTIVE", "YES");
    TrovaSetAttribute(views.localsList, "VALUE", "1");
  }
}

void dbgClearLocals() {
  TrovaSetAttribute(views.printLocalButton, "ACTIVE", "NO");
  TrovaSetAttribute(views.setLocalButton, "ACTIVE", "NO");
  TrovaSetAttribute(views.localsList, "1", nullptr);
}

int luaDebugPrintLocal(TrovaHandle *) {
  LuaBlock block;
  lua_Function func = lua_stackedfunction(dbgSelectedLevel());
  char *name = nullptr;
  lua_Object value = func != LUA_NOOBJECT ? lua_getlocal(func, selectedLocal(), &name) : LUA_NOOBJECT;
  if (value != LUA_NOOBJECT) luaConsolePrintObject(name ? name : "", value);
  return TROVA_DEFAULT;
}

int luaDebugSetLocal(TrovaHandle *) {
  const int local = selectedLocal();
  LuaBlock block;
  lua_Function func = lua_stackedfunction(dbgSelectedLevel());
  char *name = nullptr;
  lua_Object value = func != LUA_NOOBJECT ? lua_getlocal(func, local, &name) : LUA_NOOBJECT;
  if (value == LUA_NOOBJECT) return TROVA_DEFAULT;

  const std::string localName = name ? name : "";
  const std::string format = "Set Local\n" + localName + " = %100.20%s\n";
  // The field takes 100 characters: a longer string starts cut to that.
  char entry[1024] = "";
  if (lua_rawisstring(value) || lua_isnumber(value))
    std::snprintf(entry, 101, "%s", dbgValueText(value));

  if (TrovaScanf(format.c_str(), entry) != 1) return TROVA_DEFAULT;

  if (assignLocal(func, local, localName, entry)) dbgUpdateWatches();
  return TROVA_DEFAULT;
}
