// The I/O library's file handles: userdata holding a FILE*, with one tag while
// open and another once closed. The current files are the globals _INPUT and
// _OUTPUT.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "lauxlib.h"
#include "lib_internal.h"
#include "lib_io.h"
#include "lualib.h"

namespace {

// Lets Lua programs open, read, write, position and close files and pipes. is_handle recognises a
// handle by its tag, and open_file_of yields the stream after refusing a closed one. read and
// write take an optional handle first and otherwise use the current file, which readfrom, writeto
// and appendto replace. Failures of the system come back as values through io_push_failure, while
// wrong arguments raise errors. lua_iolibopen has to create both tags before it can make the
// standard handles.
int g_open_tag = 0;
int g_closed_tag = 0;
std::unordered_set<FILE *> g_pipes;  // handles opened with popen

// Closed handles count too, so that open_file_of can report them as closed instead of as a wrong
// kind of value.
bool is_handle(lua_Object o) {
  int tag = lua_tag(o);
  return lua_isuserdata(o) && (tag == g_open_tag || tag == g_closed_tag);
}

FILE *open_file_of(lua_Object o) {
  if (lua_tag(o) == g_closed_tag) lua_error("cannot access a closed file");
  return static_cast<FILE *>(lua_getuserdata(o));
}

// Argument n must be a handle.
FILE *file_arg(int n) {
  lua_Object o = lua_getparam(n);
  luaL_arg_check(is_handle(o), n, "invalid file handle");
  return open_file_of(o);
}

FILE *current_file(const char *global) {
  lua_Object o = lua_rawgetglobal(global);
  // Programs can assign anything to these globals, so the value is checked at each use.
  if (!is_handle(o)) luaL_verror("global variable `%.20s' is not a file handle", global);
  return open_file_of(o);
}

void push_handle(FILE *f) { lua_pushusertag(f, g_open_tag); }

void set_current(const char *global, FILE *f) {
  push_handle(f);
  lua_rawsetglobal(global);
}

// Closes the stream and retags the handle; the standard input and output stay open.
void close_handle(lua_Object h) {
  FILE *f = static_cast<FILE *>(lua_getuserdata(h));
  if (f == stdin || f == stdout) return;
  // erase returns 1 for a popen stream, which must end with pclose. Removing the entry also keeps
  // a later file that gets the same address from being taken for a pipe.
  if (g_pipes.erase(f) != 0)
    pclose(f);
  else
    std::fclose(f);
  // The new tag makes later uses of this handle fail in open_file_of before they reach the freed
  // FILE.
  lua_pushobject(h);
  lua_settag(g_closed_tag);
}

void open_current(const char *global, const char *mode, const char *std_global, FILE *std_file) {
  if (lua_getparam(1) == LUA_NOOBJECT) {
    lua_Object current = lua_rawgetglobal(global);
    // Called without a name, the function closes the current file and goes back to the standard
    // one. The tag test skips a file that the program has closed already.
    if (is_handle(current) && lua_tag(current) == g_open_tag) close_handle(current);
    set_current(global, std_file);
    lua_pushobject(lua_rawgetglobal(std_global));
    return;
  }
  const char *name = luaL_check_string(1);
  FILE *f;
  // A name such as "|date" runs the command after the bar; popen has no append mode.
  bool pipe = name[0] == '|' && mode[0] != 'a';
  if (pipe)
    f = popen(name + 1, mode);
  else
    f = std::fopen(name, mode);
  if (f == nullptr) {
    io_push_failure();
    return;
  }
  if (pipe) g_pipes.insert(f);
  // The former current file is replaced but not closed, and a failed open above leaves the global
  // as it was.
  set_current(global, f);
  push_handle(f);
}

void io_readfrom() { open_current("_INPUT", "r", "_STDIN", stdin); }
void io_writeto() { open_current("_OUTPUT", "w", "_STDOUT", stdout); }

void io_appendto() {
  const char *name = luaL_check_string(1);
  FILE *f = std::fopen(name, "a");
  if (f == nullptr) {
    io_push_failure();
    return;
  }
  set_current("_OUTPUT", f);
  push_handle(f);
}

void io_openfile() {
  const char *name = luaL_check_string(1);
  const char *mode = luaL_check_string(2);
  FILE *f = std::fopen(name, mode);
  if (f == nullptr) {
    io_push_failure();
    return;
  }
  push_handle(f);
}

void io_closefile() {
  lua_Object h = lua_getparam(1);
  luaL_arg_check(is_handle(h), 1, "invalid file handle");
  // Called for its check alone: closing a handle twice raises an error here, before fclose could
  // see a dead stream.
  open_file_of(h);
  close_handle(h);
}

void io_read() {
  int arg = 1;
  FILE *f;
  if (is_handle(lua_getparam(1))) {
    f = open_file_of(lua_getparam(1));
    arg = 2;
  } else {
    f = current_file("_INPUT");
  }
  if (lua_getparam(arg) == LUA_NOOBJECT) {
    io_read_pattern(f, "*l");
    return;
  }
  for (; lua_getparam(arg) != LUA_NOOBJECT; arg++) {
    const char *pattern = luaL_check_string(arg);
    // The first pattern that fails ends the reading, so later patterns consume nothing.
    if (!io_read_pattern(f, pattern)) return;
  }
}

void io_write() {
  int arg = 1;
  FILE *f;
  if (is_handle(lua_getparam(1))) {
    f = open_file_of(lua_getparam(1));
    arg = 2;
  } else {
    f = current_file("_OUTPUT");
  }
  bool ok = true;
  for (; lua_getparam(arg) != LUA_NOOBJECT; arg++) {
    long len = 0;
    const char *s = luaL_check_lstr(arg, &len);
    // After a failed write the remaining arguments are still checked to be strings, but no longer
    // written.
    if (ok && len > 0 && std::fwrite(s, 1, static_cast<size_t>(len), f) != static_cast<size_t>(len)) ok = false;
  }
  if (ok)
    lib_push_true_value();
  else
    io_push_failure();
}

void io_seek() {
  static const char *const kModes[] = {"set", "cur", "end", nullptr};
  static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  FILE *f = file_arg(1);
  // The result is an index shared by kModes and kWhence, so both must keep the same order; it is
  // negative for an unknown mode, which is refused before the index is used. With the defaults,
  // "cur" and 0, the call just reports the position.
  int mode = luaL_findstring(luaL_opt_string(2, "cur"), const_cast<char *const *>(kModes));
  long offset = luaL_opt_long(3, 0);
  luaL_arg_check(mode >= 0, 2, "invalid mode");
  if (std::fseek(f, offset, kWhence[mode]) != 0) {
    io_push_failure();
    return;
  }
  lua_pushnumber(static_cast<double>(std::ftell(f)));
}

void io_flush() {
  // A null stream makes fflush flush all open output streams.
  FILE *f = lua_getparam(1) == LUA_NOOBJECT ? nullptr : file_arg(1);
  if (std::fflush(f) != 0)
    io_push_failure();
  else
    lib_push_true_value();
}

const struct luaL_reg kIoLib[] = {
    {"readfrom", io_readfrom}, {"writeto", io_writeto}, {"appendto", io_appendto},
    {"openfile", io_openfile}, {"closefile", io_closefile}, {"read", io_read},
    {"write", io_write},       {"seek", io_seek},         {"flush", io_flush},
};

}  // namespace

void io_push_failure() {
  // errno is saved first because the calls below may change it.
  int e = errno;
  lua_pushnil();
  lua_pushstring(std::strerror(e));
  lua_pushnumber(e);
}

extern "C" void lua_iolibopen(void) {
  lua_open();
  g_open_tag = lua_newtag();
  g_closed_tag = lua_newtag();
  // Each standard stream is also kept under a second name, so that redirecting _INPUT or _OUTPUT
  // does not lose the original.
  set_current("_INPUT", stdin);
  set_current("_STDIN", stdin);
  set_current("_OUTPUT", stdout);
  set_current("_STDOUT", stdout);
  set_current("_STDERR", stderr);
  luaL_openlib(kIoLib, static_cast<int>(sizeof kIoLib / sizeof kIoLib[0]));
  io_open_system();
  lua_register("_ERRORMESSAGE", io_traceback_errormessage);
}
