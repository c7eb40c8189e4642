// Display names of chunk sources, as messages and tracebacks show them.
#include <cstdio>
#include <cstring>
#include <string>

#include "lauxlib.h"

extern "C" {

// out has room for len bytes; the width of the source text shown is len - 13.
void luaL_chunkid(char *out, const char *source, int len) {
  if (out == nullptr || len <= 0) return;
  long width = len - 13;
  if (width < 1) width = 1;
  std::string id;
  if (source == nullptr) source = "?";
  if (*source == '@') {
    id = "file `";
    id.append(source + 1, strnlen(source + 1, static_cast<size_t>(width)));
    id += "'";
  } else if (*source == '(') {
    id = "(C code)";
  } else {
    size_t size = std::strlen(source);
    const char *nl = static_cast<const char *>(std::memchr(source, '\n', size));
    id = "string `";
    if (nl != nullptr && nl - source < width) {
      id.append(source, static_cast<size_t>(nl - source));
      id += "...'";
    } else if (size >= static_cast<size_t>(width)) {
      id.append(source, static_cast<size_t>(width));
      id += "...'";
    } else if (size == static_cast<size_t>(width - 1)) {
      id += source;
      id += "'...'";
    } else {
      id += source;
      id += "'";
    }
  }
  std::snprintf(out, static_cast<size_t>(len), "%s", id.c_str());
}

void luaL_filesource(char *out, const char *filename, int len) {
  if (out == nullptr || len <= 0) return;
  std::snprintf(out, static_cast<size_t>(len), "@%s", filename ? filename : "(stdin)");
}

}  // extern "C"
