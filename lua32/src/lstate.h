/* The interpreter state: the stacks, the call records and the global tables. */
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

/* Blocks of up to SMALL_CLASSES * 16 bytes whose size is known when freed
   (strings, tables and their slots) come from the state's own free lists. */
constexpr int SMALL_CLASSES = 32;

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

/* Where a Lua frame returns to. A frame called from C ends its run of the
   interpreter loop; the others return into the loop that runs their caller.
   A table-read method that the loop calls in place of luaD_call counts as a
   C-level call (nCcalls) as it would there, and ends the line hook's begun
   blocks as a nested loop would; the SWAP kind then puts its result below
   the value under it (PUSHSELF's method and object). */
enum FrameEntry { FRAME_LUA = 0, FRAME_C = 1, FRAME_TM = 2, FRAME_TMSWAP = 3 };

struct CallInfo {
  int func;             /* stack index of the function */
  int base;             /* first argument */
  const uint32_t *pc;   /* saved program counter of a Lua frame */
  LClosure *cl;         /* NULL for C frames */
  int nresults;
  int line;             /* line of the last line mark executed, or -1 */
  int entry;            /* where the frame returns to: a FrameEntry */
  CBlock saved;         /* C block of the caller (C frames) */
  int savedblocks;      /* begun blocks at the call (C frames, FRAME_TM kinds) */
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
  lua32::TString **strt;                 /* buckets, chained through hnext */
  uint32_t strsize;
  uint32_t strnuse;
  std::vector<lua32::TString *> strings;   /* every interned string, oldest first */
  /* small blocks (lmem.cpp): a free list per size class, carved from chunks */
  void *smallfree[lua32::SMALL_CLASSES];
  char *smallnext;
  char *smallend;
  std::vector<void *> smallchunks;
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
  std::vector<lua32::TString *> globals;   /* strings that name (or named) a global,
                                              in the order of their first assignment */
  lua32::TString *lastnextvar;             /* the name lua_nextvar gave last */
  /* debugging */
  lua_LineHookFunction linehook;
  lua_CHFunction callhook;
  lua_ErrorHookFunction errorhook;
  int in_errorhook;      /* the error hook runs: errors are not given to it */
  int debug;
  /* errors */
  int nprotected;
  int in_errormethod;
  int nCcalls;
  lua32::TString *errormessage_name;
  lua32::TString *n_name;   /* the key of a list's length in arg tables and the list functions */
  lua32::TString *eventnames[lua32::EV_N];
};

#endif
