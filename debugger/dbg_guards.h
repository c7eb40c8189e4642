// Scoped guards for the interpreter calls that come in pairs, so that an early
// return or an error thrown through the code in between can never leave one
// half done.
#ifndef DBG_GUARDS_H
#define DBG_GUARDS_H

#include "utl_lua_guards.h"

namespace dbg {

using utl::ErrorMethodSwap;
using utl::LuaBlock;

}  // namespace dbg

#endif
