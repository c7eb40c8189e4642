// Feeds arbitrary text to lua_dostring in a fresh state, with the standard
// string and math libraries, under a step limit, and closes the state. The
// first byte chooses: bit 0 debug information, bit 1 a line limit, bit 2 a
// collection at every call.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lua.h"
#include "luadebug.h"
#include "lualib.h"

extern "C" long luaI_fuzzsteps;   // the interpreter's step budget (fuzz builds only)

namespace {

void quiet() {}

int lines;
void line_limit(int) {
  if (++lines > 20000) lua_error(nullptr);
}

// A full collection at function entries: anything the interpreter or a
// library keeps only in a C variable across a call is freed at once, and
// the sanitizer sees the next use. Every call at first, then every 64th, so
// that a long run on a big heap stays within the time limit.
long calls;
void collect_at_call(lua_Function, char *, int) {
  if (++calls < 2000 || calls % 64 == 0) lua_collectgarbage(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  std::string chunk(reinterpret_cast<const char *>(data) + 1, size - 1);
  lua_open();
  lua_strlibopen();
  lua_mathlibopen();
  lua_register("_ALERT", quiet);
  lua_register("print", quiet);
  lua_pushnil();
  lua_setglobal("dofile");   // would read standard input
  lua_pushnil();
  lua_setglobal("strrep");   // unbounded output
  // patterns such as "a-a-a-a-...b" backtrack for exponential time, as they
  // do in every implementation of this pattern language
  lua_pushnil();
  lua_setglobal("gsub");
  lua_pushnil();
  lua_setglobal("strfind");
  lua_setdebug(data[0] & 1);
  lines = 0;
  if (data[0] & 2) lua_setlinehook(line_limit);
  calls = 0;
  if (data[0] & 4) lua_setcallhook(collect_at_call);
  luaI_fuzzsteps = 200000;
  lua_dostring(chunk.c_str());
  lua_beginblock();
  lua_dobuffer(chunk.data(), static_cast<int>(chunk.size()), "fuzz");
  lua_endblock();
  lua_setlinehook(nullptr);
  lua_setcallhook(nullptr);
  lua_close();
  return 0;
}
