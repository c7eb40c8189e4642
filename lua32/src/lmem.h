/* The allocator of the interpreter's objects. */
#ifndef LMEM_H
#define LMEM_H

#include "lstate.h"

namespace lua32 {

void *luaM_alloc(lua_State *L, size_t size);
void luaM_free(void *p);

}  // namespace lua32

#endif
