/* The debug interface: activation records, local variables, hooks, chunk ids. */
#include <climits>
#include <string>
#include "ldebug.h"
#include "ldo.h"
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
  lua_State *L = lua_state;
  // Compare before stepping back, so a level past the bottom never forms a
  // pointer in front of the call-info array.
  if (level < 0 || level >= L->ci - L->base_ci) return LUA_NOOBJECT;
  CallInfo *ci = L->ci - level;
  return (lua_Function)(ci->func + 1);
}

int lua_currentline(lua_Function func) {
  CallInfo *ci = activation(lua_state, func);
  if (!ci || !ci->cl) return -1;
  return luaG_currentline(ci);
}

void lua_funcinfo(lua_Object func, char **source, int *linedefined) {
  lua_State *L = lua_state;
  TValue *v = func == LUA_NOOBJECT || func > (lua_Object)STACK_SIZE ? nullptr : L->stack + (func - 1);
  if (v && v->tt == TLCL) {
    *source = v->v.lcl->p->source->data;
    *linedefined = v->v.lcl->p->linedefined;
  } else if (v && v->tt == TCCL) {
    *source = (char *)"(C)";
    *linedefined = -1;
  } else luaD_error(L, "API error - `funcinfo' called with a non-function value");
}

char *lua_getobjname(lua_Object o, char **name) {
  lua_State *L = lua_state;
  if (o == LUA_NOOBJECT || o > (lua_Object)STACK_SIZE) {
    *name = nullptr;
    return (char *)"";
  }
  const char *n;
  const char *kind = luaG_getobjname(L, L->stack + (o - 1), &n);
  *name = (char *)n;
  return (char *)kind;
}

lua_Object lua_getlocal(lua_Function func, int local_number, char **name) {
  lua_State *L = lua_state;
  CallInfo *ci = activation(L, func);
  if (!ci) {
    *name = nullptr;
    return LUA_NOOBJECT;
  }
  if (!ci->cl) return LUA_NOOBJECT;
  const char *n = localname(ci, local_number);
  if (!n) {
    *name = nullptr;
    return LUA_NOOBJECT;
  }
  *name = (char *)n;
  return pushhandle(L, &L->stack[ci->base + local_number - 1]);
}

int lua_setlocal(lua_Function func, int local_number) {
  lua_State *L = lua_state;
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
  lua_State *L = lua_state;
  if (func == LUA_NOOBJECT || func > (lua_Object)STACK_SIZE) return 0;
  TValue *v = L->stack + (func - 1);
  if (v->tt == TLCL) return v->v.lcl->nup;
  if (v->tt == TCCL) return v->v.ccl->nup;
  return 0;
}

lua_LineHookFunction lua_setlinehook(lua_LineHookFunction func) {
  lua_State *L = lua_state;
  lua_LineHookFunction old = L->linehook;
  L->linehook = func;
  return old;
}

lua_CHFunction lua_setcallhook(lua_CHFunction func) {
  lua_State *L = lua_state;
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
  lua_State *L = lua_state;
  int old = L->debug;
  L->debug = debug;
  return old;
}

}  // extern "C"
