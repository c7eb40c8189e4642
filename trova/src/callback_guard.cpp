// What escapes a callback is reported here and goes no further: the event
// loop that called it keeps running.
#include <cstdio>

#include "element.h"

namespace trova {

void reportEscaped(const char *where, const char *what) noexcept {
    std::fprintf(stderr, "trova: the %s callback failed: %s; the program goes on\n",
                 where ? where : "a", what ? what : "an unknown exception");
    std::fflush(stderr);
}

}  // namespace trova
