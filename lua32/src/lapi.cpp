/* The C API: handles, the lua2C and C2lua stacks, blocks and references. */
#include <cstdio>
#include <cstdlib>
#include <string>
#include "lcore_lib.h"
#include "lapi.h"
#include "ldebug.h"
#include "ldo.h"
#include "lfunc.h"
#include "lgc.h"
#include "lsort.h"
#include "lstring.h"
#include "ltable.h"
#include "ltm.h"
#include "lvm.h"

using namespace lua32;

// Implements the calls through which C code exchanges values with the interpreter. The current C
// function owns a stretch of the stack: the lua2C values, which are its arguments or the latest
// results, and above them the C2lua stack, from Cstack.base up to top. Push calls add at the top,
// and calls that return a handle use put_top to move the value below the base, where it no longer
// counts as an argument but keeps its slot. The luaI_ functions near the end do in one step what
// the libraries would otherwise need several API calls for.
void lua32::luaA_nostate(const char *api) {
  fprintf(stderr, "API error - %s called with no open state\n", api);
}

namespace {

inline lua_State *S() { return lua_state; }

/* A name or event given as NULL is refused like any other bad argument. */
const char *checkname(lua_State *L, const char *name, const char *what) {
  if (!name) luaD_errorf(L, "API error - NULL %s name", what);
  return name;
}

// Handles are slot indexes plus one, so the first slot is handle 1 and 0 is free to mean no
// object.
inline TValue *Address(lua_State *L, lua_Object o) { return L->stack + (o - 1); }

// Counts only the values waiting on the C2lua stack; those already given out as handles lie below
// the base.
void checkCparams(lua_State *L, int n) {
  if (L->top - (L->stack + L->Cstack.base) < n)
    luaD_error(L, "API error - wrong number of arguments in C2lua stack");
}

void api_push(lua_State *L, const TValue *v) {
  if (L->top >= L->stack_last) luaD_error(L, "Lua2C - C2Lua overflow");
  *L->top++ = *v;
}

/* Moves the value on top below the C2lua stack and returns its handle. */
lua_Object put_top(lua_State *L) {
  TValue v = L->top[-1];
  TValue *base = L->stack + L->Cstack.base;
  // With base 5, two waiting values in slots 5 and 6 and the new one in slot 7, above is 2: the
  // two move to 6 and 7, the new value takes slot 5, and its handle is 6. The top does not change.
  size_t above = (size_t)(L->top - 1 - base);
  if (above) memmove(base + 1, base, sizeof(TValue) * above);
  *base = v;
  L->Cstack.base++;
  return (lua_Object)L->Cstack.base;
}

lua_Object put_value(lua_State *L, const TValue *v) {
  api_push(L, v);
  return put_top(L);
}

/* The n values on top become the lua2C values. */
void set_results(lua_State *L, int n) {
  // Room for two values, so n must not be larger; lua_nextvar and lua_next both pass 2.
  TValue tmp[2];
  for (int i = 0; i < n; i++) tmp[i] = L->top[i - n];
  L->top -= n;
  TValue *base = L->stack + L->Cstack.base;
  memmove(base + n, base, sizeof(TValue) * (size_t)(L->top - base));
  for (int i = 0; i < n; i++) base[i] = tmp[i];
  L->top += n;
  // From here on lua_lua2C(1) names the first new value. With base 5 and n 2 the values lie in
  // slots 5 and 6, their handles are 6 and 7, and base becomes 7. Older lua2C values keep their
  // slots, so handles already taken still work.
  L->Cstack.lua2C = L->Cstack.base;
  L->Cstack.num = n;
  L->Cstack.base += n;
}

/* The slot of a handle. Every live handle names a slot below the top; one
   that does not (its block has ended, or it was never given out) counts as
   no object, so it can never reach a value the collector has freed. */
TValue *value_of(lua_State *L, lua_Object o) {
  // Handles start at 1, so one equal to the number of used slots still names the topmost value.
  if (o == LUA_NOOBJECT || !L || o > (lua_Object)(L->top - L->stack)) return nullptr;
  /* the C block in force is well formed: lua2C values, then the C2lua stack */
  api_check(L->Cstack.lua2C + L->Cstack.num <= L->Cstack.base && L->stack + L->Cstack.base <= L->top);
  return Address(L, o);
}

/* The slot of lua2C value n (lua_lua2C and value_of in one step). */
TValue *lua2C_value(lua_State *L, int n) {
  if (n <= 0 || n > L->Cstack.num) return nullptr;
  return value_of(L, (lua_Object)(L->Cstack.lua2C + n));
}

[[noreturn]] void argerror(lua_State *L, int n, const char *detail) {
  const char *name = "?";
  // The name can only be looked up while a function is running; otherwise, or when no kind is
  // found, the message says `?'.
  if (L->ci > L->base_ci) {
    TValue *f = L->stack + L->ci->func;
    const char *nm;
    const char *kind = luaG_getobjname(L, f, &nm);
    if (*kind) name = nm;
  }
  luaD_errorf(L, "bad argument #%d to function `%.50s' (%s)", n, name, detail);
}

void checkusertag(lua_State *L, int tag) {
  // User tags count downwards from FIRST_USER_TAG, so last_tag is the lowest valid one.
  if (tag > FIRST_USER_TAG || tag < L->last_tag) luaD_errorf(L, "tag %d was not created by `newtag'", tag);
}

}  // namespace

extern "C" {

lua_Object lua_settagmethod(int tag, const char *event) {
  OPEN_STATE(LUA_NOOBJECT);
  checkCparams(L, 1);
  TValue old;
  luaT_settagmethod(L, tag, checkname(L, event, "event"), L->top - 1, &old);
  // The new method is popped only after it has been stored, and the old one then takes the freed
  // slot.
  L->top--;
  return put_value(L, &old);
}

lua_Object lua_gettagmethod(int tag, const char *event) {
  OPEN_STATE(LUA_NOOBJECT);
  luaT_checktag(L, tag);
  int ev = luaT_validevent(L, checkname(L, event, "event"));
  return put_value(L, luaT_gettm(L, tag, ev));
}

int lua_newtag(void) {
  OPEN_STATE(0);
  return luaT_newtag(L);
}

int lua_copytagmethods(int tagto, int tagfrom) {
  OPEN_STATE(0);
  luaT_checktag(L, tagto);
  luaT_checktag(L, tagfrom);
  for (int e = 0; e < EV_N; e++) {
    const TValue v = *luaT_gettm(L, tagfrom, e);
    // Tags are zero or negative, so the sign is flipped to find the row: tag -3 uses row 3 of EV_N
    // entries. The mask only gains bits here, as other tags may still use an event whose method is
    // nil for this one.
    L->tmtable[(size_t)(-tagto) * EV_N + e] = v;
    if (v.tt != TNIL) L->eventmask |= 1u << e;
  }
  return tagto;
}

void lua_settag(int tag) {
  OPEN_STATE();
  checkCparams(L, 1);
  TValue *o = L->top - 1;
  switch (o->tt) {
    // The tag belongs to the table or userdata itself, so the change is seen through every
    // reference to it.
    case TTABLE: checkusertag(L, tag); o->v.h->tag = tag; break;
    case TUDATA: checkusertag(L, tag); o->v.u->tag = tag; break;
    case TNUMBER: luaD_error(L, "cannot change the tag of a number");
    case TSTRING: luaD_error(L, "cannot change the tag of a string");
    case TNIL: luaD_error(L, "cannot change the tag of a nil");
    default: luaD_error(L, "cannot change the tag of a function");
  }
  L->top--;
}

void lua_error(const char *s) {
  lua_State *L = S();
  // Without a state there is nothing to unwind to, so the process ends.
  if (!L) {
    if (s) fprintf(stderr, "lua error: %s\n", s);
    exit(1);
  }
  luaD_error(L, s);
}

int lua_dostring(const char *str) {
  OPEN_STATE(1);
  if (!str) return 1;
  // Byte 27 is the escape character that starts a pre-compiled chunk.
  if (str[0] == 27) {
    // Waiting C2lua values are dropped, as for a chunk that runs. Raising inside luaD_pcall turns
    // the error into a status for the caller.
    L->top = L->stack + L->Cstack.base;
    luaD_pcall(L, [](lua_State *L, void *) { luaD_error(L, "`dostring' cannot run pre-compiled code"); }, nullptr);
    L->Cstack.num = 0;
    return 1;
  }
  return luaD_protectedparse_and_run(L, str, strlen(str), str);
}

int lua_dobuffer(const char *buff, int size, const char *name) {
  OPEN_STATE(1);
  if (!buff || size < 0) return 1;
  std::string source = name ? name : "?";
  if (size > 0 && buff[0] == 27) {
    L->top = L->stack + L->Cstack.base;
    luaD_pcall(L, [](lua_State *L, void *ud) {
      luaD_errorf(L, "cannot run pre-compiled code in %.200s", (const char *)ud);
    }, (void *)source.c_str());
    L->Cstack.num = 0;
    return 1;
  }
  return luaD_protectedparse_and_run(L, buff, (size_t)size, source.c_str());
}

int lua_dofile(const char *filename) {
  OPEN_STATE(1);
  FILE *f = filename ? fopen(filename, "r") : stdin;
  // Status 2 is kept for a file that cannot be opened; the stand-alone interpreter then looks at
  // errno.
  if (!f) return 2;
  std::string data;
  char buf[8192];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  if (f != stdin) fclose(f);
  // The `@' marks the rest of the source as a file name rather than program text.
  std::string source = "@";
  source += filename ? filename : "(stdin)";
  if (!data.empty() && data[0] == 27) {
    L->top = L->stack + L->Cstack.base;
    luaD_pcall(L, [](lua_State *L, void *ud) {
      luaD_errorf(L, "cannot run pre-compiled code in %.200s", (const char *)ud);
    }, (void *)source.c_str());
    L->Cstack.num = 0;
    return 1;
  }
  return luaD_protectedparse_and_run(L, data.data(), data.size(), source.c_str());
}

int lua_callfunction(lua_Object function) {
  OPEN_STATE(1);
  // A handle that names no slot fails with status 1 and raises nothing.
  if (!value_of(L, function)) return 1;
  TValue f = *Address(L, function);
  TValue *base = L->stack + L->Cstack.base;
  // The function needs one more slot below its arguments. If the stack is full, the arguments are
  // dropped first, and the error is raised under protection so that the caller still gets a
  // status.
  if (L->top >= L->stack_last) {
    L->top = base;
    L->Cstack.num = 0;
    luaD_pcall(L, [](lua_State *L, void *) { luaD_error(L, "Lua2C - C2Lua overflow"); }, nullptr);
    return 1;
  }
  memmove(base + 1, base, sizeof(TValue) * (size_t)(L->top - base));
  *base = f;
  L->top++;
  // The results replace the function and its arguments, starting at this slot. It is kept as an
  // index so that it can be used after the call.
  int first = L->Cstack.base;
  int status = luaD_pcall(L, [](lua_State *L, void *) {
    luaD_call(L, L->stack + L->Cstack.base, MULT_RET);
  }, nullptr);
  // After a failure the top returns to first, which makes the count below 0: no results.
  if (status) L->top = L->stack + first;
  L->Cstack.lua2C = first;
  L->Cstack.num = (int)(L->top - L->stack) - first;
  L->Cstack.base = (int)(L->top - L->stack);
  return status;
}

void lua_beginblock(void) {
  OPEN_STATE();
  L->Cblocks.push_back(L->Cstack);
}

void lua_endblock(void) {
  lua_State *L = S();
  if (!L || L->Cblocks.empty()) return;
  // Brings back the lua2C values and the base of the enclosing block. The top is set to that base,
  // so values still waiting on the C2lua stack are lost, including those pushed before
  // lua_beginblock.
  L->Cstack = L->Cblocks.back();
  L->Cblocks.pop_back();
  L->top = L->stack + L->Cstack.base;
}

lua_Object lua_lua2C(int number) {
  OPEN_STATE(LUA_NOOBJECT);
  if (number <= 0 || number > L->Cstack.num) return LUA_NOOBJECT;
  return (lua_Object)(L->Cstack.lua2C + number);
}

int lua_isnil(lua_Object o) {
  TValue *v = value_of(S(), o);
  return v && v->tt == TNIL;
}
int lua_istable(lua_Object o) {
  TValue *v = value_of(S(), o);
  return v && v->tt == TTABLE;
}
int lua_isuserdata(lua_Object o) {
  TValue *v = value_of(S(), o);
  return v && v->tt == TUDATA;
}
int lua_iscfunction(lua_Object o) {
  TValue *v = value_of(S(), o);
  return v && v->tt == TCCL;
}
int lua_isfunction(lua_Object o) {
  TValue *v = value_of(S(), o);
  return v && (v->tt == TCCL || v->tt == TLCL);
}
int lua_isnumber(lua_Object o) {
  TValue *v = value_of(S(), o);
  // luaV_tonumber converts in the slot, which lua_getnumber relies on, so asking about a numeric
  // string also turns it into a number for later readers of this handle.
  return v && luaV_tonumber(v);
}
int lua_isstring(lua_Object o) {
  TValue *v = value_of(S(), o);
  return v && (v->tt == TSTRING || v->tt == TNUMBER);
}

double lua_getnumber(lua_Object o) {
  TValue *v = value_of(S(), o);
  if (!v || !luaV_tonumber(v)) return 0;
  return v->v.n;
}

/* The string of the value in slot v, a number converted in place; NULL for
   anything else. A conversion makes a new string, as lua_pushstring does,
   and is followed by the same collection check: a loop of library calls on
   numbers (strlen(i)) would otherwise keep every string it made until
   something else collects. The slot is in the caller's block, below L->top,
   as is everything else the caller holds, so none of it goes. */
namespace {
TString *stringinslot(lua_State *L, TValue *v) {
  if (!v) return nullptr;
  if (v->tt == TSTRING) return v->v.s;
  if (!luaV_tostring(L, v)) return nullptr;
  TString *s = v->v.s;
  luaC_checkGC(L);
  return s;
}
}  // namespace

char *lua_getstring(lua_Object o) {
  lua_State *L = S();
  TString *s = stringinslot(L, value_of(L, o));
  return s ? s->data : nullptr;
}

long lua_strlen(lua_Object o) {
  lua_State *L = S();
  TString *s = stringinslot(L, value_of(L, o));
  return s ? (long)s->len : 0;
}

lua_CFunction lua_getcfunction(lua_Object o) {
  TValue *v = value_of(S(), o);
  return v && v->tt == TCCL ? v->v.ccl->f : nullptr;
}

void *lua_getuserdata(lua_Object o) {
  TValue *v = value_of(S(), o);
  return v && v->tt == TUDATA ? v->v.u->p : nullptr;
}

void lua_pushnil(void) {
  OPEN_STATE();
  TValue v;
  setnil(&v);
  api_push(L, &v);
}

void lua_pushnumber(double n) {
  OPEN_STATE();
  TValue v;
  setnum(&v, n);
  api_push(L, &v);
}

void lua_pushlstring(const char *s, long len) {
  OPEN_STATE();
  if (!s) {
    lua_pushnil();
    return;
  }
  // Room is checked before the string is made. The string then gets its slot before the collection
  // check, because the collector would free a string that nothing refers to.
  if (L->top >= L->stack_last) luaD_error(L, "Lua2C - C2Lua overflow");
  TString *ts = luaS_newlstr(L, s, len < 0 ? 0 : (size_t)len);
  setgc(L->top, &ts->gch, TSTRING);
  L->top++;
  luaC_checkGC(L);
}

void lua_pushstring(const char *s) {
  if (!s) lua_pushnil();
  else lua_pushlstring(s, (long)strlen(s));
}

void lua_pushcclosure(lua_CFunction fn, int n) {
  OPEN_STATE();
  if (n < 0) n = 0;
  checkCparams(L, n);
  CClosure *c;
  if (n == 0) {
    // A function without upvalues has one closure per state, found by its address, so pushing it
    // again gives the same object.
    auto it = L->cfuncs.find((void *)fn);
    if (it != L->cfuncs.end()) c = it->second;
    else {
      c = luaF_newCclosure(L, fn, 0);
      L->cfuncs[(void *)fn] = c;
    }
  } else {
    c = luaF_newCclosure(L, fn, n);
    // The upvalues are copied in the order they were pushed, and the closure then takes the place
    // of the first.
    for (int i = 0; i < n; i++) c->up[i] = L->top[i - n];
    L->top -= n;
  }
  setgc(L->top, &c->gch, TCCL);
  L->top++;
  luaC_checkGC(L);
}

void lua_pushusertag(void *u, int tag) {
  OPEN_STATE();
  // LUA_ANYTAG and 0 are not user tags and skip the range check.
  if (tag != LUA_ANYTAG && tag != 0) checkusertag(L, tag);
  if (L->top >= L->stack_last) luaD_error(L, "Lua2C - C2Lua overflow");
  Udata *ud = luaF_getudata(L, u, tag);
  setgc(L->top, &ud->gch, TUDATA);
  L->top++;
  luaC_checkGC(L);
}

void lua_pushobject(lua_Object o) {
  OPEN_STATE();
  if (!value_of(L, o)) luaD_error(L, "API error - attempt to push a NOOBJECT");
  TValue v = *Address(L, o);
  api_push(L, &v);
}

lua_Object lua_pop(void) {
  OPEN_STATE(LUA_NOOBJECT);
  checkCparams(L, 1);
  return put_top(L);
}

lua_Object lua_getglobal(const char *name) {
  OPEN_STATE(LUA_NOOBJECT);
  TString *ts = luaS_new(L, checkname(L, name, "global"));
  TValue res;
  luaV_getglobal(L, ts, &res);
  return put_value(L, &res);
}

lua_Object lua_rawgetglobal(const char *name) {
  OPEN_STATE(LUA_NOOBJECT);
  TString *ts = luaS_new(L, checkname(L, name, "global"));
  // Reads the value from the name's string directly, so no tag method runs.
  return put_value(L, &ts->gval);
}

void lua_setglobal(const char *name) {
  OPEN_STATE();
  checkCparams(L, 1);
  TString *ts = luaS_new(L, checkname(L, name, "global"));
  luaV_setglobal(L, ts, L->top - 1);
  L->top--;
}

void lua_rawsetglobal(const char *name) {
  OPEN_STATE();
  checkCparams(L, 1);
  TString *ts = luaS_new(L, checkname(L, name, "global"));
  luaS_setglobal(L, ts, L->top - 1);
  L->top--;
}

void lua_settable(void) {
  OPEN_STATE();
  checkCparams(L, 3);
  // Table, key and value stay on the stack during the call, which may run a tag method, and are
  // popped only afterwards.
  luaV_settable(L, L->top - 3, L->top - 2, L->top - 1);
  L->top -= 3;
}

void lua_rawsettable(void) {
  OPEN_STATE();
  checkCparams(L, 3);
  luaV_rawsettable(L, L->top - 3, L->top - 2, L->top - 1);
  L->top -= 3;
}

lua_Object lua_gettable(void) {
  OPEN_STATE(LUA_NOOBJECT);
  checkCparams(L, 2);
  TValue res;
  luaV_gettable(L, L->top - 2, L->top - 1, &res);
  // The result waits in a local while the operands are popped, so put_value has a free slot for
  // it.
  L->top -= 2;
  return put_value(L, &res);
}

lua_Object lua_rawgettable(void) {
  OPEN_STATE(LUA_NOOBJECT);
  checkCparams(L, 2);
  TValue res;
  luaV_rawgettable(L, L->top - 2, L->top - 1, &res);
  L->top -= 2;
  return put_value(L, &res);
}

int lua_tag(lua_Object o) {
  TValue *v = value_of(S(), o);
  return v ? luaT_tag(v) : TAG_NIL;
}

/* Walks the list of global names, which only grows at its end while a
   traversal runs (new strings do not move anything), so every global is
   visited once. The name returned last stays alive until the next call, even
   if the caller sets that global to nil in between. */
char *lua_nextvar(const char *varname) {
  OPEN_STATE(nullptr);
  size_t i = 0;
  if (varname) {
    TString *ts = luaS_new(L, varname);
    // A name whose global is nil cannot serve as a starting point, so the traversal raises instead
    // of starting over.
    if (ts->gval.tt == TNIL) argerror(L, 1, "variable name expected");
    i = ts->isglobal;   /* its position + 1: the next one */
  }
  while (i < L->globals.size() && L->globals[i]->gval.tt == TNIL) i++;
  if (i >= L->globals.size()) {
    L->lastnextvar = nullptr;
    return nullptr;
  }
  TString *p = L->globals[i];
  L->lastnextvar = p;
  TValue name;
  setgc(&name, &p->gch, TSTRING);
  api_push(L, &name);
  api_push(L, &p->gval);
  // Name and value also become lua2C values 1 and 2, in addition to the returned name.
  set_results(L, 2);
  return p->data;
}

int lua_next(lua_Object o, int i) {
  OPEN_STATE(0);
  TValue *t = value_of(L, o);
  if (!t || t->tt != TTABLE) argerror(L, 1, "table expected");
  if (i < 0) i = 0;
  // i is the first slot to look at. If the entry found is in slot 4, the call returns 5, which the
  // caller passes back to continue; 0 both starts a traversal and reports its end.
  int slot = luaH_next(t->v.h, i);
  if (slot < 0) return 0;
  TValue key = luaH_slotkey(t->v.h, (uint32_t)slot);
  api_push(L, &key);
  api_push(L, luaH_slotval(t->v.h, (uint32_t)slot));
  set_results(L, 2);
  return slot + 1;
}

int lua_ref(int lock) {
  OPEN_STATE(-1);
  checkCparams(L, 1);
  TValue v = *--L->top;
  // nil gets no entry: -1 stands for it, and lua_getref(-1) gives nil back.
  if (v.tt == TNIL) return -1;
  size_t r = 0;
  while (r < L->refs.size() && L->refs[r].status != 0) r++;
  if (r == L->refs.size()) L->refs.push_back({});
  L->refs[r].v = v;
  // Status 0 marks a free entry, which the search above reuses before the list grows; 1 is a
  // locked reference and 2 an unlocked one.
  L->refs[r].status = lock ? 1 : 2;
  return (int)r;
}

lua_Object lua_getref(int ref) {
  OPEN_STATE(LUA_NOOBJECT);
  if (ref == -1) {
    TValue v;
    setnil(&v);
    return put_value(L, &v);
  }
  if (ref < 0 || (size_t)ref >= L->refs.size()) return LUA_NOOBJECT;
  Ref &r = L->refs[(size_t)ref];
  if (r.status != 1 && r.status != 2) return LUA_NOOBJECT;
  TValue v = r.v;
  return put_value(L, &v);
}

void lua_unref(int ref) {
  OPEN_STATE();
  if (ref < 0 || (size_t)ref >= L->refs.size()) return;
  L->refs[(size_t)ref].status = 0;
  // Clearing the value keeps the free entry from holding on to an object.
  setnil(&L->refs[(size_t)ref].v);
}

lua_Object lua_createtable(void) {
  OPEN_STATE(LUA_NOOBJECT);
  if (L->top >= L->stack_last) luaD_error(L, "Lua2C - C2Lua overflow");
  Table *t = luaH_new(L, 0);
  setgc(L->top, &t->gch, TTABLE);
  L->top++;
  // The table gets its permanent slot before the collection check, so the returned handle names a
  // live object.
  lua_Object o = put_top(L);
  luaC_checkGC(L);
  return o;
}

long lua_collectgarbage(long limit) {
  OPEN_STATE(0);
  return luaC_collect(L, limit);
}

lua_Object lua_seterrormethod(void) {
  OPEN_STATE(LUA_NOOBJECT);
  checkCparams(L, 1);
  // The old method is saved before the assignment overwrites it.
  TValue old = L->errormessage_name->gval;
  luaS_setglobal(L, L->errormessage_name, --L->top);
  return put_value(L, &old);
}

const void *luaI_objaddress(lua_Object o) {
  TValue *v = value_of(S(), o);
  if (!v) return nullptr;
  switch (v->tt) {
    case TTABLE: case TLCL: case TCCL: return v->v.gc;
    // For userdata this is the pointer the C code supplied, not the address of the object that
    // wraps it.
    case TUDATA: return v->v.u->p;
    default: return nullptr;
  }
}

}  // extern "C"

extern "C" const char *luaI_argstring(int n, long *len) {
  lua_State *L = luaA_openstate("lua_lua2C");
  if (!L) return nullptr;
  TString *s = stringinslot(L, lua2C_value(L, n));
  if (!s) return nullptr;
  if (len) *len = (long)s->len;
  return s->data;
}

extern "C" int luaI_argnumber(int n, double *d) {
  lua_State *L = luaA_openstate("lua_lua2C");
  if (!L) return LUAI_ARG_ABSENT;
  TValue *v = lua2C_value(L, n);
  if (!v) return LUAI_ARG_ABSENT;
  // A numeric string is converted in its slot, so the number can be read from there afterwards.
  if (v->tt != TNUMBER && !luaV_tonumber(v)) return LUAI_ARG_WRONG;
  *d = v->v.n;
  return LUAI_ARG_NUMBER;
}

extern "C" int luaI_nextcursor(lua_Object t, lua_Object k) {
  lua_State *L = S();
  TValue *tv = value_of(L, t);
  TValue *kv = value_of(L, k);
  if (!tv || tv->tt != TTABLE) return -1;
  // Turns a key into a cursor for lua_next: no key or nil gives 0, the start, and a key in slot 4
  // gives 5. -1 reports a key that is not in the table, or a t that is no table.
  if (!kv || kv->tt == TNIL) return 0;
  int slot = luaH_findslot(tv->v.h, kv);
  return slot < 0 ? -1 : slot + 1;
}

extern "C" int luaI_lessthan(lua_Object a, lua_Object b) {
  lua_State *L = S();
  TValue x, y;
  setnil(&x);
  setnil(&y);
  // LUA_NOOBJECT compares as nil; any other handle must be live, as the slot is read without a
  // check.
  if (a != LUA_NOOBJECT) x = *value_of(L, a);
  if (b != LUA_NOOBJECT) y = *value_of(L, b);
  return luaV_compare(L, &x, &y, EV_LT) ? 1 : 0;
}

extern "C" void luaI_pushlist(lua_Object t, int n) {
  lua_State *L = S();
  TValue *tv = value_of(L, t);
  if (!tv || tv->tt != TTABLE) luaD_error(L, "indexed expression not a table");
  if (n <= 0) return;
  // Checking all n at once lets the loop push without a test for each value. The values become
  // C2lua arguments in list order, with nil for missing elements.
  if (n > L->stack_last - L->top) luaD_error(L, "Lua2C - C2Lua overflow");
  Table *h = tv->v.h;
  for (int i = 1; i <= n; i++) *L->top++ = *luaH_getnum(h, i);
}

extern "C" int luaI_rawmove(lua_Object t, double to, double from) {
  lua_State *L = S();
  TValue *tv = value_of(L, t);
  if (!tv || tv->tt != TTABLE) luaD_error(L, "indexed expression not a table");
  // The value is copied before luaH_set, which may add a key to the same table.
  TValue v = *luaH_getnum(tv->v.h, from);
  TValue key;
  setnum(&key, to);
  *luaH_set(L, tv->v.h, &key) = v;
  // Tells the caller whether the element moved was nil, which spares it a second lookup.
  return v.tt == TNIL ? 1 : 0;
}

namespace {

Table *tablearg(lua_State *L, lua_Object t) {
  TValue *tv = value_of(L, t);
  if (!tv || tv->tt != TTABLE) luaD_error(L, "indexed expression not a table");
  return tv->v.h;
}

/* Pushes the string "n" (fixed: the state keeps it) as lua_pushstring("n")
   does, with the collection check that follows every new string of the API,
   so that the list functions collect at the same moments as they did
   through the API. */
TString *push_size_name(lua_State *L) {
  if (L->top >= L->stack_last) luaD_error(L, "Lua2C - C2Lua overflow");
  TString *s = L->n_name;
  setgc(L->top, &s->gch, TSTRING);
  L->top++;
  luaC_checkGC(L);
  return s;
}

}  // namespace

extern "C" double luaI_getn(lua_Object t) {
  lua_State *L = S();
  Table *h = tablearg(L, t);
  const TValue *n = luaH_getstr(h, push_size_name(L));
  // The name was pushed only for the collection check that comes with it, so it is dropped again
  // at once.
  L->top--;
  if (n->tt == TNUMBER) return n->v.n;
  // Without a numeric `n' field the size is the largest numeric key.
  return luaH_maxnumkey(h);
}

extern "C" void luaI_setn(lua_Object t, double n) {
  lua_State *L = S();
  Table *h = tablearg(L, t);
  // The name stays on the stack as the key until the value has been stored.
  push_size_name(L);
  TValue v;
  setnum(&v, n);
  *luaH_set(L, h, L->top - 1) = v;
  L->top--;
}

extern "C" void luaI_rawsetnum(lua_Object t, double key, lua_Object v) {
  lua_State *L = S();
  Table *h = tablearg(L, t);
  TValue k;
  setnum(&k, key);
  TValue val;
  setnil(&val);
  // A handle that names no slot stores nil, which clears the element.
  if (TValue *p = value_of(L, v)) val = *p;
  *luaH_set(L, h, &k) = val;
}

extern "C" void luaI_sort(lua_Object t, int n, lua_Object comp) {
  lua_State *L = S();
  TValue *tv = value_of(L, t);
  if (!tv || tv->tt != TTABLE) luaD_error(L, "indexed expression not a table");
  TValue f;
  setnil(&f);
  // Without a comparison function f stays nil, and luaH_sortlist is handed that nil.
  if (TValue *c = value_of(L, comp)) f = *c;
  luaH_sortlist(L, tv->v.h, n, &f);
}
