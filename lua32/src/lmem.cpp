/* The allocator: a failed allocation collects once and tries again. */
#include <cstdlib>
#include "ldo.h"
#include "lgc.h"
#include "lmem.h"

namespace lua32 {

void *luaM_alloc(lua_State *L, size_t size) {
#ifdef LUA32_ALLOC_LIMIT
  if (size > ((size_t)64 << 20)) luaD_error(L, "not enough memory");   /* fuzz builds */
#endif
  void *p = malloc(size);
  if (!p && L && !L->gcrunning) {
    luaC_collect(L, 0);
    p = malloc(size);
  }
  if (!p) luaD_error(L, "not enough memory");
  return p;
}

void luaM_free(void *p) { free(p); }

}  // namespace lua32
