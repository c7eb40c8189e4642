// The system part of the I/O library: files by name, time, environment,
// processes, locale and the interactive debug loop.
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "lauxlib.h"
#include "lib_internal.h"
#include "lib_io.h"

namespace {

// Gives scripts access to files by name, time, the environment, processes and the locale. Each
// function checks its Lua arguments, makes one or two C library calls and pushes the outcome;
// remove and rename share push_status, which pushes either a true value or the three failure
// results. It must run straight after the failing call, because the failure results come from
// errno. io_open_system registers them all from one table.
void push_status(int failed) {
  if (failed)
    io_push_failure();
  else
    lib_push_true_value();
}

void sys_remove() { push_status(std::remove(luaL_check_string(1)) != 0); }

void sys_rename() {
  const char *from = luaL_check_string(1);
  const char *to = luaL_check_string(2);
  push_status(std::rename(from, to) != 0);
}

// The name of a new, empty file that nobody else can have taken: the file is
// created together with its unique name.
void sys_tmpname() {
  const char *dir = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp.
  std::string name = std::string(dir && *dir ? dir : "/tmp") + "/lua_XXXXXX";
  // mkstemp overwrites the six X characters in place, so it needs the string's own writable
  // buffer.
  int fd = mkstemp(name.data());
  if (fd < 0) {
    io_push_failure();
    return;
  }
  // Only the descriptor is dropped; the empty file stays on disk and keeps the name taken.
  close(fd);
  lua_pushstring(name.c_str());
}

void sys_date() {
  const char *fmt = luaL_opt_string(1, "%c");
  std::time_t now = std::time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char buf[256];
  size_t n = std::strftime(buf, sizeof buf, fmt, &local);
  // strftime returns 0 when the text and its terminator do not fit in buf, whose contents are then
  // unspecified.
  if (n == 0) lua_error("invalid `date' format");
  lua_pushstring(buf);
}

void sys_clock() { lua_pushnumber(static_cast<double>(std::clock()) / CLOCKS_PER_SEC); }

void sys_getenv() { lua_pushstring(std::getenv(luaL_check_string(1))); }

void sys_execute() { lua_pushnumber(std::system(luaL_check_string(1))); }

void sys_exit() {
  lua_Object code = lua_getparam(1);
  // A missing or non-numeric argument leaves the status at 1.
  int status = 1;
  if (code != LUA_NOOBJECT && lua_isnumber(code)) status = lib_double_to_int(lua_getnumber(code));
  std::exit(status);
}

void sys_setlocale() {
  static const char *const kNames[] = {"all", "collate", "ctype", "monetary", "numeric", "time", nullptr};
  // Runs parallel to kNames: op indexes both, so a new name needs its category at the same
  // position.
  static const int kCategories[] = {LC_ALL, LC_COLLATE, LC_CTYPE, LC_MONETARY, LC_NUMERIC, LC_TIME};
  const char *locale = luaL_check_string(1);
  int op = luaL_findstring(luaL_opt_string(2, "all"), const_cast<char *const *>(kNames));
  luaL_arg_check(op >= 0, 2, "invalid option");
  lua_pushstring(std::setlocale(kCategories[op], locale));
}

void sys_debug() {
  std::string line;
  for (;;) {
    std::fputs("lua_debug> ", stderr);
    line.clear();
    int c;
    while ((c = std::getchar()) != EOF) {
      line += static_cast<char>(c);
      if (c == '\n') break;
    }
    // End of input leaves the line empty and ends the loop, just as cont does.
    if (line.empty() || line == "cont\n" || line == "cont") return;
    // The block releases the API handles made by each command, so a long session does not pile
    // them up.
    lua_beginblock();
    lua_dostring(line.c_str());
    lua_endblock();
  }
}

const struct luaL_reg kSystemLib[] = {
    {"remove", sys_remove}, {"rename", sys_rename},   {"tmpname", sys_tmpname}, {"date", sys_date},
    {"clock", sys_clock},   {"getenv", sys_getenv},   {"execute", sys_execute}, {"exit", sys_exit},
    {"setlocale", sys_setlocale}, {"debug", sys_debug},
};

}  // namespace

void io_open_system() { luaL_openlib(kSystemLib, static_cast<int>(sizeof kSystemLib / sizeof kSystemLib[0])); }
