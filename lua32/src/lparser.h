/* The one-pass compiler: source text to a function prototype. */
#ifndef LPARSER_H
#define LPARSER_H

#include "lstate.h"

namespace lua32 {

Proto *luaY_parser(lua_State *L, const char *buff, size_t size, TString *source);

}  // namespace lua32

#endif
