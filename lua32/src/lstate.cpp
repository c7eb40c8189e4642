/* Creating, switching and closing interpreter states. */
#include <cstdlib>
#include "lcore_lib.h"
#include "ldo.h"
#include "lgc.h"
#include "llex.h"
#include "lstring.h"
#include "ltm.h"

using namespace lua32;

extern "C" {
lua_State *lua_state = nullptr;
}

extern "C" void lua_open(void) {
  if (lua_state) return;
  lua_State *L = new lua_State();
  L->stack = (TValue *)calloc(STACK_SIZE, sizeof(TValue));
  L->base_ci = (CallInfo *)calloc(STACK_SIZE + 2, sizeof(CallInfo));
  if (!L->stack || !L->base_ci) {
    free(L->stack);
    free(L->base_ci);
    delete L;
    return;
  }
  L->top = L->stack;
  L->stack_last = L->stack + STACK_LIMIT;
  L->ci = L->base_ci;
  L->end_ci = L->base_ci + STACK_SIZE + 1;
  L->Cstack = {0, 0, 0};
  L->rootgc = nullptr;
  L->fixedgc = nullptr;
  L->nblocks = 0;
  L->GCthreshold = 100;
  L->debug = 0;
  lua_state = L;
  luaS_init(L);
  luaT_init(L);
  luaX_init(L);
  for (int e = 0; e < EV_N; e++) {
    L->eventnames[e] = luaS_new(L, luaT_eventname[e]);
    L->eventnames[e]->gch.fixed = 1;
  }
  L->errormessage_name = luaS_new(L, "_ERRORMESSAGE");
  L->errormessage_name->gch.fixed = 1;
  L->n_name = luaS_new(L, "n");
  L->n_name->gch.fixed = 1;
  L->nprotected++;   /* an error while defining the built-ins must not exit */
  luaD_pcall(L, [](lua_State *, void *) { luaI_openbuiltins(); }, nullptr);
  L->nprotected--;
  L->top = L->stack + L->Cstack.base;
}

/* Closing frees the stack and the call records that running Lua code and the
   C function calling lua_close still use: refused while anything runs. */
extern "C" void lua_close(void) {
  lua_State *L = lua_state;
  if (!L) return;
  if (L->ci != L->base_ci)   /* gc methods and hooks run in frames of their own */
    luaD_error(L, "API error - lua_close called while Lua code is running");
  L->nprotected++;
  luaC_closeall(L);
  free(L->stack);
  free(L->base_ci);
  delete L;
  lua_state = nullptr;
}

extern "C" lua_State *lua_setstate(lua_State *st) {
  lua_State *old = lua_state;
  lua_state = st;
  return old;
}
