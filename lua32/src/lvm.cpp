/* The interpreter loop and the operations with their tag-method fallbacks. */
#include <cmath>
#include <string>
#include <utility>
#include "ldo.h"
#include "lfunc.h"
#include "lgc.h"
#include "linterrupt.h"
#include "lmem.h"
#include "lopcodes.h"
#include "lstring.h"
#include "ltable.h"
#include "ltm.h"
#include "lvm.h"

namespace lua32 {

namespace {

/* Calls tm(args...) with nargs values already pushed; stores its first result in *res. */
void calltm1(lua_State *L, const TValue *tm, int nargs, TValue *res) {
  TValue *base = L->top - nargs;
  luaD_callTM(L, tm, nargs, 1);
  *res = *base;
  L->top = base;
}

inline void pushvalue(lua_State *L, const TValue *v) { *L->top++ = *v; }

/* Constructor stores: list items under first, first + 1, ... */
void storelist(lua_State *L, Table *t, const TValue *items, int n, double first) {
  TValue key;
  for (int j = 0; j < n; j++) {
    setnum(&key, first + j);
    *luaH_set(L, t, &key) = items[j];
  }
}

/* Record pairs k1, v1, k2, v2, ... stored last first. */
void storepairs(lua_State *L, Table *t, const TValue *pairs, int n) {
  for (int j = n - 1; j >= 0; j--) *luaH_set(L, t, &pairs[2 * j]) = pairs[2 * j + 1];
}

void pushevent(lua_State *L, int ev) {
  setgc(L->top, &L->eventnames[ev]->gch, TSTRING);
  L->top++;
}

/* Method for a binary event: first operand, second operand, then tag 0. */
const TValue *binarytm(lua_State *L, const TValue *a, const TValue *b, int ev) {
  const TValue *tm = luaT_gettmbyobj(L, a, ev);
  if (tm->tt == TNIL && b) tm = luaT_gettmbyobj(L, b, ev);
  if (tm->tt == TNIL) tm = luaT_gettm(L, TAG_USERDATA, ev);
  return tm;
}

void calltmbin(lua_State *L, const TValue *tm, const TValue *a, const TValue *b, int ev, TValue *res) {
  luaD_checkstack(L, 5);
  pushvalue(L, a);
  if (b) pushvalue(L, b);
  else setnil(L->top++);
  pushevent(L, ev);
  calltm1(L, tm, 3, res);
}

int l_strcmp(const TString *ls, const TString *rs) {
  const char *l = ls->data;
  size_t ll = ls->len;
  const char *r = rs->data;
  size_t lr = rs->len;
  for (;;) {
    int temp = strcoll(l, r);
    if (temp != 0) return temp;
    size_t len = strlen(l);
    if (len == lr) return len == ll ? 0 : 1;
    if (len == ll) return -1;
    len++;
    l += len;
    ll -= len;
    r += len;
    lr -= len;
  }
}

}  // namespace

bool luaV_tonumber(TValue *o) {
  if (o->tt == TNUMBER) return true;
  if (o->tt != TSTRING) return false;
  double d;
  if (!luaO_str2d(o->v.s->data, o->v.s->len, &d)) return false;
  setnum(o, d);
  return true;
}

bool luaV_tostring(lua_State *L, TValue *o) {
  if (o->tt == TSTRING) return true;
  if (o->tt != TNUMBER) return false;
  char buf[40];
  int n = luaO_num2str(o->v.n, buf);
  setgc(o, &luaS_newlstr(L, buf, (size_t)n)->gch, TSTRING);
  return true;
}

/* a := a op b, with coercion and tag methods; a is a stack slot. */
void luaV_arith(lua_State *L, TValue *a, const TValue *b, int ev) {
  if (ev == EV_POW) {
    const TValue *tm = binarytm(L, a, b, ev);
    if (tm->tt == TNIL) luaD_error(L, "undefined operation");
    calltmbin(L, tm, a, b, ev, a);
    return;
  }
  if (ev == EV_UNM) {
    TValue x = *a;
    if (luaV_tonumber(&x)) {
      setnum(a, -x.v.n);
      return;
    }
    const TValue *tm = luaT_gettmbyobj(L, a, ev);
    if (tm->tt == TNIL) tm = luaT_gettm(L, TAG_USERDATA, ev);
    if (tm->tt == TNIL) luaD_error(L, "unexpected type in arithmetic operation");
    calltmbin(L, tm, a, nullptr, ev, a);
    return;
  }
  TValue y = *b;
  TValue x = *a;
  if (luaV_tonumber(&y) && luaV_tonumber(&x)) {
    double r;
    switch (ev) {
      case EV_ADD: r = x.v.n + y.v.n; break;
      case EV_SUB: r = x.v.n - y.v.n; break;
      case EV_MUL: r = x.v.n * y.v.n; break;
      default: r = x.v.n / y.v.n; break;
    }
    setnum(a, r);
    return;
  }
  const TValue *tm = binarytm(L, a, b, ev);
  if (tm->tt == TNIL) luaD_error(L, "unexpected type in arithmetic operation");
  calltmbin(L, tm, a, &y, ev, a);
}

/* Order comparison; returns the truth of the comparison. */
/* a < b (or the operator of ev) as a value: 1 or nil for two numbers or two
   strings, else the first result of the event's method as it is. res may be
   one of the operands. */
void luaV_order(lua_State *L, const TValue *a, const TValue *b, int ev, TValue *res) {
  bool r;
  if (a->tt == TNUMBER && b->tt == TNUMBER) {
    double x = a->v.n, y = b->v.n;
    switch (ev) {
      case EV_LT: r = x < y; break;
      case EV_LE: r = x <= y; break;
      case EV_GT: r = x > y; break;
      default: r = x >= y; break;
    }
  } else if (a->tt == TSTRING && b->tt == TSTRING) {
    int c = l_strcmp(a->v.s, b->v.s);
    switch (ev) {
      case EV_LT: r = c < 0; break;
      case EV_LE: r = c <= 0; break;
      case EV_GT: r = c > 0; break;
      default: r = c >= 0; break;
    }
  } else {
    const TValue *tm = binarytm(L, a, b, ev);
    if (tm->tt == TNIL) luaD_error(L, "unexpected type in comparison");
    calltmbin(L, tm, a, b, ev, res);
    return;
  }
  if (r) setnum(res, 1);
  else setnil(res);
}

bool luaV_compare(lua_State *L, const TValue *a, const TValue *b, int ev) {
  TValue res;
  luaV_order(L, a, b, ev, &res);
  return res.tt != TNIL;
}

/* a := a .. b, where a and b are the two stack temporaries of the
   instruction: numbers are turned into strings in place, so that a
   collection while the result is made still sees them. */
void luaV_concat(lua_State *L, TValue *a, TValue *b) {
  bool aok = a->tt == TSTRING || a->tt == TNUMBER;
  bool bok = b->tt == TSTRING || b->tt == TNUMBER;
  if (aok && bok) {
    luaV_tostring(L, a);
    luaV_tostring(L, b);
    if (b->v.s->len == 0) return;
    if (a->v.s->len == 0) {
      *a = *b;
      return;
    }
    TString *r = luaS_concat(L, a->v.s, b->v.s);
    setgc(a, &r->gch, TSTRING);
    return;
  }
  TValue x = *a;
  if (x.tt == TNUMBER) luaV_tostring(L, &x);
  const TValue *tm = binarytm(L, a, b, EV_CONCAT);
  if (tm->tt == TNIL) luaD_error(L, "unexpected type for concatenation");
  calltmbin(L, tm, &x, b, EV_CONCAT, a);
}

namespace {

/* The first half of t[k]: the method that the read must call with (t, k)
   instead, or nullptr once *res holds t[k]. Raises the errors of a read. */
const TValue *readmethod(lua_State *L, const TValue *t, const TValue *k, TValue *res) {
  int tag = luaT_tag(t);
  if (L->eventmask & (1u << EV_GETTABLE)) {
    const TValue *tm = luaT_gettm(L, tag, EV_GETTABLE);
    if (tm->tt != TNIL) return tm;
  }
  if (t->tt != TTABLE) luaD_error(L, "indexed expression not a table");
  if (k->tt == TNIL) luaD_error(L, "unexpected type to index table");
  const TValue *v = luaH_get(t->v.h, k);
  if (v->tt == TNIL && (L->eventmask & (1u << EV_INDEX))) {
    const TValue *tm = luaT_gettm(L, tag, EV_INDEX);
    if (tm->tt != TNIL) return tm;
  }
  *res = *v;
  return nullptr;
}

/* Opens the frame of a table-read method (a Lua function at func, its two
   arguments above it) for the interpreter loop to run next, as luaD_call
   would open it: the same C-level count, the same errors, the same hooks. */
void opentmframe(lua_State *L, TValue *func, int kind) {
  if (++L->nCcalls > MAX_C_CALLS) {
    L->nCcalls--;
    luaD_error(L, "stack size overflow");
  }
  int blocks = (int)L->Cblocks.size();
  CallInfo *ci = luaD_openframe(L, func, 1);
  ci->entry = kind;
  ci->savedblocks = blocks;
}

/* For a read of table t that no gettable method intercepts, which found v:
   the index method to call instead (v is absent and t's tag has one), or
   nullptr when v is the result. */
inline const TValue *indexmethod(lua_State *L, const Table *t, const TValue *v) {
  if (v->tt != TNIL || !(L->eventmask & (1u << EV_INDEX))) return nullptr;
  const TValue *tm = luaT_gettm(L, t->tag, EV_INDEX);
  return tm->tt == TNIL ? nullptr : tm;
}

/* The n results at first to res, adjusted to `wanted' (MULT_RET: all);
   returns the end of the results. */
[[gnu::noinline]] TValue *moveresults(TValue *res, const TValue *first, int n, int wanted) {
  for (int j = 0; j < n; j++) setobj(&res[j], &first[j]);
  if (wanted == MULT_RET) return res + n;
  for (int j = n; j < wanted; j++) setnil(&res[j]);
  return res + wanted;
}

}  // namespace

void luaV_gettable(lua_State *L, const TValue *t, const TValue *k, TValue *res) {
  const TValue *tm = readmethod(L, t, k, res);
  if (!tm) return;
  luaD_checkstack(L, 4);
  pushvalue(L, t);
  pushvalue(L, k);
  calltm1(L, tm, 2, res);
}

void luaV_settable(lua_State *L, const TValue *t, const TValue *k, const TValue *v) {
  if (L->eventmask & (1u << EV_SETTABLE)) {
    const TValue *tm = luaT_gettmbyobj(L, t, EV_SETTABLE);
    if (tm->tt != TNIL) {
      luaD_checkstack(L, 5);
      TValue args[3] = {*t, *k, *v};
      TValue *base = L->top;
      pushvalue(L, &args[0]);
      pushvalue(L, &args[1]);
      pushvalue(L, &args[2]);
      luaD_callTM(L, tm, 3, 0);
      L->top = base;
      return;
    }
  }
  if (t->tt != TTABLE) luaD_error(L, "indexed expression not a table");
  *luaH_set(L, t->v.h, k) = *v;
}

void luaV_rawgettable(lua_State *L, const TValue *t, const TValue *k, TValue *res) {
  if (t->tt != TTABLE) luaD_error(L, "indexed expression not a table in rawgettable");
  if (k->tt == TNIL) luaD_error(L, "unexpected type to index table");
  *res = *luaH_get(t->v.h, k);
}

void luaV_rawsettable(lua_State *L, const TValue *t, const TValue *k, const TValue *v) {
  if (t->tt != TTABLE) luaD_error(L, "indexed expression not a table");
  *luaH_set(L, t->v.h, k) = *v;
}

void luaV_getglobal(lua_State *L, TString *name, TValue *res) {
  const TValue *v = &name->gval;
  if (L->eventmask & (1u << EV_GETGLOBAL)) {
    const TValue *tm = luaT_gettmbyobj(L, v, EV_GETGLOBAL);
    if (tm->tt != TNIL) {
      luaD_checkstack(L, 4);
      setgc(L->top, &name->gch, TSTRING);
      L->top++;
      pushvalue(L, v);
      calltm1(L, tm, 2, res);
      return;
    }
  }
  *res = *v;
}

void luaV_setglobal(lua_State *L, TString *name, const TValue *val) {
  TValue nv = *val;   /* the value may sit where the method's arguments go */
  const TValue *v = &nv;
  if (L->eventmask & (1u << EV_SETGLOBAL)) {
    const TValue *tm = luaT_gettmbyobj(L, &name->gval, EV_SETGLOBAL);
    if (tm->tt != TNIL) {
      luaD_checkstack(L, 5);
      TValue *base = L->top;
      setgc(L->top, &name->gch, TSTRING);
      L->top++;
      pushvalue(L, &name->gval);
      pushvalue(L, v);
      luaD_callTM(L, tm, 3, 0);
      L->top = base;
      return;
    }
  }
  luaS_setglobal(L, name, v);
}

/* ------------------------------------------------------------------------- */

/* The interpreter loop keeps the stack top in `sp' and the program counter in
   `pc', local to the loop; L->top and L->ci->pc are only brought up to date by
   SYNC. Anything that may raise an error, call out (tag methods, C functions,
   hooks), allocate or collect reads those two fields and must come after a
   SYNC. After it, sp must be reloaded from L->top where the callee leaves its
   results there (calls), and `base' and `k' after a Lua frame changes (the
   jumps to `reentry' reload them). The stack itself never moves. */

/* STEP: the fuzz builds' step budget, spent by every jump and call; none left
   ends the run as an error (so it needs no SYNC before it: it makes its own). */
#ifdef LUA32_STEP_LIMIT
extern "C" long luaI_fuzzsteps;
long luaI_fuzzsteps = 0;
#define STEP() do { if (--luaI_fuzzsteps < 0) { SYNC(); luaD_error(L, nullptr); } } while (0)
#else
#define STEP() ((void)0)
#endif

/* The dispatch table: the handlers of the opcodes, then those of the marks
   fused with each opcode (MARK_BEFORE + op). */
#define OPLABEL(n) &&L_##n,
#define MARKLABEL(n) &&M_##n,
#define vmcase(n) L_##n:
/* Fetch and dispatch the next instruction; every handler ends with it (or with
   a jump to `reentry'). The frame's stack stays between its base and the
   stack limit. */
#define vmnext()                                      \
  do {                                                \
    lua_assert(sp >= base && sp <= L->stack_last);    \
    i = *pc++;                                        \
    goto *disptab[GETOP(i)];                          \
  } while (0)
/* Publish sp and pc to L->top and L->ci->pc: required before anything that may
   raise an error, call out, allocate or collect (see above): the collector's
   roots end at L->top, and error messages and hooks find the line from pc. */
#define SYNC() (L->top = sp, L->ci->pc = pc)
/* A line hook set while this frame runs the code without marks: switch to the
   marked version. Required after a call (the callee may set a hook) and at
   every backward jump (BACKJUMP): the tag methods and gc methods that other handlers run
   may set one too, and a loop then switches within one iteration. It SYNCs
   itself and reloads everything at `reentry'. */
#define CHECKMODE()                                                              \
  do {                                                                           \
    if (unmarked && L->linehook) {                                               \
      SYNC();                                                                    \
      goto reentry;                                                              \
    }                                                                            \
  } while (0)
/* The safe points of interrupt requests (lua_interrupt): every backward jump,
   after the jump, and every call: a Lua callee's frame before its first
   instruction (called from Lua or from C), a C function's return. The test is one relaxed load of
   the request flag; a request syncs the frame, runs the interrupt hook out of
   line and reloads the frame (the hook may install or remove the line hook,
   and so change the code version), resuming at the saved pc. */
#define INTERRUPTED() luaI_interruptrequested()
#define TAKEINTERRUPT()                                                          \
  do {                                                                           \
    SYNC();                                                                      \
    luaI_takeinterrupt(L);                                                       \
    goto reentry;                                                                \
  } while (0)
/* A backward jump has just set pc to its target: the loop's safe point. */
#define BACKJUMP()                                                               \
  do {                                                                           \
    CHECKMODE();                                                                 \
    if (INTERRUPTED()) TAKEINTERRUPT();                                          \
  } while (0)
/* A new line: record it, and call the line hook if there is one. Used by the
   line marks only, which exist only in the marked code. The hook
   runs as C code with a block of its own above the frame; the C block that
   was in force before (the same for the whole run of this loop: C calls and
   hooks put it back) is restored from the copy taken at entry. Whatever the
   hook leaves above sp is not looked at: every use of L->top in this loop
   comes after a SYNC. Blocks that a hook began and never ended are dropped
   when the loop returns. */
#define LINEEVENT(line_)                                                         \
  do {                                                                           \
    int line = (line_);                                                          \
    CallInfo *ci = L->ci;                                                        \
    if (ci->line != line) {                                                      \
      ci->line = line;                                                           \
      lua_LineHookFunction h = L->linehook;                                      \
      if (h) {                                                                   \
        int t = (int)(sp - L->stack);                                            \
        L->top = sp;                                                             \
        L->Cstack = CBlock{t, 0, t};                                             \
        h(line);                                                                 \
        L->Cstack = outer;                                                       \
      }                                                                          \
    }                                                                            \
  } while (0)
/* A table read that no gettable method can intercept: t is a table (the
   caller tests that) and neither its tag nor the mask asks for a method. Only
   an index method for an absent key remains for the caller to check. */
#define RAWREAD(t) ((t)->v.h->tag == TAG_TABLE || !(L->eventmask & (1u << EV_GETTABLE)) || \
                    luaT_gettm(L, (t)->v.h->tag, EV_GETTABLE)->tt == TNIL)

/* A table read whose method (its gettable or index method) must run: the
   method and its two arguments are the top three values. A Lua method runs
   as the next frame of this loop (see FrameEntry), entered as any Lua callee
   is, at the safe point before its first instruction; anything else goes
   through luaD_call. Either way the result replaces the method's slot. The
   frame is SYNCed (the read that found the method did it), apart from sp. */
#define ROOMFORTM() luaD_checkstack(L, 4)
#define CALLREADTM(kind)                                                         \
  do {                                                                           \
    TValue *func = sp - 3;                                                       \
    L->top = sp;                                                                 \
    if (func->tt == TLCL) {                                                      \
      opentmframe(L, func, kind);                                                \
      if (INTERRUPTED()) luaI_takeinterrupt(L);                                  \
      goto reentry;                                                              \
    }                                                                            \
    luaD_call(L, func, 1);                                                       \
    if (kind == FRAME_TMSWAP) std::swap(func[-1], func[0]);                      \
    sp = L->top;                                                                 \
    vmnext();                                                                    \
  } while (0)

void luaV_execute(lua_State *L, CallInfo *entryci) {
  static void *const disptab[2 * NUM_OPCODES] = {OPCODE_LIST(OPLABEL) OPCODE_LIST(MARKLABEL)};
  /* the running frame is always L->ci; keeping it out of a register leaves
     the callee-saved ones to the hot values */
  (void)entryci;
  const CBlock outer = L->Cstack;
  const size_t outerblocks = L->Cblocks.size();
  const TValue *k;
  TValue *base;
  const uint32_t *pc;
  TValue *sp;
  uint32_t i;
  bool unmarked;   /* running the code without marks of a function that has marks */
  /* a Lua function called from C (an order function of sort, say): its frame
     is complete and not yet started, as at a call from Lua */
  if (INTERRUPTED()) luaI_takeinterrupt(L);
reentry:
  {
    CallInfo *ci = L->ci;
    Proto *p = ci->cl->p;
    k = p->k;
    base = L->stack + ci->base;
    pc = ci->pc;
    unmarked = false;
    if (p->fastcode != p->code) {
      /* run the version of the code that matches the line hook */
      bool marked = pc >= p->code && pc <= p->code + p->sizecode;
      if (L->linehook && !marked) {
        int f = (int)(pc - p->fastcode);
        ci->line = f > 0 ? p->fastline[f - 1] : -1;
        pc = p->code + p->tomarked[f];
      } else if (!L->linehook && marked) {
        pc = p->fastcode + p->tofast[pc - p->code];
      }
      ci->pc = pc;
      unmarked = !L->linehook;
    }
    /* the version that runs is the one the line hook asks for */
    lua_assert(L->linehook || p->fastcode == p->code ? pc >= p->code && pc <= p->code + p->sizecode
                                                     : pc >= p->fastcode && pc <= p->fastcode + p->sizefast);
  }
  sp = L->top;
  vmnext();

  vmcase(PUSHNIL) {
    int n = (int)GETA(i);
    while (n--) setnil(sp++);
    vmnext();
  }
  vmcase(POP) {
    sp -= GETA(i);
    vmnext();
  }
  vmcase(PUSHK) {
    setobj(sp++, &k[GETA(i)]);
    vmnext();
  }
  vmcase(PUSHLOCAL) {
    setobj(sp++, &base[GETA(i)]);
    vmnext();
  }
  vmcase(SETLOCAL) {
    sp--;
    setobj(&base[GETA(i)], sp);
    vmnext();
  }
  vmcase(GETGLOBAL) {
    TString *name = k[GETA(i)].v.s;
    if (!(L->eventmask & (1u << EV_GETGLOBAL))) {
      *sp++ = name->gval;
    } else {
      SYNC();
      luaV_getglobal(L, name, sp);
      sp++;
    }
    vmnext();
  }
  vmcase(SETGLOBAL) {
    TString *name = k[GETA(i)].v.s;
    sp--;
    if (!(L->eventmask & (1u << EV_SETGLOBAL))) {
      luaS_setglobal(L, name, sp);
    } else {
      SYNC();
      luaV_setglobal(L, name, sp);
    }
    vmnext();
  }
/* The reads of a table. A read that no method can intercept is done in
   place; a read whose method must run sets up the method and its arguments
   and goes to CALLREADTM. The index method of an absent key is looked up in
   place too (indexmethod), the rest goes through readmethod after a SYNC. */
  vmcase(GETTABLE) {
    TValue *t = sp - 2;
    const TValue *tm;
    if (t->tt == TTABLE && sp[-1].tt != TNIL && RAWREAD(t)) {
      const TValue *v = luaH_get(t->v.h, sp - 1);
      if (!(tm = indexmethod(L, t->v.h, v))) {
        setobj(t, v);
        sp--;
        vmnext();
      }
      SYNC();
    } else {
      SYNC();
      if (!(tm = readmethod(L, t, sp - 1, t))) {
        sp--;
        vmnext();
      }
    }
    ROOMFORTM();
    sp[0] = sp[-1];   /* tm(t, k) in t's slot */
    sp[-1] = *t;
    *t = *tm;
    sp++;
    CALLREADTM(FRAME_TM);
  }
  vmcase(GETDOTTED) {
    TValue *t = sp - 1;
    const TValue *key = &k[GETA(i)];
    const TValue *tm;
    if (t->tt == TTABLE && RAWREAD(t)) {
      const TValue *v = luaH_getstr(t->v.h, key->v.s);
      if (!(tm = indexmethod(L, t->v.h, v))) {
        setobj(t, v);
        vmnext();
      }
      SYNC();
    } else {
      SYNC();
      if (!(tm = readmethod(L, t, key, t))) vmnext();
    }
    ROOMFORTM();
    sp[0] = *t;   /* tm(t, key) in t's slot */
    sp[1] = *key;
    *t = *tm;
    sp += 2;
    CALLREADTM(FRAME_TM);
  }
  vmcase(GETLOCALDOTTED) {
    TValue *t = &base[GETA8(i)];
    const TValue *key = &k[GETB(i)];
    const TValue *tm;
    if (t->tt == TTABLE && RAWREAD(t)) {
      const TValue *v = luaH_getstr(t->v.h, key->v.s);
      if (!(tm = indexmethod(L, t->v.h, v))) {
        setobj(sp++, v);
        vmnext();
      }
      SYNC();
    } else {
      SYNC();
      if (!(tm = readmethod(L, t, key, sp))) {
        sp++;
        vmnext();
      }
    }
    ROOMFORTM();
    sp[0] = *tm;   /* tm(t, key) in a new slot */
    sp[1] = *t;
    sp[2] = *key;
    sp += 3;
    CALLREADTM(FRAME_TM);
  }
  vmcase(PUSHSELF) {
    TValue *t = sp - 1;
    const TValue *key = &k[GETA(i)];
    const TValue *tm;
    *sp = *t;
    sp++;
    if (t->tt == TTABLE && RAWREAD(t)) {
      const TValue *v = luaH_getstr(t->v.h, key->v.s);
      if (!(tm = indexmethod(L, t->v.h, v))) {
        setobj(t, v);
        vmnext();
      }
      SYNC();
    } else {
      SYNC();
      if (!(tm = readmethod(L, sp - 1, key, t))) vmnext();
    }
    ROOMFORTM();
    sp[0] = *t;   /* tm(t, key) in the copy's slot, then the two swapped */
    sp[1] = *key;
    sp[-1] = *tm;
    sp += 2;
    CALLREADTM(FRAME_TMSWAP);
  }
  vmcase(LOCALSELF) {
    *sp++ = base[GETA8(i)];
    i = MKOP(OP_PUSHSELF, GETB(i));
    goto L_PUSHSELF;
  }
  vmcase(SETTABLE) {
    TValue *t = sp - 3;
    SYNC();
    if (t->tt == TTABLE && !(L->eventmask & (1u << EV_SETTABLE))) {
      *luaH_set(L, t->v.h, sp - 2) = sp[-1];
    } else luaV_settable(L, t, sp - 2, sp - 1);
    sp -= 3;
    vmnext();
  }
  vmcase(SETTABLEAT) {
    TValue *t = &base[GETA(i)];
    SYNC();
    luaV_settable(L, t, t + 1, sp - 1);
    sp--;
    vmnext();
  }
  vmcase(CREATETABLE) {
    SYNC();
    Table *t = luaH_new(L, (int)GETA(i));
    setgc(sp, &t->gch, TTABLE);
    sp++;
    SYNC();
    luaC_checkGC(L);
    vmnext();
  }
  /* A count, B block: the items above the table go to B * LFIELDS_PER_FLUSH + 1, ... */
  vmcase(SETLIST) {
    int n = (int)GETA8(i);
    double first = (double)GETB(i) * LFIELDS_PER_FLUSH + 1;
    TValue *items = sp - n;
    Table *t = items[-1].v.h;
    SYNC();
    storelist(L, t, items, n, first);
    sp = items;
    vmnext();
  }
  vmcase(SETMAP) {
    int n = (int)GETA(i);
    TValue *pairs = sp - 2 * n;
    Table *t = pairs[-1].v.h;
    SYNC();
    storepairs(L, t, pairs, n);
    sp = pairs;
    vmnext();
  }
/* Binary arithmetic: two numbers are worked in place; any other operands go to
   luaV_arith (coercion, tag methods) after a SYNC. The result takes the first
   operand's slot. Nothing to reload: sp is ours, and no handler of these can
   switch frames. */
#define ARITH(OPN, EV, op)                                           \
  vmcase(OPN) {                                                      \
    TValue *a = sp - 2;                                              \
    if (a->tt == TNUMBER && sp[-1].tt == TNUMBER) [[likely]] a->v.n = a->v.n op sp[-1].v.n; \
    else { SYNC(); luaV_arith(L, a, sp - 1, EV); }                   \
    sp--;                                                            \
    vmnext();                                                        \
  }
  ARITH(ADD, EV_ADD, +)
  ARITH(SUB, EV_SUB, -)
  ARITH(MUL, EV_MUL, *)
  ARITH(DIV, EV_DIV, /)
  vmcase(POW) {
    SYNC();
    luaV_arith(L, sp - 2, sp - 1, EV_POW);
    sp--;
    vmnext();
  }
/* The same with a number constant as the second operand (ADDK ...). */
#define ARITHK(OPN, EV, op)                                        \
  vmcase(OPN) {                                                    \
    TValue *a = sp - 1;                                            \
    if (a->tt == TNUMBER) [[likely]] a->v.n = a->v.n op k[GETA(i)].v.n;       \
    else { SYNC(); luaV_arith(L, a, &k[GETA(i)], EV); }            \
    vmnext();                                                      \
  }
  ARITHK(ADDK, EV_ADD, +)
  ARITHK(SUBK, EV_SUB, -)
  ARITHK(MULK, EV_MUL, *)
  ARITHK(DIVK, EV_DIV, /)
/* The right operand is local A, read in place; the generic path sees the
   stack as it was before the fusion (the local pushed above the left
   operand), in the slot that the parser counted for it. */
#define ARITHL(OPN, EV, op)                                                 \
  vmcase(OPN) {                                                             \
    TValue *a = sp - 1;                                                     \
    const TValue *b = &base[GETA(i)];                                       \
    if (a->tt == TNUMBER && b->tt == TNUMBER) [[likely]] a->v.n = a->v.n op b->v.n;    \
    else {                                                                  \
      setobj(sp++, b);                                                      \
      SYNC();                                                               \
      luaV_arith(L, a, sp - 1, EV);                                         \
      sp--;                                                                 \
    }                                                                       \
    vmnext();                                                               \
  }
  ARITHL(ADDL, EV_ADD, +)
  ARITHL(SUBL, EV_SUB, -)
  ARITHL(MULL, EV_MUL, *)
  ARITHL(DIVL, EV_DIV, /)
/* The same with a local as the left operand, pushing the result (ADDLK,
   ADDLL ...); the generic path sees both operands pushed, as the unfused
   code had them. */
#define ARITHPUSH(OPN, EV, op, RIGHT)                                       \
  vmcase(OPN) {                                                             \
    const TValue *a = &base[GETA8(i)];                                      \
    const TValue *b = RIGHT;                                                \
    if (a->tt == TNUMBER && b->tt == TNUMBER) [[likely]] {                             \
      setnum(sp, a->v.n op b->v.n);                                         \
      sp++;                                                                 \
    } else {                                                                \
      TValue y = *b;                                                        \
      sp[0] = *a;                                                           \
      sp[1] = y;                                                            \
      sp += 2;                                                              \
      SYNC();                                                               \
      luaV_arith(L, sp - 2, sp - 1, EV);                                    \
      sp--;                                                                 \
    }                                                                       \
    vmnext();                                                               \
  }
  ARITHPUSH(ADDLK, EV_ADD, +, &k[GETB(i)])
  ARITHPUSH(SUBLK, EV_SUB, -, &k[GETB(i)])
  ARITHPUSH(MULLK, EV_MUL, *, &k[GETB(i)])
  ARITHPUSH(DIVLK, EV_DIV, /, &k[GETB(i)])
  ARITHPUSH(ADDLL, EV_ADD, +, &base[GETB(i)])
  ARITHPUSH(SUBLL, EV_SUB, -, &base[GETB(i)])
  ARITHPUSH(MULLL, EV_MUL, *, &base[GETB(i)])
  ARITHPUSH(DIVLL, EV_DIV, /, &base[GETB(i)])
/* Arithmetic whose result goes straight into local A8 (ADDTO ...): the
   number path stores it there; the generic path is the unfused pair's, the
   arithmetic in the stack slot and then the store. */
#define ARITHTO(OPN, EV, op, POPS, RIGHT, PUSHRIGHT)                       \
  vmcase(OPN) {                                                            \
    TValue *a = sp - POPS;                                                 \
    const TValue *b = RIGHT;                                               \
    if (a->tt == TNUMBER && b->tt == TNUMBER) [[likely]] {                 \
      setnum(&base[GETA8(i)], a->v.n op b->v.n);                           \
      sp = a;                                                              \
    } else {                                                               \
      if (PUSHRIGHT) *sp++ = *b;                                           \
      SYNC();                                                              \
      luaV_arith(L, a, PUSHRIGHT ? sp - 1 : b, EV);                        \
      sp = a;                                                              \
      base[GETA8(i)] = *a;                                                 \
    }                                                                      \
    vmnext();                                                              \
  }
  ARITHTO(ADDTO, EV_ADD, +, 2, sp - 1, false)
  ARITHTO(SUBTO, EV_SUB, -, 2, sp - 1, false)
  ARITHTO(MULTO, EV_MUL, *, 2, sp - 1, false)
  ARITHTO(DIVTO, EV_DIV, /, 2, sp - 1, false)
  ARITHTO(ADDKTO, EV_ADD, +, 1, &k[GETB(i)], false)
  ARITHTO(SUBKTO, EV_SUB, -, 1, &k[GETB(i)], false)
  ARITHTO(MULKTO, EV_MUL, *, 1, &k[GETB(i)], false)
  ARITHTO(DIVKTO, EV_DIV, /, 1, &k[GETB(i)], false)
  ARITHTO(ADDLTO, EV_ADD, +, 1, &base[GETB(i)], true)
  ARITHTO(SUBLTO, EV_SUB, -, 1, &base[GETB(i)], true)
  ARITHTO(MULLTO, EV_MUL, *, 1, &base[GETB(i)], true)
  ARITHTO(DIVLTO, EV_DIV, /, 1, &base[GETB(i)], true)
  vmcase(MOVELOCAL) {
    setobj(&base[GETA8(i)], &base[GETB(i)]);
    vmnext();
  }
  vmcase(LOCALADDK) {
    TValue *a = &base[GETA8(i)];
    if (a->tt == TNUMBER) [[likely]] a->v.n += k[GETB(i)].v.n;
    else {
      *sp = *a;
      sp++;
      SYNC();
      luaV_arith(L, sp - 1, &k[GETB(i)], EV_ADD);
      *a = *--sp;
    }
    vmnext();
  }
  vmcase(CONCAT) {
    SYNC();
    luaV_concat(L, sp - 2, sp - 1);
    sp--;
    SYNC();
    luaC_checkGC(L);
    vmnext();
  }
  vmcase(UNM) {
    TValue *a = sp - 1;
    if (a->tt == TNUMBER) [[likely]] a->v.n = -a->v.n;
    else { SYNC(); luaV_arith(L, a, nullptr, EV_UNM); }
    vmnext();
  }
  vmcase(NOT) {
    TValue *a = sp - 1;
    if (a->tt == TNIL) setnum(a, 1);
    else setnil(a);
    vmnext();
  }
  vmcase(EQ) {
    TValue *a = sp - 2;
    if (luaO_equal(a, sp - 1)) setnum(a, 1);
    else setnil(a);
    sp--;
    vmnext();
  }
  vmcase(NE) {
    TValue *a = sp - 2;
    if (luaO_equal(a, sp - 1)) setnil(a);
    else setnum(a, 1);
    sp--;
    vmnext();
  }
/* Order comparisons leaving 1 or nil: numbers directly, the rest through
   luaV_compare (strings, the `lt' method) after a SYNC. */
#define COMPARE(OPN, EV, op)                                               \
  vmcase(OPN) {                                                            \
    TValue *a = sp - 2;                                                    \
    if (a->tt == TNUMBER && sp[-1].tt == TNUMBER) [[likely]] {                        \
      if (a->v.n op sp[-1].v.n) setnum(a, 1); else setnil(a);              \
    } else { SYNC(); luaV_order(L, a, sp - 1, EV, a); }                    \
    sp--;                                                                  \
    vmnext();                                                              \
  }
  COMPARE(LT, EV_LT, <)
  COMPARE(LE, EV_LE, <=)
  COMPARE(GT, EV_GT, >)
  COMPARE(GE, EV_GE, >=)
/* A comparison fused with the jump after it: pops both operands and jumps
   unless the comparison holds. As every jump: STEP first, BACKJUMP when the
   jump goes backwards. */
#define CJUMP(OPN, EV, op)                                                 \
  vmcase(OPN) {                                                            \
    STEP();                                                                \
    TValue *a = sp - 2;                                                    \
    bool r;                                                                \
    if (a->tt == TNUMBER && sp[-1].tt == TNUMBER) [[likely]] r = a->v.n op sp[-1].v.n; \
    else { SYNC(); r = luaV_compare(L, a, sp - 1, EV); }                   \
    sp -= 2;                                                               \
    if (!r) {                                                              \
      pc += GETSA(i);                                                      \
      if (GETSA(i) < 0) BACKJUMP();                                       \
    }                                                                      \
    vmnext();                                                              \
  }
  CJUMP(JMPLT, EV_LT, <)
  CJUMP(JMPLE, EV_LE, <=)
  CJUMP(JMPGT, EV_GT, >)
  CJUMP(JMPGE, EV_GE, >=)
  vmcase(JMPEQ) {
    STEP();
    bool r = luaO_equal(sp - 2, sp - 1);
    sp -= 2;
    if (!r) {
      pc += GETSA(i);
      if (GETSA(i) < 0) BACKJUMP();
    }
    vmnext();
  }
  vmcase(JMPNE) {
    STEP();
    bool r = !luaO_equal(sp - 2, sp - 1);
    sp -= 2;
    if (!r) {
      pc += GETSA(i);
      if (GETSA(i) < 0) BACKJUMP();
    }
    vmnext();
  }
/* A comparison of a local with a constant or a local, pushing 1 or nil
   (EQLK ...); the generic path sees both operands pushed, as the unfused
   code had them. */
#define PUSHORDER(OPN, EV, op, RIGHT)                                      \
  vmcase(OPN) {                                                            \
    const TValue *a = &base[GETA8(i)];                                     \
    const TValue *b = RIGHT;                                               \
    if (a->tt == TNUMBER && b->tt == TNUMBER) [[likely]] {                 \
      if (a->v.n op b->v.n) setnum(sp, 1);                                 \
      else setnil(sp);                                                     \
      sp++;                                                                \
    } else {                                                               \
      TValue y = *b;                                                       \
      sp[0] = *a;                                                          \
      sp[1] = y;                                                           \
      sp += 2;                                                             \
      SYNC();                                                              \
      luaV_order(L, sp - 2, sp - 1, EV, sp - 2);                           \
      sp--;                                                                \
    }                                                                      \
    vmnext();                                                              \
  }
#define PUSHEQUAL(OPN, eq, RIGHT)                                          \
  vmcase(OPN) {                                                            \
    if (luaO_equal(&base[GETA8(i)], RIGHT) == eq) setnum(sp, 1);           \
    else setnil(sp);                                                       \
    sp++;                                                                  \
    vmnext();                                                              \
  }
#define PUSHCOMPARE(K, RIGHT)                                              \
  PUSHEQUAL(EQ##K, true, RIGHT)                                            \
  PUSHEQUAL(NE##K, false, RIGHT)                                           \
  PUSHORDER(LT##K, EV_LT, <, RIGHT)                                        \
  PUSHORDER(LE##K, EV_LE, <=, RIGHT)                                       \
  PUSHORDER(GT##K, EV_GT, >, RIGHT)                                        \
  PUSHORDER(GE##K, EV_GE, >=, RIGHT)
  PUSHCOMPARE(LK, &k[GETB(i)])
  PUSHCOMPARE(LL, &base[GETB(i)])
/* A comparison fused with its operands and the JMP after it (IF..): the
   JMP, read here without a dispatch of its own, is taken unless the
   comparison holds; as every jump: STEP first, BACKJUMP when it goes
   backwards. Operands that are not two numbers are pushed where the unfused
   code had them and go through luaV_compare (or luaO_equal). */
#define SKIPORJUMP(r)                                                      \
  do {                                                                     \
    i = *pc++;                                                             \
    if (!(r)) {                                                            \
      pc += GETSA(i);                                                      \
      if (GETSA(i) < 0) BACKJUMP();                                        \
    }                                                                      \
    vmnext();                                                              \
  } while (0)
#define IFORDER(OPN, EV, op, LEFT, RIGHT, POPS)                            \
  vmcase(OPN) {                                                            \
    STEP();                                                                \
    const TValue *a = LEFT;                                                \
    const TValue *b = RIGHT;                                               \
    bool r;                                                                \
    sp -= POPS;                                                            \
    if (a->tt == TNUMBER && b->tt == TNUMBER) [[likely]] r = a->v.n op b->v.n;        \
    else {                                                                 \
      TValue x = *a, y = *b;                                               \
      sp[0] = x;                                                           \
      sp[1] = y;                                                           \
      sp += 2;                                                             \
      SYNC();                                                              \
      r = luaV_compare(L, sp - 2, sp - 1, EV);                             \
      sp -= 2;                                                             \
    }                                                                      \
    SKIPORJUMP(r);                                                         \
  }
#define IFEQUAL(OPN, eq, LEFT, RIGHT, POPS)                                \
  vmcase(OPN) {                                                            \
    STEP();                                                                \
    bool r = luaO_equal(LEFT, RIGHT) == eq;                                \
    sp -= POPS;                                                            \
    SKIPORJUMP(r);                                                         \
  }
#define IFCOMPARE(K, LEFT, RIGHT, POPS)                                    \
  IFEQUAL(IFEQ##K, true, LEFT, RIGHT, POPS)                                \
  IFEQUAL(IFNE##K, false, LEFT, RIGHT, POPS)                               \
  IFORDER(IFLT##K, EV_LT, <, LEFT, RIGHT, POPS)                            \
  IFORDER(IFLE##K, EV_LE, <=, LEFT, RIGHT, POPS)                           \
  IFORDER(IFGT##K, EV_GT, >, LEFT, RIGHT, POPS)                            \
  IFORDER(IFGE##K, EV_GE, >=, LEFT, RIGHT, POPS)
  IFCOMPARE(LK, &base[GETA8(i)], &k[GETB(i)], 0)
  IFCOMPARE(LL, &base[GETA8(i)], &base[GETB(i)], 0)
  IFCOMPARE(TK, sp - 1, &k[GETA(i)], 1)
  vmcase(JMP) {
    STEP();
    pc += GETSA(i);
    if (GETSA(i) < 0) BACKJUMP();
    vmnext();
  }
  vmcase(IFFJMP) {
    STEP();
    if ((--sp)->tt == TNIL) {
      pc += GETSA(i);
      if (GETSA(i) < 0) BACKJUMP();
    }
    vmnext();
  }
  vmcase(IFTJMP) {
    STEP();
    if ((--sp)->tt != TNIL) pc += GETSA(i);
    vmnext();
  }
  vmcase(ONTJMP) {
    STEP();
    if (sp[-1].tt != TNIL) pc += GETSA(i);
    else sp--;
    vmnext();
  }
  vmcase(ONFJMP) {
    STEP();
    if (sp[-1].tt == TNIL) pc += GETSA(i);
    else sp--;
    vmnext();
  }
  vmcase(CALL) {
    STEP();
    TValue *func = base + GETA8(i);
    int nres = (int)GETB(i);
    SYNC();
    L->ci->pc = pc;
    if (func->tt == TLCL) {
      luaD_openframe(L, func, nres);
      /* the callee's frame is complete and not yet started */
      if (INTERRUPTED()) luaI_takeinterrupt(L);
      goto reentry;
    }
    if (func->tt == TCCL) {   /* luaD_call's C case, without its dispatch */
      if (++L->nCcalls > MAX_C_CALLS) {
        L->nCcalls--;
        luaD_error(L, "stack size overflow");
      }
      luaD_callC(L, func, nres);
      L->nCcalls--;
    } else luaD_call(L, func, nres);
    sp = L->top;
    CHECKMODE();
    if (INTERRUPTED()) TAKEINTERRUPT();
    vmnext();
  }
  vmcase(RETURN) {
    TValue *first = base + GETA(i);
    SYNC();
    CallInfo *ci = L->ci;
    if (L->callhook) {
      luaD_callhook(L, ci, 1);
    }
    int n = (int)(sp - first);
    TValue *res = L->stack + ci->func;
    int wanted = ci->nresults;
    if (wanted == 1) {   /* a call in an expression */
      if (n > 0) setobj(res, first);
      else setnil(res);
      sp = res + 1;
    } else sp = moveresults(res, first, n, wanted);
    int entry = ci->entry;
    L->ci = ci - 1;
    L->top = sp;
    if (entry == FRAME_LUA) goto reentry;
    if (entry == FRAME_C) {
      /* blocks that a line hook began and never ended go with the loop */
      if (L->Cblocks.size() != outerblocks) L->Cblocks.resize(outerblocks);
      return;
    }
    /* a table-read method's result */
    L->nCcalls--;
    if (L->Cblocks.size() != (size_t)ci->savedblocks) L->Cblocks.resize((size_t)ci->savedblocks);
    if (entry == FRAME_TMSWAP) std::swap(sp[-2], sp[-1]);
    goto reentry;
  }
  vmcase(CLOSURE) {
    int nup = (int)GETA8(i);
    Proto *p = L->ci->cl->p->p[GETB(i)];
    SYNC();
    if (nup == 0) {
      if (!p->cache) p->cache = luaF_newLclosure(L, p, 0);
      setgc(sp, &p->cache->gch, TLCL);
      sp++;
    } else {
      LClosure *c = luaF_newLclosure(L, p, nup);
      sp -= nup;
      for (int j = 0; j < nup; j++) c->up[j] = sp[j];
      setgc(sp, &c->gch, TLCL);
      sp++;
    }
    SYNC();
    luaC_checkGC(L);
    vmnext();
  }
  vmcase(PUSHUPVALUE) {
    *sp++ = L->ci->cl->up[GETA(i)];
    vmnext();
  }
  vmcase(SETLINE) {
    LINEEVENT((int)GETA(i));
    vmnext();
  }
  /* A line mark fused with the instruction after it (marked code only): the
     line event, then that instruction's own handler with no second dispatch.
     A hook that removes itself leaves the frame in the marked code, where a
     mark without a hook only records its line, until the loop next enters
     the frame at `reentry'. */
#define MARKCASE(n) M_##n: { LINEEVENT((int)GETA(i)); i = *pc++; goto L_##n; }
  OPCODE_LIST(MARKCASE)

}

}  // namespace lua32
