// Scoped guards for the interpreter's paired calls, shared by the window
// modules: what a guard's constructor starts, its destructor ends, so that an
// early return, a Lua error unwinding through the code in between, or a failed
// allocation can never leave half of a pair. Neither destructor lets an
// exception escape: they only restore the interpreter's own state.
#ifndef UTL_LUA_GUARDS_H
#define UTL_LUA_GUARDS_H

#include "lua.h"

namespace utl {

// lua_beginblock() ... lua_endblock(): the objects handed out inside are
// released when the guard goes.
class LuaBlock {
 public:
  LuaBlock() { lua_beginblock(); }
  ~LuaBlock() { lua_endblock(); }
  LuaBlock(const LuaBlock &) = delete;
  LuaBlock &operator=(const LuaBlock &) = delete;
};

// Puts method in as the error method and the one it replaced back when the
// guard goes. The method replaced is a Lua object of the enclosing block:
// create the guard inside a LuaBlock that outlives it.
class ErrorMethodSwap {
 public:
  explicit ErrorMethodSwap(lua_CFunction method) {
    lua_pushcclosure(method, 0);
    previous_ = lua_seterrormethod();
  }
  explicit ErrorMethodSwap(lua_Object method) {
    lua_pushobject(method);
    previous_ = lua_seterrormethod();
  }
  ~ErrorMethodSwap() {
    lua_pushobject(previous_);
    lua_seterrormethod();
  }
  lua_Object previous() const { return previous_; }
  ErrorMethodSwap(const ErrorMethodSwap &) = delete;
  ErrorMethodSwap &operator=(const ErrorMethodSwap &) = delete;

 private:
  lua_Object previous_ = LUA_NOOBJECT;
};

}  // namespace utl

#endif
