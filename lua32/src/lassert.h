/* Debug-only checks of the core's invariants. They are compiled in when
   LUA32_ASSERT is defined (the sanitized build defines it) and cost nothing
   otherwise: the condition is not even evaluated. */
#ifndef LASSERT_H
#define LASSERT_H

#ifdef LUA32_ASSERT
#include <cstdio>
#include <cstdlib>
#define lua_assert(c) \
  ((c) ? (void)0 : (std::fprintf(stderr, "%s:%d: lua32 invariant broken: %s\n", __FILE__, __LINE__, #c), std::abort()))
#else
#define lua_assert(c) ((void)0)
#endif

/* A rule that a caller of the C API must keep. */
#define api_check(c) lua_assert(c)

#endif
