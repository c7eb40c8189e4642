// The terminal side goes through libedit's readline interface: cursor keys,
// editing keys and the history stay inside the editor, so an arrow key never
// reaches the interpreter as text.
#include "line_input.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <editline/readline.h>

LineInput::LineInput() : editing_(isatty(0) != 0) {
  if (!editing_) return;
  rl_readline_name = const_cast<char *>("lua32");   // the application name in ~/.editrc
  using_history();
}

LineInput::~LineInput() {
  if (editing_) clear_history();
}

bool LineInput::read(const std::string &prompt, std::string &line) {
  line.clear();
  if (editing_) {
    std::fflush(stdout);   // what the last chunk printed comes before the prompt
    char *text = readline(prompt.c_str());
    if (!text) return false;
    line = text;
    std::free(text);
    if (!line.empty()) add_history(line.c_str());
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
