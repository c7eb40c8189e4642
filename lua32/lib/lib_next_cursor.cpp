// Where `next' continues a traversal. Without a cursor service of the core,
// the cursor of the key `next' returned last for each table is remembered:
// that keeps a whole traversal linear, and it still works when the program
// has assigned nil to that key meanwhile (a slot keeps its key until the
// table is rehashed, and nil assignments never rehash).
#include <cstring>
#include <string>
#include <unordered_map>

#include "lcore_services.h"
#include "lib_internal.h"

namespace {

struct KeyId {
  int tag = kTagNil;
  double number = 0;
  std::string text;
  const void *address = nullptr;

  bool operator==(const KeyId &o) const {
    return tag == o.tag && number == o.number && text == o.text && address == o.address;
  }
};

KeyId key_id(lua_Object k) {
  KeyId id;
  id.tag = lua_tag(k);
  if (id.tag == kTagNumber)
    id.number = lua_getnumber(k);
  else if (id.tag == kTagString)
    id.text.assign(lua_getstring(k), static_cast<size_t>(lua_strlen(k)));
  else if (lua_isuserdata(k))
    id.address = lua_getuserdata(k);
  else
    id.address = luaI_objaddress(k);
  return id;
}

struct LastStep {
  KeyId key;
  int cursor;
};

constexpr size_t kMaxRemembered = 64;
std::unordered_map<const void *, LastStep> g_last;  // by table identity

int scan_live_keys(lua_Object t, const KeyId &k) {
  int cursor = 0;
  int found = -1;
  lua_beginblock();
  while ((cursor = lua_next(t, cursor)) != 0) {
    if (key_id(lua_getresult(1)) == k) {
      found = cursor;
      break;
    }
    lua_endblock();
    lua_beginblock();
  }
  lua_endblock();
  return found;
}

// The remembered slot still holds the key, or holds a key whose value is nil
// (then it is taken to be ours, set to nil since `next' returned it).
bool still_there(lua_Object t, const LastStep &step) {
  lua_beginblock();
  int cursor = lua_next(t, step.cursor - 1);
  bool ok = cursor != step.cursor || key_id(lua_getresult(1)) == step.key;
  lua_endblock();
  return ok;
}

}  // namespace

int lib_cursor_after(lua_Object t, lua_Object k) {
  if (lua_isnil(k)) return 0;
  if (luaI_nextcursor) return luaI_nextcursor(t, k);
  KeyId id = key_id(k);
  auto it = g_last.find(luaI_objaddress(t));
  if (it != g_last.end() && it->second.key == id && still_there(t, it->second)) return it->second.cursor;
  return scan_live_keys(t, id);
}

void lib_remember_cursor(lua_Object t, lua_Object key, int cursor) {
  if (luaI_nextcursor) return;
  if (g_last.size() >= kMaxRemembered) g_last.clear();
  g_last[luaI_objaddress(t)] = LastStep{key_id(key), cursor};
}
