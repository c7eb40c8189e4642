/* Function objects (prototypes and closures) and userdata. */
#include "lfunc.h"
#include "lgc.h"
#include "lmem.h"

namespace lua32 {

LClosure *luaF_newLclosure(lua_State *L, Proto *p, int nup) {
  LClosure *c = (LClosure *)luaM_alloc(L, sizeof(LClosure) + sizeof(TValue) * (nup > 0 ? nup - 1 : 0));
  c->p = p;
  c->nup = nup;
  for (int i = 0; i < nup; i++) setnil(&c->up[i]);
  luaC_link(L, &c->gch, TLCL, 1);
  return c;
}

CClosure *luaF_newCclosure(lua_State *L, lua_CFunction f, int nup) {
  CClosure *c = (CClosure *)luaM_alloc(L, sizeof(CClosure) + sizeof(TValue) * (nup > 0 ? nup - 1 : 0));
  c->f = f;
  c->nup = nup;
  for (int i = 0; i < nup; i++) setnil(&c->up[i]);
  if (nup == 0) {
    /* one per C function, kept for the life of the state: the collector
       need not visit the library's functions at every cycle */
    c->gch.tt = TCCL;
    c->gch.marked = 0;
    c->gch.fixed = 1;
    c->gch.next = L->fixedgc;
    L->fixedgc = &c->gch;
    L->nblocks += 1;
    return c;
  }
  luaC_link(L, &c->gch, TCCL, 1);
  return c;
}

Proto *luaF_newproto(lua_State *L) {
  Proto *p = (Proto *)luaM_alloc(L, sizeof(Proto));
  memset((char *)p + sizeof(GCObject), 0, sizeof(Proto) - sizeof(GCObject));
  p->blocks = 1;
  luaC_link(L, &p->gch, TPROTO, 1);
  return p;
}

Udata *luaF_getudata(lua_State *L, void *ptr, int tag) {
  auto it = L->udata.find(ptr);
  Udata *head = it == L->udata.end() ? nullptr : it->second;
  for (Udata *u = head; u; u = u->chain)
    if (tag == LUA_ANYTAG || u->tag == tag) return u;
  Udata *u = (Udata *)luaM_alloc(L, sizeof(Udata));
  u->p = ptr;
  u->tag = tag == LUA_ANYTAG ? 0 : tag;
  u->chain = head;
  L->udata[ptr] = u;
  luaC_link(L, &u->gch, TUDATA, 1);
  return u;
}

}  // namespace lua32
