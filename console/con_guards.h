// Scoped guards for the console's paired calls: what a guard's constructor
// starts, its destructor ends, so that an early return, a Lua error unwinding
// through a C function, or a failed allocation can never leave half of a pair.
// The destructors run while an exception may be unwinding, so none of them
// lets one escape.
#ifndef CON_GUARDS_H
#define CON_GUARDS_H

#include "con_state.h"
#include "luadebug.h"
#include "utl_lua_guards.h"

#pragma GCC visibility push(hidden)

namespace console {

using utl::ErrorMethodSwap;
using utl::LuaBlock;

// Holds the pane's caret for the guard's life when nobody holds it yet. Only
// the holder that took the hold releases it, which moves the caret to the end
// once; an inner holder leaves an outer hold alone.
class CaretHold {
 public:
  CaretHold() : took_(state.holdCaret == 0) {
    if (took_) conSetHoldCaret(1);
  }
  ~CaretHold() {
    if (!took_) return;
    try {
      conSetHoldCaret(0);
    } catch (...) {
      // conSetHoldCaret drops the hold before it touches the pane.
    }
  }
  bool took() const { return took_; }
  CaretHold(const CaretHold &) = delete;
  CaretHold &operator=(const CaretHold &) = delete;

 private:
  bool took_;
};

// Marks a console command for the output batching (con_batching.h); nested
// commands restore the outer command's mark.
class CommandOutput {
 public:
  CommandOutput() : outer_(conBeginCommandOutput()) {}
  ~CommandOutput() { conEndCommandOutput(outer_); }
  CommandOutput(const CommandOutput &) = delete;
  CommandOutput &operator=(const CommandOutput &) = delete;

 private:
  int outer_;
};

// Replaces both debug hooks for the guard's life (the debugger's, when it is
// active) and puts them back at the end.
class DebugHooksSwap {
 public:
  DebugHooksSwap(lua_LineHookFunction line, lua_CHFunction call)
      : line_(lua_setlinehook(line)), call_(lua_setcallhook(call)) {}
  ~DebugHooksSwap() {
    lua_setlinehook(line_);
    lua_setcallhook(call_);
  }
  DebugHooksSwap(const DebugHooksSwap &) = delete;
  DebugHooksSwap &operator=(const DebugHooksSwap &) = delete;

 private:
  lua_LineHookFunction line_;
  lua_CHFunction call_;
};

}  // namespace console

#pragma GCC visibility pop

#endif
