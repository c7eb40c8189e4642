/* Values and heap objects of the interpreter. */
#ifndef LOBJECT_H
#define LOBJECT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include "lassert.h"
#include "lua.h"

namespace lua32 {

/* Value types. The order matters: collectable types come after TSTRING. */
enum : uint8_t {
  TNIL = 0, TNUMBER, TSTRING, TTABLE, TLCL, TCCL, TUDATA, TPROTO
};

/* Built-in tags as Lua code sees them. */
enum : int {
  TAG_USERDATA = 0, TAG_NUMBER = -1, TAG_STRING = -2, TAG_TABLE = -3,
  TAG_LFUNC = -4, TAG_CFUNC = -5, TAG_NIL = -6, FIRST_USER_TAG = -7
};

struct GCObject {
  GCObject *next;
  uint8_t tt;
  uint8_t marked;
  uint8_t fixed;   /* never collected (reserved words, event names) */
  uint8_t finalized;   /* its gc method has run: freed silently once unreachable */
};

struct TString;
struct Table;
struct LClosure;
struct CClosure;
struct Udata;
struct Proto;

struct TValue {
  union {
    double n;
    GCObject *gc;
    TString *s;
    Table *h;
    LClosure *lcl;
    CClosure *ccl;
    Udata *u;
  } v;
  int tt;
};

/* Copies a value in two moves: a 16-byte move right after the 8-byte store of
   an arithmetic result would defeat store forwarding. */
inline void setobj(TValue *d, const TValue *s) {
  d->v.n = s->v.n;
  d->tt = s->tt;
}
inline void setnil(TValue *o) { o->tt = TNIL; }
inline void setnum(TValue *o, double n) { o->tt = TNUMBER; o->v.n = n; }
inline void setgc(TValue *o, GCObject *g, int tt) { o->tt = tt; o->v.gc = g; }

/* The text follows the last field without padding: a string of up to six
   bytes takes a 64-byte block. */
struct TString {
  GCObject gch;
  TString *hnext;      /* chain in the string table */
  size_t len;
  TValue gval;         /* value of the global variable with this name */
  uint32_t hash;
  uint32_t isglobal;   /* its position + 1 in the state's globals, or 0 */
  uint8_t reserved : 7;    /* index of the reserved word + 1, or 0 */
  uint8_t gvalfixed : 1;   /* gval holds an object that is never collected */
  char data[1];
};

/* A slot of a table: its value, and its key packed into 8 bytes by
   ltable.h (luaH_packkey, luaH_nodekey); 0 marks an empty slot. */
struct Node {
  TValue val;
  uint64_t key;
};

struct Table {
  GCObject gch;
  int tag;
  uint32_t size;      /* slot count, one of the prime sizes */
  uint32_t sizeidx;
  uint32_t used;      /* slots holding a key, live or dead */
  uint32_t lastnext;  /* slot luaH_next found last: a traversal's next key is looked up there first */
  uint64_t modm;      /* magic for fast modulo by size */
  /* The slots are either nodes (a value and its key) or, when every key is
     a whole number k >= 0 sitting in slot k, just the values: array[k] is
     the value of key k, followed by one byte per slot, 1 where the slot holds
     its key (live or dead). Exactly one of the two is set. */
  Node *node;
  TValue *array;
};

struct LocVar {
  TString *name;   /* NULL marks the end of a scope */
  int line;
};

/* A function compiled with debug information has two versions of its code:
   `code' with the line marks, run while a line hook is set, and `fastcode'
   without them; the maps translate positions between the two. Without
   debug information both pointers are the same. */
struct Proto {
  GCObject gch;
  uint32_t *code;
  int sizecode;
  uint32_t *fastcode;
  int sizefast;
  int *tofast;      /* marked position -> fast position */
  int *tomarked;    /* fast position -> marked position (first of the marks before it) */
  int *fastline;    /* fast position -> line of the last mark before it, or -1 */
  TValue *k;
  int sizek;
  Proto **p;
  int sizep;
  LocVar *locvars;
  int sizelocvars;
  int numparams;
  int isvararg;
  int maxstack;
  int linedefined;
  int nups;
  TString *source;
  LClosure *cache;   /* the one closure of a function without upvalues */
  int blocks;        /* accounted size */
};

struct LClosure {
  GCObject gch;
  Proto *p;
  int nup;
  TValue up[1];
};

struct CClosure {
  GCObject gch;
  lua_CFunction f;
  int nup;
  TValue up[1];
};

struct Udata {
  GCObject gch;
  void *p;
  int tag;
  Udata *chain;     /* other userdata with the same pointer */
};

int luaO_str2d(const char *s, size_t len, double *result);   /* 1 on success */
int luaO_num2str(double n, char *buf);                        /* "%.16g" */
int luaO_equal(const TValue *a, const TValue *b);

}  // namespace lua32

#endif
