// The auxiliary library's growable scratch buffer. Nested users open a new
// segment with luaL_newbuffer and return to the outer one with luaL_oldbuffer.
#include <cstddef>
#include <vector>

#include "lauxlib.h"

namespace {

std::vector<char> g_buffer(256);
size_t g_base = 0;  // start of the current segment
size_t g_top = 0;   // end of the data in the current segment

void ensure_room(size_t extra) {
  if (g_top + extra > g_buffer.size()) {
    size_t size = g_buffer.size();
    while (g_top + extra > size) size *= 2;
    g_buffer.resize(size);
  }
}

}  // namespace

extern "C" {

char *luaL_openspace(int size) {
  ensure_room(size > 0 ? static_cast<size_t>(size) : 0);
  return g_buffer.data() + g_top;
}

void luaL_resetbuffer(void) { g_top = g_base; }

void luaL_addchar(int c) {
  ensure_room(1);
  g_buffer[g_top++] = static_cast<char>(c);
}

int luaL_getsize(void) { return static_cast<int>(g_top - g_base); }

void luaL_addsize(int n) {
  if (n <= 0) return;
  ensure_room(static_cast<size_t>(n));
  g_top += static_cast<size_t>(n);
}

int luaL_newbuffer(int size) {
  ensure_room(size > 0 ? static_cast<size_t>(size) : 0);
  int old = static_cast<int>(g_base);
  g_base = g_top;
  return old;
}

void luaL_oldbuffer(int old) {
  g_top = g_base;
  g_base = old >= 0 && static_cast<size_t>(old) <= g_top ? static_cast<size_t>(old) : 0;
}

char *luaL_buffer(void) { return g_buffer.data() + g_base; }

}  // extern "C"
