/* The allocator: a failed allocation collects once and tries again. */
#include <cstdlib>
#include <cstring>
#include "ldo.h"
#include "lgc.h"
#include "lmem.h"

namespace lua32 {

// Serves memory from malloc and calloc, and small sized blocks from pools kept in the state. A
// sized request pops its class's free list or else cuts from the current chunk. Freeing pushes the
// block back by class, so the size given then must round to the same class as at allocation.
// luaM_freechunks invalidates every pooled block at once.
void *luaM_alloc(lua_State *L, size_t size) {
#ifdef LUA32_ALLOC_LIMIT
  if (size > ((size_t)64 << 20)) luaD_error(L, "not enough memory");   /* fuzz builds */
#endif
  void *p = malloc(size);
  // luaY_parser holds gcrunning at 1, so a failure while compiling raises the error without
  // collecting.
  if (!p && L && !L->gcrunning) {
    luaC_collect(L, 0);
    p = malloc(size);
  }
  if (!p) luaD_error(L, "not enough memory");
  return p;
}

/* calloc: large blocks come straight from the system already zeroed, so
   they are not written twice. */
void *luaM_alloczeroed(lua_State *L, size_t size) {
#ifdef LUA32_ALLOC_LIMIT
  if (size > ((size_t)64 << 20)) luaD_error(L, "not enough memory");   /* fuzz builds */
#endif
  void *p = calloc(1, size);
  if (!p && L && !L->gcrunning) {
    luaC_collect(L, 0);
    p = calloc(1, size);
  }
  if (!p) luaD_error(L, "not enough memory");
  return p;
}

void luaM_free(void *p) { free(p); }

namespace {

/* The sanitizers watch each block on its own: there every block is malloc's. */
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr size_t kChunk = 64 * 1024;

// Rounds up: 16 gives 1, 17 gives 2. A pooled size must be at least 1, since callers index with
// class - 1.
inline size_t classof(size_t size) { return (size + 15) / 16; }   /* 1 .. SMALL_CLASSES */

}  // namespace

void *luaM_allocsized(lua_State *L, size_t size) {
  size_t c = classof(size);
  if (!kPooled || c > (size_t)SMALL_CLASSES) return luaM_alloc(L, size);
  void *p = L->smallfree[c - 1];
  if (p) {
    // A free block's first bytes hold the link to the next one.
    L->smallfree[c - 1] = *(void **)p;
    return p;
  }
  size_t bytes = c * 16;
  // Both pointers null gives 0, so the first request also takes a chunk.
  if ((size_t)(L->smallend - L->smallnext) < bytes) {
    // Reserving first means push_back cannot throw and lose the new chunk.
    L->smallchunks.reserve(L->smallchunks.size() + 1);
    char *chunk = (char *)luaM_alloc(L, kChunk);
    L->smallchunks.push_back(chunk);
    L->smallnext = chunk;
    L->smallend = chunk + kChunk;
  }
  p = L->smallnext;
  L->smallnext += bytes;
  return p;
}

void *luaM_alloczeroedsized(lua_State *L, size_t size) {
  if (!kPooled || classof(size) > (size_t)SMALL_CLASSES) return luaM_alloczeroed(L, size);
  void *p = luaM_allocsized(L, size);
  // A recycled block still holds its link and old contents.
  memset(p, 0, size);
  return p;
}

void luaM_freesized(lua_State *L, void *p, size_t size) {
  size_t c = classof(size);
  if (!kPooled || c > (size_t)SMALL_CLASSES) {
    free(p);
    return;
  }
  *(void **)p = L->smallfree[c - 1];
  L->smallfree[c - 1] = p;
}

void luaM_freechunks(lua_State *L) {
  for (void *chunk : L->smallchunks) free(chunk);
  L->smallchunks.clear();
  for (void *&f : L->smallfree) f = nullptr;
  L->smallnext = L->smallend = nullptr;
}

}  // namespace lua32
