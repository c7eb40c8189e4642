/* Interrupt requests: the flag that lua_interrupt sets, the hook, and the
   call of the hook at a safe point. */
#include "ldo.h"
#include "linterrupt.h"
#include "lstate.h"

namespace lua32 {

std::atomic<bool> interruptPending{false};

namespace {
/* One hook for the process, as the flag: lua_interrupt cannot know which
   state runs. Written and read on the interpreter's thread only. */
lua_InterruptHook interruptHook = nullptr;
}  // namespace

void luaI_takeinterrupt(lua_State *L) {
  interruptPending.store(false, std::memory_order_relaxed);
  lua_InterruptHook h = interruptHook;
  if (!h || !L) return;
  /* the same frame for the hook as the line hook gets: a C block of its own
     above everything the interrupted code holds */
  const CallState saved(L);
  int t = (int)(L->top - L->stack);
  L->Cstack = CBlock{t, 0, t};
  h();
  saved.restore(L);
}

}  // namespace lua32

extern "C" {

void lua_interrupt(void) { lua32::interruptPending.store(true, std::memory_order_relaxed); }

lua_InterruptHook lua_setinterrupthook(lua_InterruptHook func) {
  lua_InterruptHook old = lua32::interruptHook;
  lua32::interruptHook = func;
  return old;
}

}  // extern "C"
