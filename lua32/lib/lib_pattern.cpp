// The pattern language: classes, sets, quantifiers, captures, back-references
// and balanced matches. Backtracking, leftmost match.
#include <cctype>
#include <cstring>

#include "lauxlib.h"
#include "lib_pattern.h"
#include "lualib.h"

namespace {

bool class_matches(int c, int cl) {
  bool r;
  switch (std::tolower(cl)) {
    case 'a': r = std::isalpha(c); break;
    case 'c': r = std::iscntrl(c); break;
    case 'd': r = std::isdigit(c); break;
    case 'l': r = std::islower(c); break;
    case 'p': r = std::ispunct(c); break;
    case 's': r = std::isspace(c); break;
    case 'u': r = std::isupper(c); break;
    case 'w': r = std::isalnum(c); break;
    case 'x': r = std::isxdigit(c); break;
    case 'z': r = (c == 0); break;
    default: return cl == c;
  }
  if (std::isupper(cl)) r = !r;
  return r;
}

// p points at `[', end_set at the closing `]'.
bool set_matches(int c, const char *p, const char *end_set) {
  bool negate = false;
  p++;
  if (*p == '^') {
    negate = true;
    p++;
  }
  while (p < end_set) {
    if (*p == '%' && p + 1 < end_set) {
      p++;
      if (class_matches(c, static_cast<unsigned char>(*p))) return !negate;
      p++;
    } else if (p[1] == '-' && p + 2 < end_set) {
      if (static_cast<unsigned char>(p[0]) <= c && c <= static_cast<unsigned char>(p[2])) return !negate;
      p += 3;
    } else {
      if (static_cast<unsigned char>(*p) == c) return !negate;
      p++;
    }
  }
  return negate;
}

const char *match_balance(const PatternMatch &ms, const char *s, const char *p) {
  if (p[0] == '\0' || p[1] == '\0') lua_error("unbalanced pattern");
  if (s >= ms.subject_end || *s != p[0]) return nullptr;
  int open = p[0], close = p[1];
  int depth = 1;
  while (++s < ms.subject_end) {
    if (*s == close) {
      if (--depth == 0) return s + 1;
    } else if (*s == open) {
      depth++;
    }
  }
  return nullptr;
}

const char *match_backref(const PatternMatch &ms, const char *s, int l) {
  pattern_check_capture(ms, l);
  size_t len = static_cast<size_t>(ms.capture[l].len);
  if (static_cast<size_t>(ms.subject_end - s) >= len && std::memcmp(ms.capture[l].start, s, len) == 0)
    return s + len;
  return nullptr;
}

bool single_at(const PatternMatch &ms, const char *s, const char *p, const char *ep) {
  return s < ms.subject_end && luaI_singlematch(static_cast<unsigned char>(*s), const_cast<char *>(p),
                                                const_cast<char *>(ep));
}

}  // namespace

extern "C" char *luaI_classend(char *p) {
  switch (*p++) {
    case '%':
      if (*p == '\0') lua_error("incorrect pattern (ends with `%')");
      return p + 1;
    case '[':
      if (*p == '^') p++;
      do {  // a `]' right after `[' or `[^' is literal
        if (*p == '\0') lua_error("incorrect pattern (missing `]')");
        if (*p++ == '%' && *p != '\0') p++;
      } while (*p != ']');
      return p + 1;
    default:
      return p;
  }
}

extern "C" int luaI_singlematch(int c, char *p, char *ep) {
  switch (*p) {
    case '.': return 1;
    case '%': return class_matches(c, static_cast<unsigned char>(p[1]));
    case '[': return set_matches(c, p, ep - 1);
    default: return static_cast<unsigned char>(*p) == c;
  }
}

void pattern_check_capture(const PatternMatch &ms, int l) {
  if (l < 0 || l >= ms.level || ms.capture[l].len == kCaptureOpen) lua_error("invalid capture index");
}

void pattern_push_capture(const PatternMatch &ms, int i) {
  if (ms.capture[i].len == kCaptureOpen) lua_error("unfinished capture");
  lua_pushlstring(ms.capture[i].start, ms.capture[i].len);
}

const char *pattern_match(PatternMatch &ms, const char *s, const char *p) {
  for (;;) {
    switch (*p) {
      case '\0':
        return s;
      case '(': {
        if (ms.level >= kMaxCaptures) lua_error("too many captures");
        ms.capture[ms.level].start = s;
        ms.capture[ms.level].len = kCaptureOpen;
        ms.level++;
        const char *r = pattern_match(ms, s, p + 1);
        if (r == nullptr) ms.level--;
        return r;
      }
      case ')': {
        int l = -1;
        for (int i = ms.level - 1; i >= 0; i--)
          if (ms.capture[i].len == kCaptureOpen) {
            l = i;
            break;
          }
        if (l < 0) lua_error("invalid pattern capture");
        ms.capture[l].len = s - ms.capture[l].start;
        const char *r = pattern_match(ms, s, p + 1);
        if (r == nullptr) ms.capture[l].len = kCaptureOpen;
        return r;
      }
      case '$':
        if (p[1] == '\0') return s == ms.subject_end ? s : nullptr;
        break;
      case '%':
        if (std::isdigit(static_cast<unsigned char>(p[1]))) {
          s = match_backref(ms, s, p[1] - '1');
          if (s == nullptr) return nullptr;
          p += 2;
          continue;
        }
        if (p[1] == 'b') {
          s = match_balance(ms, s, p + 2);
          if (s == nullptr) return nullptr;
          p += 4;
          continue;
        }
        break;
      default:
        break;
    }
    const char *ep = luaI_classend(const_cast<char *>(p));
    bool m = single_at(ms, s, p, ep);
    switch (*ep) {
      case '?': {
        if (m) {
          const char *r = pattern_match(ms, s + 1, ep + 1);
          if (r != nullptr) return r;
        }
        p = ep + 1;
        continue;
      }
      case '*':
      case '+': {
        if (*ep == '+' && !m) return nullptr;
        const char *start = (*ep == '+') ? s + 1 : s;
        long count = 0;
        while (single_at(ms, start + count, p, ep)) count++;
        // longest first, giving back one byte at a time
        for (; count >= 0; count--) {
          const char *r = pattern_match(ms, start + count, ep + 1);
          if (r != nullptr) return r;
        }
        return nullptr;
      }
      case '-': {
        for (;;) {
          const char *r = pattern_match(ms, s, ep + 1);
          if (r != nullptr) return r;
          if (!single_at(ms, s, p, ep)) return nullptr;
          s++;
        }
      }
      default:
        if (!m) return nullptr;
        s++;
        p = ep;
        continue;
    }
  }
}
