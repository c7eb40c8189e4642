// Opens every standard library; the I/O library first, so that its two tags
// are -7 and -8.
#include "lualib.h"

extern "C" void lua_userinit(void) {
  lua_open();
  lua_iolibopen();
  lua_strlibopen();
  lua_mathlibopen();
  lua_dblibopen();
}
