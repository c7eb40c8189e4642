/* The interpreter state and the internal interfaces between the core modules. */
#ifndef LSTATE_H
#define LSTATE_H

#include <vector>
#include <unordered_map>
#include "lobject.h"
#include "luadebug.h"

namespace lua32 {

/* Tag method events, in the order of their names in ltm.cpp. */
enum Event {
  EV_ADD, EV_SUB, EV_MUL, EV_DIV, EV_POW, EV_UNM, EV_LT, EV_LE, EV_GT, EV_GE,
  EV_CONCAT, EV_GC, EV_INDEX, EV_GETGLOBAL, EV_SETGLOBAL, EV_GETTABLE,
  EV_SETTABLE, EV_FUNCTION, EV_N
};

constexpr int MULT_RET = 255;

/* Sizes of the value stack. Lua frames and C pushes may use up to STACK_LIMIT
   slots; the rest is reserved so that error handlers can still run. */
constexpr int STACK_LIMIT = 6000;
constexpr int STACK_SIZE = 8200;
constexpr int MAX_C_CALLS = 800;

/* The values exchanged between C and Lua inside one C block (stack indices). */
struct CBlock {
  int lua2C;   /* first value passed from Lua to C */
  int num;     /* how many */
  int base;    /* first value pushed by C (the C2lua stack) */
};

struct CallInfo {
  int func;             /* stack index of the function */
  int base;             /* first argument */
  const uint32_t *pc;   /* saved program counter of a Lua frame */
  LClosure *cl;         /* NULL for C frames */
  int nresults;
  int line;             /* line of the last line mark executed, or -1 */
  int entry;            /* 1 if this frame returns to C (luaD_call) */
  CBlock saved;         /* C block of the caller (C frames) */
  int savedblocks;
};

struct Ref {
  TValue v;
  int status;   /* 0 free, 1 locked, 2 weak, 3 collected */
};

}  // namespace lua32

struct lua_State {
  lua32::TValue *stack;
  lua32::TValue *top;
  lua32::TValue *stack_last;   /* current limit for frames and pushes */
  lua32::CallInfo *base_ci;
  lua32::CallInfo *ci;
  lua32::CallInfo *end_ci;
  lua32::CBlock Cstack;
  std::vector<lua32::CBlock> Cblocks;
  /* strings */
  lua32::TString **strt;
  uint32_t strsize;
  uint32_t strnuse;
  /* collector */
  lua32::GCObject *rootgc;
  lua32::GCObject *fixedgc;   /* C functions without upvalues: never collected */
  long nblocks;
  long GCthreshold;
  int gcrunning;
  std::vector<lua32::GCObject *> gray;
  /* tags */
  std::vector<lua32::TValue> tmtable;   /* (-tag) * EV_N + event */
  int last_tag;
  uint32_t eventmask;                   /* events with some method set */
  /* C functions without upvalues and userdata are unique values */
  std::unordered_map<void *, lua32::CClosure *> cfuncs;
  std::unordered_map<void *, lua32::Udata *> udata;
  std::vector<lua32::Ref> refs;
  std::vector<lua32::TString *> globals;   /* strings that name (or named) a global */
  /* debugging */
  lua_LineHookFunction linehook;
  lua_CHFunction callhook;
  int debug;
  /* errors */
  int nprotected;
  int in_errormethod;
  int nCcalls;
  lua32::TString *errormessage_name;
  lua32::TString *eventnames[lua32::EV_N];
};

namespace lua32 {

struct LuaError {};   /* thrown to unwind to the innermost protected call */

/* lstring.cpp */
TString *luaS_newlstr(lua_State *L, const char *s, size_t len);
inline TString *luaS_new(lua_State *L, const char *s) { return luaS_newlstr(L, s, strlen(s)); }
inline void luaS_setglobal(lua_State *L, TString *name, const TValue *v) {
  name->gval = *v;
  if (!name->isglobal) {
    name->isglobal = 1;
    L->globals.push_back(name);
  }
}
void luaS_init(lua_State *L);
void luaS_resize(lua_State *L, uint32_t newsize);
void luaS_freeall(lua_State *L);
int luaO_str2d(const char *s, size_t len, double *result);   /* 1 on success */
int luaO_num2str(double n, char *buf);                        /* "%.16g" */
bool luaV_tonumber(TValue *o);    /* in-place coercion */
bool luaV_tostring(lua_State *L, TValue *o);
int luaO_equal(const TValue *a, const TValue *b);

/* ltable.cpp */
Table *luaH_new(lua_State *L, int nfields);
const TValue *luaH_get(Table *t, const TValue *key);
const TValue *luaH_getnum(Table *t, double n);
const TValue *luaH_getstr(Table *t, TString *s);
TValue *luaH_set(lua_State *L, Table *t, const TValue *key);   /* slot for key (created) */
int luaH_next(Table *t, int i);   /* index of next live slot at or after i, or -1 */
int luaH_findslot(Table *t, const TValue *key);   /* slot of a key, or -1 */
void luaH_free(lua_State *L, Table *t);
int luaH_blocks(const Table *t);
extern const TValue nilobject;

/* lgc.cpp */
void *luaM_alloc(lua_State *L, size_t size);
void luaM_free(void *p);
void luaC_link(lua_State *L, GCObject *o, int tt, long blocks);
long luaC_collect(lua_State *L, long limit);
inline void luaC_checkGC(lua_State *L) {
  if (L->nblocks >= L->GCthreshold && !L->gcrunning) luaC_collect(L, 0);
}
void luaC_closeall(lua_State *L);
LClosure *luaF_newLclosure(lua_State *L, Proto *p, int nup);
CClosure *luaF_newCclosure(lua_State *L, lua_CFunction f, int nup);
Proto *luaF_newproto(lua_State *L);
Udata *luaF_getudata(lua_State *L, void *p, int tag);

/* ltm.cpp */
void luaT_init(lua_State *L);
inline int luaT_tag(const TValue *o) {
  switch (o->tt) {
    case TNIL: return TAG_NIL;
    case TNUMBER: return TAG_NUMBER;
    case TSTRING: return TAG_STRING;
    case TTABLE: return o->v.h->tag;
    case TLCL: return TAG_LFUNC;
    case TCCL: return TAG_CFUNC;
    case TUDATA: return o->v.u->tag;
    default: return TAG_NIL;
  }
}
inline const TValue *luaT_gettm(lua_State *L, int tag, int ev) {
  return &L->tmtable[(size_t)(-tag) * EV_N + ev];
}
inline const TValue *luaT_gettmbyobj(lua_State *L, const TValue *o, int ev) {
  return luaT_gettm(L, luaT_tag(o), ev);
}
int luaT_validevent(lua_State *L, const char *name);   /* event index or raises */
int luaT_newtag(lua_State *L);
bool luaT_allowed(int tag, int ev);
void luaT_checktag(lua_State *L, int tag);
void luaT_settagmethod(lua_State *L, int tag, const char *event, TValue *func, TValue *old);
extern const char *const luaT_eventname[EV_N];

/* ldo.cpp */
[[noreturn]] void luaD_error(lua_State *L, const char *msg);
[[noreturn]] void luaD_errorf(lua_State *L, const char *fmt, ...);
void luaD_call(lua_State *L, TValue *func, int nresults);
CallInfo *luaD_precall_lua(lua_State *L, TValue *func, int nresults);
void luaD_checkstack(lua_State *L, int n);
void luaD_callhook(lua_State *L, CallInfo *ci, int isreturn);
int luaD_protectedparse_and_run(lua_State *L, const char *buff, size_t size, const char *source);
void luaD_callTM(lua_State *L, const TValue *f, int nargs, int nresults);
int luaD_pcall(lua_State *L, void (*f)(lua_State *, void *), void *ud);
CallInfo *luaD_ci_of_func(lua_State *L, int funcidx);

/* lvm.cpp */
void luaV_execute(lua_State *L, CallInfo *ci);
void luaV_gettable(lua_State *L, const TValue *t, const TValue *k, TValue *res);
void luaV_settable(lua_State *L, const TValue *t, const TValue *k, const TValue *v);
void luaV_getglobal(lua_State *L, TString *name, TValue *res);
void luaV_setglobal(lua_State *L, TString *name, const TValue *v);
void luaV_rawgettable(lua_State *L, const TValue *t, const TValue *k, TValue *res);
void luaV_rawsettable(lua_State *L, const TValue *t, const TValue *k, const TValue *v);

/* lparser.cpp */
Proto *luaY_parser(lua_State *L, const char *buff, size_t size, TString *source);

/* ldebug.cpp */
int luaG_currentline(const CallInfo *ci);
void luaG_chunkid(char *out, const char *source, int width);
const char *luaG_getobjname(lua_State *L, const TValue *o, const char **name);

}  // namespace lua32

#endif
