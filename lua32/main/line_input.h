// Lines for the interactive loop: edited, with a history, when standard input
// is a terminal and the editing library can be loaded; read byte by byte,
// exactly as they come, otherwise.
#ifndef LUA32_LINE_INPUT_H
#define LUA32_LINE_INPUT_H

#include <memory>
#include <string>

class LineInput {
 public:
  LineInput();   // looks at standard input once
  ~LineInput();
  LineInput(const LineInput &) = delete;
  LineInput &operator=(const LineInput &) = delete;

  // Shows prompt (nothing when empty) and reads one line without its
  // newline; false at end of input with nothing read.
  bool read(const std::string &prompt, std::string &line);

 private:
  struct Editor;
  std::unique_ptr<Editor> editor_;   // null: no line editing
};

#endif
