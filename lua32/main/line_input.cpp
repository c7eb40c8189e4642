// The terminal side goes through libedit's readline interface: cursor keys,
// editing keys and the history stay inside the editor, so an arrow key never
// reaches the interpreter as text. The library is loaded only when lines are
// read from a terminal: running a script does not pay for loading it and the
// libraries it needs. Without it, lines are read as they come.
#include "line_input.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <editline/readline.h>

// The entry points of the editing library, typed after its header.
struct LineInput::Editor {
  void *library = nullptr;   // never closed (see below)
  decltype(&::readline) readline = nullptr;
  decltype(&::add_history) add_history = nullptr;
  decltype(&::using_history) using_history = nullptr;
  decltype(&::clear_history) clear_history = nullptr;
  decltype(&::rl_readline_name) readline_name = nullptr;

  bool load() {
    for (const char *name : {"libedit.so.2", "libedit.so"})
      if ((library = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
    if (!library) return false;
    readline = reinterpret_cast<decltype(readline)>(dlsym(library, "readline"));
    add_history = reinterpret_cast<decltype(add_history)>(dlsym(library, "add_history"));
    using_history = reinterpret_cast<decltype(using_history)>(dlsym(library, "using_history"));
    clear_history = reinterpret_cast<decltype(clear_history)>(dlsym(library, "clear_history"));
    readline_name = reinterpret_cast<decltype(readline_name)>(dlsym(library, "rl_readline_name"));
    return readline && add_history && using_history && clear_history && readline_name;
  }
  // The library stays loaded: its state and the terminal handlers it installs
  // live as long as the process.
};

LineInput::LineInput() {
  if (!isatty(0)) return;
  auto editor = std::make_unique<Editor>();
  if (!editor->load()) return;
  *editor->readline_name = const_cast<char *>("lua32");   // the application name in ~/.editrc
  editor->using_history();
  editor_ = std::move(editor);
}

LineInput::~LineInput() {
  if (editor_) editor_->clear_history();
}

bool LineInput::read(const std::string &prompt, std::string &line) {
  line.clear();
  if (editor_) {
    std::fflush(stdout);   // what the last chunk printed comes before the prompt
    char *text = editor_->readline(prompt.c_str());
    if (!text) return false;
    line = text;
    std::free(text);
    if (!line.empty()) editor_->add_history(line.c_str());
    return true;
  }
  if (!prompt.empty()) {
    std::fputs(prompt.c_str(), stdout);
    std::fflush(stdout);
  }
  int c;
  while ((c = std::getchar()) != EOF) {
    if (c == '\n') return true;
    line += static_cast<char>(c);
  }
  return !line.empty();
}
