/* Calls, hooks, errors and protected execution. */
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include "ldo.h"
#include "lfunc.h"
#include "lgc.h"
#include "lparser.h"
#include "lstring.h"
#include "ltable.h"
#include "ltm.h"
#include "lvm.h"

namespace lua32 {

namespace {

constexpr int LUA_MINSTACK = 20;

/* Calls _ERRORMESSAGE with msg, if it is a function; it runs protected, with
   the stack reserve open to it, and whatever it does is undone (an error
   inside it is dropped). Callers test in_errormethod first: the method never
   runs inside itself. */
void callerrormethod(lua_State *L, const char *msg) {
  TValue em = L->errormessage_name->gval;
  if (em.tt != TLCL && em.tt != TCCL) return;
  const CallState saved(L);
  L->in_errormethod = 1;
  L->stack_last = L->stack + STACK_SIZE - 8;
  /* An error raised at the C-call limit must still reach the handler, which
     itself calls a few C functions (the traceback, _ALERT). */
  constexpr int kHandlerLevels = 40;
  if (L->nCcalls > MAX_C_CALLS - kHandlerLevels) L->nCcalls = MAX_C_CALLS - kHandlerLevels;
  if (L->top + 4 < L->stack_last && L->ci + 2 < L->end_ci) {
    L->nprotected++;
    try {
      *L->top++ = em;
      setgc(L->top, &luaS_new(L, msg)->gch, TSTRING);
      L->top++;
      luaD_call(L, L->top - 2, 0);
    } catch (LuaError &) {
    } catch (std::bad_alloc &) {
    }
    L->nprotected--;
  }
  saved.restore(L);
}

/* Gives an error to the error hook while the code that raised it is still
   stacked. The hook runs as C code with a block of its own above the top,
   with the room and the C-call levels that the error method gets; all of it
   is put back when the hook returns or raises an error of its own. */
void callerrorhook(lua_State *L, const char *msg) {
  lua_ErrorHookFunction hook = L->errorhook;
  if (!hook || L->in_errorhook) return;
  struct Guard {
    lua_State *L;
    const CallState saved;
    ~Guard() {
      saved.restore(L);
      L->in_errorhook = 0;
    }
  } guard{L, CallState(L)};
  L->in_errorhook = 1;
  L->stack_last = L->stack + STACK_SIZE - 8;
  constexpr int kHookLevels = 40;
  if (L->nCcalls > MAX_C_CALLS - kHookLevels) L->nCcalls = MAX_C_CALLS - kHookLevels;
  L->Cstack.base = L->Cstack.lua2C = (int)(L->top - L->stack);
  L->Cstack.num = 0;
  hook(msg);
}

}  // namespace

void luaD_callC(lua_State *L, TValue *func, int nresults) {
  CClosure *c = func->v.ccl;
  int nup = c->nup;
  if (L->top + nup + LUA_MINSTACK > L->stack_last || L->ci + 1 >= L->end_ci)
    luaD_error(L, "stack size overflow");
  if (nup) {
    TValue *args = func + 1;
    memmove(args + nup, args, sizeof(TValue) * (size_t)(L->top - args));
    for (int i = 0; i < nup; i++) args[i] = c->up[i];
    L->top += nup;
  }
  CallInfo *ci = ++L->ci;
  ci->func = (int)(func - L->stack);
  ci->base = ci->func + 1;
  ci->cl = nullptr;
  ci->pc = nullptr;
  ci->nresults = nresults;
  ci->line = -1;
  ci->entry = FRAME_C;
  ci->saved = L->Cstack;
  ci->savedblocks = (int)L->Cblocks.size();
  L->Cstack.lua2C = ci->base;
  L->Cstack.num = (int)(L->top - (func + 1));
  L->Cstack.base = (int)(L->top - L->stack);
  if (L->callhook) luaD_callhook(L, ci, 0);
  c->f();
  if (L->callhook) luaD_callhook(L, ci, 1);
  TValue *first = L->stack + L->Cstack.base;
  int n = (int)(L->top - first);
  L->Cstack = ci->saved;
  if (L->Cblocks.size() != (size_t)ci->savedblocks) L->Cblocks.resize((size_t)ci->savedblocks);
  L->ci--;
  TValue *res = func;
  if (nresults == 1) {   /* a call in an expression */
    if (n > 0) *res = *first;
    else setnil(res);
    L->top = res + 1;
    return;
  }
  for (int i = 0; i < n; i++) res[i] = first[i];
  if (nresults == MULT_RET) L->top = res + n;
  else {
    for (int i = n; i < nresults; i++) setnil(&res[i]);
    L->top = res + nresults;
  }
}

void luaD_checkstack(lua_State *L, int n) {
  if (L->top + n > L->stack_last) luaD_error(L, "stack size overflow");
}

[[noreturn]] void luaD_error(lua_State *L, const char *msg) {
  if (msg && !L->in_errormethod) {
    callerrorhook(L, msg);
    callerrormethod(L, msg);
  }
  if (L->nprotected == 0) {
    if (!L->in_errormethod) callerrormethod(L, "exit(1). Unable to recover.\n");
    exit(1);
  }
  throw LuaError{};
}

[[noreturn]] void luaD_errorf(lua_State *L, const char *fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  luaD_error(L, buf);
}

CallInfo *luaD_ci_of_func(lua_State *L, int funcidx) {
  for (CallInfo *ci = L->ci; ci > L->base_ci; ci--)
    if (ci->func == funcidx) return ci;
  return nullptr;
}

void luaD_callhook(lua_State *L, CallInfo *ci, int isreturn) {
  lua_CHFunction h = L->callhook;
  if (!h) return;
  const CallState saved(L);
  L->Cstack.base = L->Cstack.lua2C = (int)(L->top - L->stack);
  L->Cstack.num = 0;
  if (isreturn) h(LUA_NOOBJECT, (char *)"(return)", 0);
  else if (ci->cl) h((lua_Function)(ci->func + 1), ci->cl->p->source->data, ci->cl->p->linedefined);
  else h((lua_Function)(ci->func + 1), (char *)"(C)", -1);
  saved.restore(L);
}

void luaD_call(lua_State *L, TValue *func, int nresults) {
  if (++L->nCcalls > MAX_C_CALLS) {
    L->nCcalls--;
    luaD_error(L, "stack size overflow");
  }
  switch (func->tt) {
    case TLCL: {
      CallInfo *ci = luaD_openframe(L, func, nresults);
      ci->entry = FRAME_C;
      luaV_execute(L, ci);
      break;
    }
    case TCCL:
      luaD_callC(L, func, nresults);
      break;
    default: {
      const TValue *tm = luaT_gettmbyobj(L, func, EV_FUNCTION);
      if (tm->tt == TNIL) luaD_error(L, "call expression not a function");
      luaD_checkstack(L, 1);
      memmove(func + 1, func, sizeof(TValue) * (size_t)(L->top - func));
      L->top++;
      *func = *tm;
      luaD_call(L, func, nresults);
      break;
    }
  }
  L->nCcalls--;
}

CallInfo *luaD_precall_lua(lua_State *L, TValue *func, int nresults) {
  LClosure *cl = func->v.lcl;
  Proto *p = cl->p;
  TValue *base = func + 1;
  if (base + p->maxstack > L->stack_last || L->ci + 1 >= L->end_ci)
    luaD_error(L, "stack size overflow");
  int nargs = (int)(L->top - base);
  int np = p->numparams;
  for (; nargs < np; nargs++) setnil(L->top++);
  if (p->isvararg) {
    Table *t = luaH_newlist(L, base + np, nargs - np, L->n_name);
    setgc(&base[np], &t->gch, TTABLE);
    L->top = base + np + 1;
    /* A new table, as from a constructor: calls in a loop that makes nothing
       else would otherwise pile up their arg tables until the loop ends. */
    luaC_checkGC(L);
  } else L->top = base + np;
  CallInfo *ci = luaD_pushluaframe(L, func, cl, nresults);
  if (L->callhook) luaD_callhook(L, ci, 0);
  return ci;
}

void luaD_callTM(lua_State *L, const TValue *f, int nargs, int nresults) {
  luaD_checkstack(L, 1);
  TValue *base = L->top - nargs;
  memmove(base + 1, base, sizeof(TValue) * (size_t)nargs);
  *base = *f;
  L->top++;
  luaD_call(L, base, nresults);
}

int luaD_pcall(lua_State *L, void (*f)(lua_State *, void *), void *ud) {
  const CallState saved(L);
  L->nprotected++;
  int status = 0;
  try {
    f(L, ud);
  } catch (LuaError &) {
    status = 1;
  } catch (std::bad_alloc &) {
    if (!L->in_errormethod) callerrormethod(L, "not enough memory");
    status = 1;
  }
  L->nprotected--;
  if (status) saved.restore(L);
  return status;
}

namespace {

struct RunArgs {
  const char *buff;
  size_t size;
  const char *source;
};

void run_chunk(lua_State *L, void *ud) {
  RunArgs *a = (RunArgs *)ud;
  TString *src = luaS_new(L, a->source);
  Proto *p = luaY_parser(L, a->buff, a->size, src);
  LClosure *cl = luaF_newLclosure(L, p, 0);
  setgc(L->top, &cl->gch, TLCL);
  L->top++;
  luaC_checkGC(L);
  luaD_call(L, L->top - 1, MULT_RET);
}

}  // namespace

int luaD_protectedparse_and_run(lua_State *L, const char *buff, size_t size, const char *source) {
  int olddebug = L->debug;
  L->top = L->stack + L->Cstack.base;
  int first = L->Cstack.base;
  RunArgs a{buff, size, source};
  int status = luaD_pcall(L, run_chunk, &a);
  L->debug = olddebug;
  if (status) L->top = L->stack + first;
  L->Cstack.lua2C = first;
  L->Cstack.num = (int)(L->top - L->stack) - first;
  L->Cstack.base = (int)(L->top - L->stack);
  return status;
}

}  // namespace lua32
