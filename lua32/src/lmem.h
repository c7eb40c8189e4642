/* The allocator of the interpreter's objects. */
#ifndef LMEM_H
#define LMEM_H

#include "lstate.h"

namespace lua32 {

void *luaM_alloc(lua_State *L, size_t size);
void *luaM_alloczeroed(lua_State *L, size_t size);   /* every byte 0 */
void luaM_free(void *p);

/* Blocks whose size the caller gives again when it frees them. Up to
   SMALL_CLASSES * 16 bytes they come from a free list per 16-byte class,
   filled from chunks that the state keeps until luaM_freechunks at close:
   no header, no search, and blocks of one size lie together. */
void *luaM_allocsized(lua_State *L, size_t size);
void luaM_freesized(lua_State *L, void *p, size_t size);
void *luaM_alloczeroedsized(lua_State *L, size_t size);   /* every byte 0; freed by luaM_freesized */
void luaM_freechunks(lua_State *L);

}  // namespace lua32

#endif
