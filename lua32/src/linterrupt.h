/* Interrupt requests (lua_interrupt) and the safe points that take them. */
#ifndef LINTERRUPT_H
#define LINTERRUPT_H

#include <atomic>

struct lua_State;

namespace lua32 {

/* Set by lua_interrupt from any thread or a signal handler; cleared by the
   safe point that takes it. Relaxed order is enough: nothing else is handed
   over with the flag, and a request seen one safe point late is still taken. */
extern std::atomic<bool> interruptPending;
static_assert(std::atomic<bool>::is_always_lock_free, "lua_interrupt must be async-signal-safe");

/* Clears the request and calls the interrupt hook, if any, in a C block of its
   own above L->top; L->top and the running frame's pc must be current. The
   hook may raise (lua_error), which unwinds as any error does. */
void luaI_takeinterrupt(lua_State *L);

/* The test of a safe point: one relaxed load, and a branch that is almost
   never taken. LUA32_NO_INTERRUPT builds the interpreter without any (the
   baseline of the benchmark that prices the tests). */
inline bool luaI_interruptrequested() {
#ifdef LUA32_NO_INTERRUPT
  return false;
#else
  return __builtin_expect(interruptPending.load(std::memory_order_relaxed), 0);
#endif
}

/* The poll of a C loop; everything but the test is out of line. */
inline void luaI_pollinterrupt(lua_State *L) {
  if (luaI_interruptrequested()) luaI_takeinterrupt(L);
}

}  // namespace lua32

#endif
