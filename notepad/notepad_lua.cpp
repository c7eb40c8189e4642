// The notepad's Lua functions: lnShow and the lnpad* family.
#include "notepad_state.h"
#include "velmorakit.h"

namespace {

// The first argument as a string (numbers in their string form); NULL when
// it is missing or neither a string nor a number, and the caller then does nothing.
const char *stringArgument() { return lua_getstring(lua_lua2C(1)); }

void lnShow() { luaNotepadShow(); }

void lnpadGet() {
  const char *text = luaNotepadGet();
  if (text)
    lua_pushstring(text);
  else
    lua_pushnil();
}

void lnpadClear() { luaNotepadClear(); }

void lnpadSet() {
  if (const char *s = stringArgument()) luaNotepadSet(s);
}

void lnpadAdd() {
  if (const char *s = stringArgument()) luaNotepadAdd(s);
}

void lnpadInsert() {
  if (const char *s = stringArgument()) luaNotepadInsert(s);
}

void lnpadLoad() {
  if (const char *s = stringArgument()) luaNotepadLoad(s);
}

void lnpadSave() {
  if (const char *s = stringArgument()) luaNotepadSave(s);
}

void registerGlobal(const char *name, lua_CFunction f) {
  lua_pushcclosure(f, 0);
  lua_setglobal(name);
}

}  // namespace

namespace notepad {

void registerLuaFunctions() {
  registerGlobal("lnShow", lnShow);
  registerGlobal("lnpadGet", lnpadGet);
  registerGlobal("lnpadClear", lnpadClear);
  registerGlobal("lnpadSet", lnpadSet);
  registerGlobal("lnpadAdd", lnpadAdd);
  registerGlobal("lnpadInsert", lnpadInsert);
  registerGlobal("lnpadLoad", lnpadLoad);
  registerGlobal("lnpadSave", lnpadSave);
}

}  // namespace notepad
