/* The mark-and-sweep collector with its gc events. */
#include <algorithm>
#include <climits>
#include <new>
#include "ldo.h"
#include "lgc.h"
#include "lmem.h"
#include "lstring.h"
#include "ltable.h"
#include "ltm.h"

namespace lua32 {

void luaC_link(lua_State *L, GCObject *o, int tt, long blocks) {
  o->tt = (uint8_t)tt;
  o->marked = 0;
  o->fixed = 0;
  o->finalized = 0;
  o->next = L->rootgc;
  L->rootgc = o;
  L->nblocks += blocks;
}

namespace {

inline void markobj(lua_State *L, GCObject *o) {
  if (!o->marked && !o->fixed) {
    o->marked = 1;
    if (o->tt != TSTRING) L->gray.push_back(o);
  }
}

inline void markvalue(lua_State *L, const TValue *v) {
  if (v->tt >= TSTRING) markobj(L, v->v.gc);
}

void propagate(lua_State *L) {
  while (!L->gray.empty()) {
    GCObject *o = L->gray.back();
    L->gray.pop_back();
    switch (o->tt) {
      case TTABLE: {
        luaH_foreachlive((Table *)o, [L](const TValue &key, const TValue &val) {
          markvalue(L, &key);
          markvalue(L, &val);
        });
        break;
      }
      case TLCL: {
        LClosure *c = (LClosure *)o;
        markobj(L, &c->p->gch);
        for (int i = 0; i < c->nup; i++) markvalue(L, &c->up[i]);
        break;
      }
      case TCCL: {
        CClosure *c = (CClosure *)o;
        for (int i = 0; i < c->nup; i++) markvalue(L, &c->up[i]);
        break;
      }
      case TPROTO: {
        Proto *p = (Proto *)o;
        if (p->source) markobj(L, &p->source->gch);
        for (int i = 0; i < p->sizek; i++) markvalue(L, &p->k[i]);
        for (int i = 0; i < p->sizep; i++) markobj(L, &p->p[i]->gch);
        for (int i = 0; i < p->sizelocvars; i++)
          if (p->locvars[i].name) markobj(L, &p->locvars[i].name->gch);
        if (p->cache) markobj(L, &p->cache->gch);
        break;
      }
      default: break;
    }
  }
}

void markroots(lua_State *L) {
  for (TValue *o = L->stack; o < L->top; o++) markvalue(L, o);
  for (Ref &r : L->refs)
    if (r.status == 1) markvalue(L, &r.v);
  if (L->eventmask)   /* no method was ever set: every entry is nil */
    for (const TValue &v : L->tmtable) markvalue(L, &v);
  for (TString *s : L->globals)
    if (s->gval.tt != TNIL) {
      s->gch.marked = 1;
      if (!s->gvalfixed) markvalue(L, &s->gval);
    }
  if (L->lastnextvar) markobj(L, &L->lastnextvar->gch);
  for (CallInfo *ci = L->base_ci + 1; ci <= L->ci; ci++)
    if (ci->cl) markobj(L, &ci->cl->gch);
  propagate(L);
}

long objblocks(GCObject *o) {
  switch (o->tt) {
    case TTABLE: return luaH_blocks((Table *)o);
    case TPROTO: return ((Proto *)o)->blocks;
    default: return 1;
  }
}

void freeobj(lua_State *L, GCObject *o) {
  switch (o->tt) {
    case TTABLE: luaH_free(L, (Table *)o); break;
    case TPROTO: {
      Proto *p = (Proto *)o;
      if (p->fastcode != p->code) luaM_free(p->fastcode);
      luaM_free(p->code);
      luaM_free(p->tofast);
      luaM_free(p->tomarked);
      luaM_free(p->fastline);
      luaM_free(p->k);
      luaM_free(p->p);
      luaM_free(p->locvars);
      luaM_free(p);
      break;
    }
    case TCCL: {
      CClosure *c = (CClosure *)o;
      if (c->nup == 0) {
        auto it = L->cfuncs.find((void *)c->f);
        if (it != L->cfuncs.end() && it->second == c) L->cfuncs.erase(it);
      }
      luaM_free(c);
      break;
    }
    case TUDATA: {
      Udata *u = (Udata *)o;
      auto it = L->udata.find(u->p);
      if (it != L->udata.end()) {
        Udata **pp = &it->second;
        while (*pp && *pp != u) pp = &(*pp)->chain;
        if (*pp) *pp = u->chain;
        if (!it->second) L->udata.erase(it);
      }
      luaM_free(u);
      break;
    }
    default: luaM_free(o); break;
  }
}

/* Calls the gc method of every object in the list: tables oldest first, then userdata. */
void callgcmethods(lua_State *L, std::vector<GCObject *> &dead) {
  std::reverse(dead.begin(), dead.end());   /* the object list is newest first */
  std::stable_partition(dead.begin(), dead.end(), [](GCObject *o) { return o->tt == TTABLE; });
  for (GCObject *o : dead) {
    TValue obj;
    setgc(&obj, o, o->tt);
    const TValue *tm = luaT_gettmbyobj(L, &obj, EV_GC);
    if (tm->tt == TNIL) continue;
    luaD_checkstack(L, 2);
    *L->top++ = obj;
    luaD_callTM(L, tm, 1, 0);
  }
}

void callnilgc(lua_State *L) {
  const TValue *tm = luaT_gettm(L, TAG_NIL, EV_GC);
  if (tm->tt == TNIL) return;
  luaD_checkstack(L, 2);
  setnil(L->top++);
  luaD_callTM(L, tm, 1, 0);
}

}  // namespace

namespace {
long collect(lua_State *L, long limit);
}

/* A failure inside a cycle (the gray list cannot grow, the string table
   cannot shrink) leaves every object unmarked and the collector ready to run
   again. */
long luaC_collect(lua_State *L, long limit) {
  if (L->gcrunning) return 0;
  try {
    return collect(L, limit);
  } catch (...) {
    for (GCObject *o = L->rootgc; o; o = o->next) o->marked = 0;
    for (TString *s : L->strings) s->gch.marked = 0;
    L->gray.clear();
    L->gcrunning = 0;
    throw;
  }
}

namespace {

bool has_gc_method(lua_State *L, GCObject *o) {
  if (o->tt != TTABLE && o->tt != TUDATA) return false;
  TValue obj;
  setgc(&obj, o, o->tt);
  return luaT_gettmbyobj(L, &obj, EV_GC)->tt != TNIL;
}

/* Frees every object and string left unmarked; unmarks the rest. */
void sweep(lua_State *L) {
  GCObject **p = &L->rootgc;
  while (*p) {
    GCObject *o = *p;
    if (o->marked || o->fixed) {
      o->marked = 0;
      p = &o->next;
    } else {
      *p = o->next;
      if (o->tt == TLCL) {
        LClosure *c = (LClosure *)o;
        if (c->p->cache == c) c->p->cache = nullptr;
      }
      L->nblocks -= objblocks(o);
      freeobj(L, o);
    }
  }
  /* forget names of globals that are gone and whose strings die now; the
     list is rewritten only from the first such name on */
  auto gone = [](const TString *s) { return s->gval.tt == TNIL && !s->gch.marked && !s->gch.fixed; };
  size_t keep = 0, n = L->globals.size();
  while (keep < n && !gone(L->globals[keep])) keep++;
  for (size_t i = keep; i < n; i++) {
    TString *s = L->globals[i];
    if (gone(s)) s->isglobal = 0;
    else {
      L->globals[keep++] = s;
      s->isglobal = (uint32_t)keep;
    }
  }
  L->globals.resize(keep);
  luaS_sweep(L);
}

/* A cycle. The objects found unreachable that have a gc method (and have not
   had it called yet) are kept through this cycle together with everything
   they reach, and their methods run after the sweep: a method can then store
   the object or any of its fields anywhere and reach nothing that was freed.
   An object kept that way is freed silently by the first cycle that finds it
   unreachable again. */
long collect(lua_State *L, long limit) {
  L->gcrunning = 1;
  long before = L->nblocks;
  markroots(L);
  std::vector<GCObject *> dying;
  if (L->eventmask & (1u << EV_GC)) {
    for (GCObject *o = L->rootgc; o; o = o->next)
      if (!o->marked && !o->finalized && has_gc_method(L, o)) dying.push_back(o);
  }
  /* weak references to what was unreachable: the program sees it collected,
     even if a gc method brings it back */
  for (Ref &r : L->refs)
    if (r.status == 2 && r.v.tt >= TSTRING && !r.v.v.gc->marked && !r.v.v.gc->fixed) {
      r.status = 3;
      setnil(&r.v);
    }
  for (GCObject *o : dying) markobj(L, o);
  propagate(L);
  for (GCObject *o : dying) o->finalized = 1;
  sweep(L);
  if (!dying.empty()) {
    struct Args { std::vector<GCObject *> *dying; } a{&dying};
    luaD_pcall(L, [](lua_State *L, void *ud) { callgcmethods(L, *((Args *)ud)->dying); }, &a);
  }
  long freed = before - L->nblocks;
  /* saturated: a huge limit means "no automatic cycle", not an overflow */
  L->GCthreshold = limit == 0 ? 2 * L->nblocks
                 : limit > LONG_MAX - L->nblocks ? LONG_MAX : L->nblocks + limit;
  luaD_pcall(L, [](lua_State *L, void *) { callnilgc(L); }, nullptr);
  L->gcrunning = 0;
  return freed < 0 ? 0 : freed;
}

}  // namespace

/* At close: every remaining table and userdata gets its gc event, then all is freed. */
void luaC_closeall(lua_State *L) {
  L->gcrunning = 1;
  if (L->eventmask & (1u << EV_GC)) {
    std::vector<GCObject *> all;   /* each object is reported once: not again at close */
    for (GCObject *o = L->rootgc; o; o = o->next)
      if ((o->tt == TTABLE || o->tt == TUDATA) && !o->finalized) all.push_back(o);
    luaD_pcall(L, [](lua_State *L, void *ud) { callgcmethods(L, *(std::vector<GCObject *> *)ud); }, &all);
    luaD_pcall(L, [](lua_State *L, void *) { callnilgc(L); }, nullptr);
  }
  for (GCObject *list : {L->rootgc, L->fixedgc}) {
    GCObject *o = list;
    while (o) {
      GCObject *next = o->next;
      freeobj(L, o);
      o = next;
    }
  }
  L->rootgc = nullptr;
  L->fixedgc = nullptr;
  luaS_freeall(L);
}

}  // namespace lua32
