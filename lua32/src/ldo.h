/* Calls, hooks, errors and protected execution. */
#ifndef LDO_H
#define LDO_H

#include "lstate.h"

namespace lua32 {

struct LuaError {};   /* thrown to unwind to the innermost protected call */

/* What a protected call must put back when an error ends it, and what a hook
   or the error method must leave as it found: the stack top, the running
   frame, the C block in force and the begun blocks above it, the depth of
   nested calls, the stack limit (raised while the error method runs) and the
   error-method flag. One record, so that a field added to the state is saved
   everywhere or nowhere; every protected call and every hook call (call,
   error and interrupt hooks, the error method) takes one. The line hook is
   the exception: it runs at every line, so the interpreter loop restores
   only the C block after it (see LINEEVENT in lvm.cpp). */
class CallState {
 public:
  explicit CallState(lua_State *L)
      : top_((int)(L->top - L->stack)), ci_(L->ci), Cstack_(L->Cstack), nblocks_(L->Cblocks.size()),
        nCcalls_(L->nCcalls), stack_last_(L->stack_last), in_errormethod_(L->in_errormethod) {}

  void restore(lua_State *L) const {
    L->top = L->stack + top_;
    L->ci = ci_;
    L->Cstack = Cstack_;
    L->Cblocks.resize(nblocks_);
    L->nCcalls = nCcalls_;
    L->stack_last = stack_last_;
    L->in_errormethod = in_errormethod_;
  }

 private:
  int top_;
  CallInfo *ci_;
  CBlock Cstack_;
  size_t nblocks_;
  int nCcalls_;
  TValue *stack_last_;
  int in_errormethod_;
};

/* Raises an error: msg goes to the error hook and the error method (unless
   the error method is running), then the stack unwinds to the innermost
   protected call; with none, the program exits. A NULL msg raises without a
   report (the error was already reported where it arose). */
[[noreturn]] void luaD_error(lua_State *L, const char *msg);
[[noreturn]] void luaD_errorf(lua_State *L, const char *fmt, ...);
/* Calls the value at func with the arguments above it up to L->top (a value
   that is not a function goes through its `function' method). The results
   replace func and the arguments: nresults of them (missing ones nil), or all
   with MULT_RET; L->top then ends the results. */
void luaD_call(lua_State *L, TValue *func, int nresults);
/* luaD_call for a C function at func; the caller counts the C-level call
   (nCcalls) as luaD_call does. */
void luaD_callC(lua_State *L, TValue *func, int nresults);
/* Opens the frame of the Lua function at func (arguments adjusted, the vararg
   table made) and returns it; the caller then runs it with luaV_execute. */
CallInfo *luaD_precall_lua(lua_State *L, TValue *func, int nresults);
/* Pushes the CallInfo of the Lua function cl at func, whose arguments are in
   place. */
inline CallInfo *luaD_pushluaframe(lua_State *L, TValue *func, LClosure *cl, int nresults) {
  CallInfo *ci = ++L->ci;
  ci->func = (int)(func - L->stack);
  ci->base = ci->func + 1;
  ci->cl = cl;
  ci->pc = L->linehook ? cl->p->code : cl->p->fastcode;
  ci->nresults = nresults;
  ci->line = -1;
  ci->entry = FRAME_LUA;
  return ci;
}
/* luaD_precall_lua with its common case in place: no varargs, no call hook,
   room enough for the frame. */
inline CallInfo *luaD_openframe(lua_State *L, TValue *func, int nresults) {
  LClosure *cl = func->v.lcl;
  Proto *p = cl->p;
  TValue *base = func + 1;
  if (p->isvararg || L->callhook || base + p->maxstack > L->stack_last || L->ci + 1 >= L->end_ci)
    return luaD_precall_lua(L, func, nresults);
  TValue *params = base + p->numparams;
  for (TValue *top = L->top; top < params; top++) setnil(top);
  L->top = params;
  return luaD_pushluaframe(L, func, cl, nresults);
}
/* Raises "stack size overflow" unless n more values fit below the limit. */
void luaD_checkstack(lua_State *L, int n);
/* Calls the call hook for ci's entry or return, as C code with an empty block
   of its own; the state is put back as it was when the hook returns. */
void luaD_callhook(lua_State *L, CallInfo *ci, int isreturn);
/* Compiles and runs a chunk in protection: 0, with its results as the lua2C
   values of the caller's block, or 1 when compiling or running raised an
   error (then no results). */
int luaD_protectedparse_and_run(lua_State *L, const char *buff, size_t size, const char *source);
/* Calls the method f with the nargs values on top as its arguments. */
void luaD_callTM(lua_State *L, const TValue *f, int nargs, int nresults);
/* Runs f(L, ud) in protection: 0 when it returns, 1 when an error ends it,
   and then the state is as it was at the call (see CallState). An allocation
   failure counts as an error reported here ("not enough memory"); others were
   reported where they were raised. */
int luaD_pcall(lua_State *L, void (*f)(lua_State *, void *), void *ud);
/* The running frame whose function lies at stack index funcidx, or NULL. */
CallInfo *luaD_ci_of_func(lua_State *L, int funcidx);

}  // namespace lua32

#endif
