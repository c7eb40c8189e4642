// Scoped guards for the interpreter calls that come in pairs, so that an early
// return or an error thrown through the code in between can never leave one
// half done.
#ifndef DBG_GUARDS_H
#define DBG_GUARDS_H

#include "lua.h"

namespace dbg {

// lua_beginblock() ... lua_endblock(): the objects handed out inside are
// released when the guard goes.
class LuaBlock {
 public:
  LuaBlock() { lua_beginblock(); }
  ~LuaBlock() { lua_endblock(); }
  LuaBlock(const LuaBlock &) = delete;
  LuaBlock &operator=(const LuaBlock &) = delete;
};

// Puts method in as Lua's error method and the one it replaced back when the
// guard goes. The method replaced is a Lua object of the enclosing block:
// create the guard inside a LuaBlock that outlives it.
class ErrorMethodSwap {
 public:
  explicit ErrorMethodSwap(lua_CFunction method) {
    lua_pushcclosure(method, 0);
    previous_ = lua_seterrormethod();
  }
  ~ErrorMethodSwap() {
    lua_pushobject(previous_);
    lua_seterrormethod();
  }
  ErrorMethodSwap(const ErrorMethodSwap &) = delete;
  ErrorMethodSwap &operator=(const ErrorMethodSwap &) = delete;

 private:
  lua_Object previous_;
};

}  // namespace dbg

#endif
