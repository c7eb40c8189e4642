// Which lines of a Lua text can stop: those that hold some code. A light scan
// of the text, enough to tell code from blanks, comments and the inside of
// long strings, line by line.
#include "dbg_state.h"

bool dbgLineHoldsCode(const char *text, int line) {
  if (!text || line < 1) return false;
  int current = 1;
  int longDepth = 0;       // nesting of [[ ]] that runs across lines
  bool code = false;       // the current line holds code
  const char *p = text;
  // The first line of a text that starts with '#' is skipped by the
  // interpreter.
  if (*p == '#') {
    while (*p && *p != '\n') ++p;
  }
  for (;; ++p) {
    const char c = *p;
    if (c == '\0' || c == '\n') {
      if (current == line) return code;
      if (c == '\0') return false;
      ++current;
      // A line that continues a long string starts inside it: its text is
      // the string's, yet the string ends here and counts as code below.
      code = false;
      continue;
    }
    if (longDepth > 0) {
      if (c == '[' && p[1] == '[') {
        ++longDepth;
        ++p;
      } else if (c == ']' && p[1] == ']') {
        --longDepth;
        ++p;
        if (longDepth == 0) code = true;
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') continue;
    if (c == '-' && p[1] == '-') {  // a comment runs to the end of the line
      while (p[1] && p[1] != '\n') ++p;
      continue;
    }
    code = true;
    if (c == '[' && p[1] == '[') {
      longDepth = 1;
      ++p;
    } else if (c == '"' || c == '\'') {
      for (++p; *p && *p != c && *p != '\n'; ++p)
        if (*p == '\\' && p[1]) ++p;
      if (*p != c) --p;  // an unfinished string: the line end is seen again
    }
  }
}
