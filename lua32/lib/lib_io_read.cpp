// Read patterns: a sequence of single-character classes with ?, * or +, and
// skipped parts in braces. Reading never backtracks; the first character that
// does not match is pushed back.
#include <cstdio>
#include <cstring>
#include <string>

#include "lauxlib.h"
#include "lib_io.h"
#include "lualib.h"

namespace {

// Turns one read pattern into at most one pushed value. io_read_pattern sends "*l", "*a" and "*n"
// to fixed readers and the rest to read_items, which takes items off the stream in order and tests
// each character through class_accepts. The readers share only the stream, so each call starts
// where the last one stopped.
bool class_accepts(int c, const char *p, const char *ep) {
  return c != EOF && luaI_singlematch(c, const_cast<char *>(p), const_cast<char *>(ep));
}

// Returns true when the whole pattern matched; `out' gets what was read
// outside skipped parts either way.
bool read_items(FILE *f, const char *p, std::string &out) {
  // Braces only switch collecting off: items inside them must still match and still consume input.
  // The counter lets them nest, and an unopened closing brace is ignored.
  int skip = 0;
  while (*p != '\0') {
    if (*p == '{') {
      skip++;
      p++;
      continue;
    }
    if (*p == '}') {
      if (skip > 0) skip--;
      p++;
      continue;
    }
    const char *ep = luaI_classend(const_cast<char *>(p));
    char quantifier = *ep;
    auto take = [&](int c) {
      if (skip == 0) out += static_cast<char>(c);
    };
    int c = std::getc(f);
    switch (quantifier) {
      case '?':
        if (class_accepts(c, p, ep))
          take(c);
        else if (c != EOF)
          std::ungetc(c, f);
        p = ep + 1;
        break;
      case '+':
        if (!class_accepts(c, p, ep)) {
          if (c != EOF) std::ungetc(c, f);
          return false;
        }
        take(c);
        // For "%d+" on "12a", the check above takes 1, the loop below takes 2, and a goes back to
        // the stream.
        c = std::getc(f);
        [[fallthrough]];
      case '*':
        while (class_accepts(c, p, ep)) {
          take(c);
          c = std::getc(f);
        }
        if (c != EOF) std::ungetc(c, f);
        p = ep + 1;
        break;
      default:
        if (!class_accepts(c, p, ep)) {
          if (c != EOF) std::ungetc(c, f);
          return false;
        }
        take(c);
        // Without a quantifier ep already points at the next item, so no extra character is
        // skipped.
        p = ep;
        break;
    }
  }
  return true;
}

bool read_line(FILE *f) {
  std::string line;
  int c;
  while ((c = std::getc(f)) != EOF && c != '\n') line += static_cast<char>(c);
  // An empty line succeeds with an empty string, and a last line without a newline is kept.
  if (c == EOF && line.empty()) return false;
  lua_pushlstring(line.data(), static_cast<long>(line.size()));
  return true;
}

void read_all(FILE *f) {
  std::string all;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
  lua_pushlstring(all.data(), static_cast<long>(all.size()));
}

bool read_number(FILE *f) {
  double d;
  if (std::fscanf(f, "%lf", &d) != 1) return false;
  lua_pushnumber(d);
  return true;
}

}  // namespace

bool io_read_pattern(FILE *f, const char *pattern) {
  if (std::strcmp(pattern, "*l") == 0) return read_line(f);
  if (std::strcmp(pattern, "*a") == 0) {
    read_all(f);
    return true;
  }
  if (std::strcmp(pattern, "*n") == 0) return read_number(f);
  if (std::strcmp(pattern, "*w") == 0) pattern = "{%s*}%S+";
  std::string out;
  bool matched = read_items(f, pattern, out);
  // A partial match still counts: "%d%d" on "1x" gives "1". A full match that collected nothing
  // pushes an empty string.
  if (!matched && out.empty()) return false;
  lua_pushlstring(out.data(), static_cast<long>(out.size()));
  return true;
}
