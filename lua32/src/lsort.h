/* The quicksort behind `sort'. */
#ifndef LSORT_H
#define LSORT_H

#include "lstate.h"

namespace lua32 {

/* Sorts t[1..n] in place with raw reads and writes. comp is the order
   function, or nil for Lua's `<'. Raises what the comparisons raise, and
   "invalid order function for sorting" when the order is inconsistent. */
void luaH_sortlist(lua_State *L, Table *t, int n, const TValue *comp);

}  // namespace lua32

#endif
