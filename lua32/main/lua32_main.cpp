// The stand-alone interpreter: runs its arguments in order (files, stdin,
// -e statements, assignments, interactive loops).
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "line_input.h"
#include "lua.h"
#include "luadebug.h"
#include "lualib.h"

namespace {

// Runs the command line from left to right in a single Lua state, so globals set by one argument
// are seen by those after it. Files, strings and interactive lines go through run(), which makes
// SIGINT interrupt the chunk only while it executes. A failing file or -e statement ends the
// program with status 1, whereas an error in an interactive line only ends that line.
const char kUsage[] =
    "Lua: command line options:\n"
    "  -v       print version information\n"
    "  -d       turn debug on\n"
    "  -e stat  dostring `stat'\n"
    "  -q       interactive mode without prompt\n"
    "  -i       interactive mode with prompt\n"
    "  -        executes stdin as a file\n"
    "  a=b      sets global `a' with string `b'\n"
    "  name     dofile `name'\n"
    "\n";

lua_LineHookFunction g_saved_line_hook = nullptr;
lua_CHFunction g_saved_call_hook = nullptr;

// Raised from the hooks that SIGINT installs: put the previous hooks back
// and stop the running chunk.
void interrupt() {
  // The hooks go back before the raise, since code that runs after the error would otherwise be
  // interrupted again at its next line or call.
  lua_setlinehook(g_saved_line_hook);
  lua_setcallhook(g_saved_call_hook);
  lua_error("interrupted!");
}

void interrupt_at_line(int) { interrupt(); }
void interrupt_at_call(lua_Function, char *, int) { interrupt(); }

// The signal only swaps two hook pointers; the error is raised by the
// interpreter's own thread at its next line or call.
void on_sigint(int) {
  // With the default action restored, a second SIGINT ends the process, which helps when the chunk
  // is stuck in C code and reaches no hook.
  std::signal(SIGINT, SIG_DFL);
  g_saved_line_hook = lua_setlinehook(interrupt_at_line);
  g_saved_call_hook = lua_setcallhook(interrupt_at_call);
}

enum class Chunk { File, String };

int run(Chunk kind, const char *what) {
  std::signal(SIGINT, on_sigint);
  int status = kind == Chunk::File ? lua_dofile(what) : lua_dostring(what);
  std::signal(SIGINT, SIG_DFL);
  return status;
}

void print_version() { std::printf("%s  %s\n(written by %s)\n\n", LUA_VERSION, LUA_COPYRIGHT, LUA_AUTHORS); }

// _PROMPT is read again for every line: assigning it takes effect at once.
std::string current_prompt() {
  // The block releases the handle made by lua_getglobal; the text is copied before that.
  lua_beginblock();
  const char *prompt = lua_getstring(lua_getglobal("_PROMPT"));
  std::string text = prompt ? prompt : "(null)";
  lua_endblock();
  return text;
}

// Lines ending with a backslash continue on the next line, without a prompt.
void interactive(bool prompt) {
  LineInput input;
  std::string line;
  for (;;) {
    std::string chunk;
    bool got = false;
    // Only the first line of a chunk gets a prompt.
    while (input.read(prompt && !got ? current_prompt() : std::string(), line)) {
      got = true;
      if (!line.empty() && line.back() == '\\') {
        // The backslash becomes the line break: `x = \' followed by `1' runs as "x = \n1".
        line.back() = '\n';
        chunk += line;
        continue;
      }
      chunk += line;
      break;
    }
    // Nothing was read, so the input has ended; an empty line sets got and goes on.
    if (!got && chunk.empty()) break;
    lua_beginblock();
    run(Chunk::String, chunk.c_str());
    lua_endblock();
  }
  std::fputs("\n", stdout);
}

void set_global(const char *assignment) {
  const char *eq = std::strchr(assignment, '=');
  // The caller has made sure there is a `='. Only the first one splits, so `a=b=c' sets a to
  // "b=c".
  std::string name(assignment, static_cast<size_t>(eq - assignment));
  lua_pushstring(eq + 1);
  lua_setglobal(name.c_str());
}

int usage() {
  std::fputs(kUsage, stderr);
  return 1;
}

int run_file_argument(const char *name) {
  // Cleared so that a value found after status 2 does not stem from an earlier call.
  errno = 0;
  lua_beginblock();
  int status = run(Chunk::File, name);
  lua_endblock();
  if (status == 2) {
    int e = errno;
    if (e == 0) {
      // Opens the file again only to learn the reason from errno.
      FILE *probe = std::fopen(name, "r");
      e = errno;
      if (probe) std::fclose(probe);
    }
    std::fprintf(stderr, "lua: cannot execute file %s: %s\n", name, std::strerror(e));
    return 1;
  }
  return status != 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char **argv) {
  lua_open();
  lua_userinit();
  lua_pushstring("> ");
  lua_setglobal("_PROMPT");
  if (argc < 2) {
    if (isatty(0)) {
      std::printf("%s  %s\n", LUA_VERSION, LUA_COPYRIGHT);
      interactive(true);
    } else {
      lua_beginblock();
      run(Chunk::File, nullptr);
      lua_endblock();
    }
    return 0;
  }
  for (int i = 1; i < argc; i++) {
    const char *arg = argv[i];
    if (arg[0] == '-') {
      // Only the letter after the dash counts, so `-version' acts like `-v'.
      switch (arg[1]) {
        case '\0':
          lua_beginblock();
          run(Chunk::File, nullptr);
          lua_endblock();
          break;
        case 'i': interactive(true); break;
        case 'q': interactive(false); break;
        case 'd': lua_setdebug(1); break;
        case 'v': print_version(); break;
        case 'e': {
          if (i + 1 >= argc) return usage();
          // Takes the next argument as the statement, so the loop does not see it as a file name.
          const char *stat = argv[++i];
          lua_beginblock();
          int status = run(Chunk::String, stat);
          lua_endblock();
          if (status != 0) {
            std::fprintf(stderr, "lua: error running argument `%s'\n", stat);
            return 1;
          }
          break;
        }
        default: return usage();
      }
    } else if (std::strchr(arg, '=') != nullptr) {
      set_global(arg);
    } else if (run_file_argument(arg) != 0) {
      return 1;
    }
  }
  return 0;
}
