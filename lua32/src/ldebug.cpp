/* The debug interface: activation records, local variables, hooks, chunk ids. */
#include <climits>
#include <cstdio>
#include <string>
#include "lapi.h"
#include "ldebug.h"
#include "ldo.h"
#include "lopcodes.h"
#include "ltm.h"

using namespace lua32;

namespace lua32 {

void luaG_chunkid(char *out, const char *source, int width) {
  std::string r;
  if (source[0] == '@') {
    r = "file `";
    r.append(source + 1, strnlen(source + 1, (size_t)width));
    r += "'";
  } else if (source[0] == '(') {
    r = "(C code)";
  } else {
    size_t len = strlen(source);
    const char *nl = strchr(source, '\n');
    r = "string `";
    if (nl && nl - source < width) {
      r.append(source, (size_t)(nl - source));
      r += "...'";
    } else if (len >= (size_t)width) {
      r.append(source, (size_t)width);
      r += "...'";
    } else if (len == (size_t)width - 1) {
      r += source;
      r += "'...'";
    } else {
      r += source;
      r += "'";
    }
  }
  memcpy(out, r.c_str(), r.size() + 1);
}

/* The line of the last mark passed by a Lua activation: kept by the marks
   themselves while they run, else found from the position in the fast code. */
int luaG_currentline(const CallInfo *ci) {
  if (!ci->cl) return -1;
  const Proto *p = ci->cl->p;
  if (p->fastcode == p->code || (ci->pc >= p->code && ci->pc <= p->code + p->sizecode)) return ci->line;
  int idx = (int)(ci->pc - p->fastcode) - 1;
  return idx < 0 ? -1 : p->fastline[idx];
}

/* The invariant that lets luaG_currentline and the switch between the code
   versions trust the maps: position f of the fast code holds the instruction
   at marked position j with its jump retargeted, tofast[j] == f, tomarked[f]
   is the first of the marks just before j (j when there are none), and
   fastline[f] is the line the marked code has recorded when it reaches j.
   A mark is OP_SETLINE or a mark fused with the instruction after it. */
bool luaG_codemapsagree(const Proto *p) {
  if (p->fastcode == p->code) return p->sizefast == p->sizecode;
  auto ismark = [](uint32_t ins) { return GETOP(ins) == OP_SETLINE || GETOP(ins) >= MARK_BEFORE; };
  int f = 0, line = -1, group = 0;
  for (int j = 0; j < p->sizecode; j++) {
    uint32_t ins = p->code[j];
    if (p->tofast[j] != f) return false;
    if (ismark(ins)) {
      if (j == 0 || !ismark(p->code[j - 1])) group = j;
      line = (int)GETA(ins);
      continue;
    }
    if (f >= p->sizefast || GETOP(p->fastcode[f]) != GETOP(ins)) return false;
    if (p->tomarked[f] != (j > 0 && ismark(p->code[j - 1]) ? group : j)) return false;
    if (p->fastline[f] != line) return false;
    f++;
  }
  return f == p->sizefast && p->tofast[p->sizecode] == f && p->tomarked[f] == p->sizecode;
}

const char *luaG_getobjname(lua_State *L, const TValue *o, const char **name) {
  for (TString *s : L->globals)
    if (s->gval.tt != TNIL && luaO_equal(&s->gval, o)) {
      *name = s->data;
      return "global";
    }
  for (size_t i = 0; i < L->tmtable.size(); i++)
    if (L->tmtable[i].tt != TNIL && luaO_equal(&L->tmtable[i], o)) {
      *name = luaT_eventname[i % EV_N];
      return "tag-method";
    }
  *name = nullptr;
  return "";
}

}  // namespace lua32

namespace {

CallInfo *activation(lua_State *L, lua_Function f) {
  if (f == LUA_NOOBJECT) return nullptr;
  return luaD_ci_of_func(L, (int)f - 1);
}

/* Name of local n of a Lua activation at its current line, or NULL. */
const char *localname(CallInfo *ci, int n) {
  Proto *p = ci->cl->p;
  if (!p->locvars || n < 1) return nullptr;
  int line = luaG_currentline(ci);
  int count = 0;
  const char *name = nullptr;
  for (int i = 0; i < p->sizelocvars; i++) {
    const LocVar &lv = p->locvars[i];
    if (lv.line != INT_MIN && lv.line >= line) break;
    if (lv.name) {
      if (++count == n) name = lv.name->data;
    } else if (--count < n) name = nullptr;
  }
  return name;
}

/* The value a handle names, or NULL when it names no live slot. */
TValue *handle_value(lua_State *L, lua_Object o) {
  if (o == LUA_NOOBJECT || o > (lua_Object)(L->top - L->stack)) return nullptr;
  return L->stack + (o - 1);
}

/* Callers may pass NULL for a result they do not want. */
template <typename T>
void store(T *out, T value) {
  if (out) *out = value;
}

lua_Object pushhandle(lua_State *L, const TValue *v) {
  if (L->top >= L->stack_last) luaD_error(L, "Lua2C - C2Lua overflow");
  *L->top = *v;
  L->top++;
  TValue t = L->top[-1];
  TValue *base = L->stack + L->Cstack.base;
  memmove(base + 1, base, sizeof(TValue) * (size_t)(L->top - 1 - base));
  *base = t;
  L->Cstack.base++;
  return (lua_Object)L->Cstack.base;
}

}  // namespace

extern "C" {

lua_Function lua_stackedfunction(int level) {
  OPEN_STATE(LUA_NOOBJECT);
  // Compare before stepping back, so a level past the bottom never forms a
  // pointer in front of the call-info array.
  if (level < 0 || level >= L->ci - L->base_ci) return LUA_NOOBJECT;
  CallInfo *ci = L->ci - level;
  return (lua_Function)(ci->func + 1);
}

int lua_currentline(lua_Function func) {
  OPEN_STATE(-1);
  CallInfo *ci = activation(L, func);
  if (!ci || !ci->cl) return -1;
  return luaG_currentline(ci);
}

void lua_funcinfo(lua_Object func, char **source, int *linedefined) {
  OPEN_STATE();
  TValue *v = handle_value(L, func);
  if (v && v->tt == TLCL) {
    store(source, v->v.lcl->p->source->data);
    store(linedefined, v->v.lcl->p->linedefined);
  } else if (v && v->tt == TCCL) {
    store(source, (char *)"(C)");
    store(linedefined, -1);
  } else luaD_error(L, "API error - `funcinfo' called with a non-function value");
}

char *lua_getobjname(lua_Object o, char **name) {
  store(name, (char *)nullptr);
  OPEN_STATE((char *)"");
  TValue *v = handle_value(L, o);
  if (!v) return (char *)"";
  const char *n;
  const char *kind = luaG_getobjname(L, v, &n);
  store(name, (char *)n);
  return (char *)kind;
}

lua_Object lua_getlocal(lua_Function func, int local_number, char **name) {
  OPEN_STATE(LUA_NOOBJECT);
  CallInfo *ci = activation(L, func);
  if (!ci) {
    store(name, (char *)nullptr);
    return LUA_NOOBJECT;
  }
  if (!ci->cl) return LUA_NOOBJECT;
  const char *n = localname(ci, local_number);
  if (!n) {
    store(name, (char *)nullptr);
    return LUA_NOOBJECT;
  }
  store(name, (char *)n);
  return pushhandle(L, &L->stack[ci->base + local_number - 1]);
}

int lua_setlocal(lua_Function func, int local_number) {
  OPEN_STATE(0);
  if (L->top - (L->stack + L->Cstack.base) < 1)
    luaD_error(L, "API error - wrong number of arguments in C2lua stack");
  TValue v = *--L->top;
  CallInfo *ci = activation(L, func);
  if (!ci || !ci->cl) return 0;
  if (!localname(ci, local_number)) return 0;
  L->stack[ci->base + local_number - 1] = v;
  return 1;
}

int lua_nups(lua_Function func) {
  OPEN_STATE(0);
  TValue *v = handle_value(L, func);
  if (!v) return 0;
  if (v->tt == TLCL) return v->v.lcl->nup;
  if (v->tt == TCCL) return v->v.ccl->nup;
  return 0;
}

lua_LHFunction lua_setlinehook(lua_LHFunction func) {
  OPEN_STATE(nullptr);
  lua_LHFunction old = L->linehook;
  L->linehook = func;
  return old;
}

lua_CHFunction lua_setcallhook(lua_CHFunction func) {
  OPEN_STATE(nullptr);
  lua_CHFunction old = L->callhook;
  L->callhook = func;
  return old;
}

lua_ErrorHookFunction lua_seterrorhook(lua_ErrorHookFunction func) {
  lua_State *L = lua_state;
  lua_ErrorHookFunction old = L->errorhook;
  L->errorhook = func;
  return old;
}

int lua_setdebug(int debug) {
  OPEN_STATE(0);
  int old = L->debug;
  L->debug = debug;
  return old;
}

}  // extern "C"
