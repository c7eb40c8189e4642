// The error method of the I/O library: the message and a listing of the
// active functions, handed to _ALERT in one piece.
#include <cstdio>
#include <cstring>
#include <string>

#include "lauxlib.h"
#include "lib_io.h"
#include "luadebug.h"

namespace {

// Builds the text shown for a runtime error and passes it to the global _ALERT. The message comes
// first, cut to kMessageBytes, then one line from describe() for each active function until the
// text has grown past kListingLimit. The limit is tested before a line is added, so the last line
// may run over it.
constexpr size_t kMessageBytes = 200;
constexpr size_t kListingLimit = 1348;  // past this, the listing ends with "  ..."
constexpr int kChunkIdSize = 60;        // shows 47 bytes of a source

std::string chunk_id(const char *source) {
  char buf[kChunkIdSize];
  luaL_chunkid(buf, source, kChunkIdSize);
  return buf;
}

std::string describe(lua_Function f) {
  char *source = nullptr;
  int defined = 0;
  lua_funcinfo(f, &source, &defined);
  int line = lua_currentline(f);
  char *name = nullptr;
  const char *kind = lua_getobjname(f, &name);
  if (kind == nullptr || name == nullptr) kind = "";
  std::string chunk = chunk_id(source);
  char buf[160];
  std::string at;
  if (line > 0) {
    std::snprintf(buf, sizeof buf, " at line %d", line);
    at = buf;
  }
  // lua_funcinfo tells the kinds apart by the defining line: 0 for a main chunk, negative for a C
  // function, positive for a Lua function.
  if (defined == 0) return "main of " + chunk + at;
  bool c_code = defined < 0;
  if (std::strcmp(kind, "global") == 0) {
    std::snprintf(buf, sizeof buf, "function `%.50s'", name);
    return buf + (c_code ? std::string() : at) + " [" + chunk + "]";
  }
  if (std::strcmp(kind, "tag-method") == 0) {
    std::snprintf(buf, sizeof buf, "`%.20s' tag method", name);
    return buf + (c_code ? std::string() : at) + " [" + chunk + "]";
  }
  if (c_code) return chunk;
  // A Lua function without a known name is identified by its defining line and chunk.
  std::snprintf(buf, sizeof buf, "function <%d:", defined);
  return buf + chunk + ">" + at;
}

}  // namespace

void io_traceback_errormessage() {
  lua_Object m = lua_getparam(1);
  const char *message = lua_isstring(m) ? lua_getstring(m) : nullptr;
  std::string text = "lua error: ";
  if (message)
    text.append(message, strnlen(message, kMessageBytes));
  else
    text += "(null)";
  text += "\n";
  // Level 0 would be this error method itself, so the listing starts at its caller.
  for (int level = 1;; level++) {
    lua_Function f = lua_stackedfunction(level);
    if (f == LUA_NOOBJECT) break;
    if (level == 1) text += "Active Stack:\n";
    if (text.size() > kListingLimit) {
      text += "  ...\n";
      break;
    }
    text += "  " + describe(f) + "\n";
  }
  // The raw read runs no tag method while an error is being handled.
  lua_Object alert = lua_rawgetglobal("_ALERT");
  if (lua_isfunction(alert)) {
    lua_pushstring(text.c_str());
    lua_callfunction(alert);
  }
}
