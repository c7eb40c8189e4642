// The pattern language: classes, sets, quantifiers, captures, back-references
// and balanced matches. Backtracking, leftmost match.
//
// A single-character item (`.', a character, `%x' or a set) is decoded once
// into an Item before it is tried, so that the loops that run it over many
// characters test one byte with one table look-up instead of classifying the
// pattern letter again for every byte.
#include <cctype>
#include <cstring>

#include "lauxlib.h"
#include "lib_pattern.h"
#include "linterrupt.h"
#include "lualib.h"

namespace {

// The character classes as bits of one mask. With glibc these are the bits of
// its own classification table for the current locale (what isalpha() and the
// others read), so a test is one look-up; elsewhere the bits are computed
// through <cctype>.
#if defined(__GLIBC__)
using ClassMask = unsigned short;
constexpr ClassMask kAlpha = _ISalpha, kCntrl = _IScntrl, kDigit = _ISdigit, kLower = _ISlower,
                    kPunct = _ISpunct, kSpace = _ISspace, kUpper = _ISupper, kAlnum = _ISalnum,
                    kXdigit = _ISxdigit;
inline const ClassMask *class_table() { return *__ctype_b_loc(); }
inline ClassMask classes_of(const ClassMask *table, int c) { return table[c]; }
#else
using ClassMask = unsigned short;
constexpr ClassMask kAlpha = 1, kCntrl = 2, kDigit = 4, kLower = 8, kPunct = 16, kSpace = 32, kUpper = 64,
                    kAlnum = 128, kXdigit = 256;
inline const ClassMask *class_table() { return nullptr; }
inline ClassMask classes_of(const ClassMask *, int c) {
  return (std::isalpha(c) ? kAlpha : 0) | (std::iscntrl(c) ? kCntrl : 0) | (std::isdigit(c) ? kDigit : 0) |
         (std::islower(c) ? kLower : 0) | (std::ispunct(c) ? kPunct : 0) | (std::isspace(c) ? kSpace : 0) |
         (std::isupper(c) ? kUpper : 0) | (std::isalnum(c) ? kAlnum : 0) | (std::isxdigit(c) ? kXdigit : 0);
}
#endif

// The classes that a letter after `%' names, in either case; 0 for any other
// character (`%z' is handled apart: it is no class of the table).
inline ClassMask letter_mask(int letter) {
  switch (letter | 0x20) {
    case 'a': return kAlpha;
    case 'c': return kCntrl;
    case 'd': return kDigit;
    case 'l': return kLower;
    case 'p': return kPunct;
    case 's': return kSpace;
    case 'u': return kUpper;
    case 'w': return kAlnum;
    case 'x': return kXdigit;
    default: return 0;
  }
}

inline bool is_ascii_upper(int c) { return c >= 'A' && c <= 'Z'; }

// `%cl' against the character c: a class (an upper-case letter is its
// complement), `%z' for the zero byte, or else cl itself.
bool class_matches(const ClassMask *table, int c, int cl) {
  if ((cl | 0x20) == 'z') return (c == 0) != is_ascii_upper(cl);
  ClassMask mask = letter_mask(cl);
  if (mask == 0) return cl == c;
  return ((classes_of(table, c) & mask) != 0) != is_ascii_upper(cl);
}

// p points at `[', end_set at the closing `]'.
bool set_matches(const ClassMask *table, int c, const char *p, const char *end_set) {
  bool negate = false;
  p++;
  if (*p == '^') {
    negate = true;
    p++;
  }
  while (p < end_set) {
    if (*p == '%' && p + 1 < end_set) {
      p++;
      if (class_matches(table, c, static_cast<unsigned char>(*p))) return !negate;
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

using Item = PatternItem;
static_assert(sizeof(ClassMask) == sizeof(PatternItem::mask), "a class mask fits an item");

// p is the start of the item, ep its end (what luaI_classend returns).
inline Item decode_item(const char *p, const char *ep) {
  Item it{Item::kChar, false, static_cast<unsigned char>(*p), 0, nullptr, nullptr, nullptr};
  switch (*p) {
    case '.':
      it.kind = Item::kAny;
      break;
    case '%': {
      int cl = static_cast<unsigned char>(p[1]);
      it.negate = is_ascii_upper(cl);
      if ((cl | 0x20) == 'z') {
        it.kind = Item::kZero;
      } else if ((it.mask = letter_mask(cl)) != 0) {
        it.kind = Item::kClass;
      } else {
        it.ch = static_cast<unsigned char>(cl);
      }
      break;
    }
    case '[':
      it.kind = Item::kSet;
      it.set = p;
      it.set_end = ep - 1;
      break;
    default:
      break;
  }
  return it;
}

inline bool item_matches(const ClassMask *table, const Item &it, int c) {
  switch (it.kind) {
    case Item::kAny: return true;
    case Item::kChar: return c == it.ch;
    case Item::kClass: return ((classes_of(table, c) & it.mask) != 0) != it.negate;
    case Item::kZero: return (c == 0) != it.negate;
    default:
      if (it.answers != nullptr) return ((it.answers[c >> 3] >> (c & 7)) & 1) != 0;
      return set_matches(table, c, it.set, it.set_end);
  }
}

// Gives a set item the answers of its set for all bytes once the search has
// decoded that set kSetUsesBeforeAnswers times (short searches never pay for
// working them out), as long as the search has room for another set.
void attach_answers(PatternMatch &ms, const ClassMask *table, Item &it) {
  constexpr int kSetUsesBeforeAnswers = 4;
  if (it.kind != Item::kSet || ms.sets_stale) return;
  for (PatternSetAnswers &entry : ms.sets) {
    if (entry.set == nullptr) entry.set = it.set;
    if (entry.set != it.set) continue;
    if (!entry.ready) {
      if (++entry.uses < kSetUsesBeforeAnswers) return;
      std::memset(entry.bits, 0, sizeof entry.bits);
      for (int c = 0; c < 256; c++)
        if (set_matches(table, c, it.set, it.set_end)) entry.bits[c >> 3] |= static_cast<unsigned char>(1u << (c & 7));
      entry.ready = true;
    }
    it.answers = entry.bits;
    return;
  }
}

// The end of the longest run of characters from s on that match the item.
const char *run_end(const ClassMask *table, const Item &it, const char *s, const char *end) {
  switch (it.kind) {
    case Item::kAny:
      return end;
    case Item::kChar:
      while (s < end && static_cast<unsigned char>(*s) == it.ch) s++;
      return s;
    case Item::kClass:
      while (s < end && ((classes_of(table, static_cast<unsigned char>(*s)) & it.mask) != 0) != it.negate) s++;
      return s;
    default:
      while (s < end && item_matches(table, it, static_cast<unsigned char>(*s))) s++;
      return s;
  }
}

// The first position from s on where the item matches the byte there, or end.
const char *next_match(const ClassMask *table, const Item &it, const char *s, const char *end) {
  switch (it.kind) {
    case Item::kAny:
      return s;
    case Item::kChar: {
      const void *at = std::memchr(s, it.ch, static_cast<size_t>(end - s));
      return at != nullptr ? static_cast<const char *>(at) : end;
    }
    case Item::kClass:
      while (s < end && ((classes_of(table, static_cast<unsigned char>(*s)) & it.mask) != 0) == it.negate) s++;
      return s;
    default:
      while (s < end && !item_matches(table, it, static_cast<unsigned char>(*s))) s++;
      return s;
  }
}

// The end of the single-character item at p (one past it, before any
// quantifier); raises on an unfinished `%' or set.
inline const char *class_end(const char *p) {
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

// The item at p when whatever matches p must begin with one byte of it: a
// single-character item that its quantifier (none or `+') does not let match
// nothing. Not for the end of the pattern, captures, an end anchor, `%b' or a
// back-reference.
bool required_item_at(const char *p, Item &item) {
  switch (*p) {
    case '\0':
    case '(':
    case ')':
      return false;
    case '$':
      if (p[1] == '\0') return false;
      break;
    case '%':
      if (std::isdigit(static_cast<unsigned char>(p[1])) || p[1] == 'b') return false;
      break;
    default:
      break;
  }
  const char *ep = class_end(p);
  if (*ep == '*' || *ep == '?' || *ep == '-') return false;
  item = decode_item(p, ep);
  return true;
}

// The item that every match of the whole pattern p must begin with, when there
// is one: the required item after its opening captures, as long as they are
// few enough to open without the "too many captures" error.
bool required_first_item(const char *p, Item &first) {
  int opened = 0;
  while (*p == '(') {
    p++;
    if (++opened > kMaxCaptures) return false;
  }
  return required_item_at(p, first);
}

// The same for the rest of a pattern, p, in the middle of a match: closing
// captures may come first, as long as each closes one that is open (those
// match nothing and cannot fail).
bool required_next_item(const PatternMatch &ms, const char *p, Item &next) {
  int open = 0;
  for (int i = 0; i < ms.level; i++)
    if (ms.capture[i].len == kCaptureOpen) open++;
  for (; *p == ')'; p++)
    if (open-- == 0) return false;
  return required_item_at(p, next);
}

// The rest of a pattern after a quantified item, for the tries of its loop:
// a position can begin a match of the rest only if the required next item,
// when there is one, matches the byte there.
class NextItem {
 public:
  NextItem(PatternMatch &ms, const ClassMask *table, const char *rest) : known_(required_next_item(ms, rest, item_)) {
    if (known_) attach_answers(ms, table, item_);
  }
  bool may_begin_at(const ClassMask *table, const char *at, const char *end) const {
    return !known_ || (at < end && item_matches(table, item_, static_cast<unsigned char>(*at)));
  }

 private:
  Item item_{};
  bool known_;
};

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

// The interrupt hook runs Lua code, which may change the locale: the search
// then goes on with the new classification table, as it would without the cache.
inline void poll_interrupt(PatternMatch &ms) {
  if (!lua32::luaI_interruptrequested()) return;
  lua32::luaI_takeinterrupt(lua_state);
  if (ms.classes != nullptr) ms.classes = class_table();
  ms.sets_stale = true;  // answers worked out so far stay with the items that have them, as the old table would
}

}  // namespace

extern "C" char *luaI_classend(char *p) { return const_cast<char *>(class_end(p)); }

extern "C" int luaI_singlematch(int c, char *p, char *ep) {
  return item_matches(class_table(), decode_item(p, ep), c);
}

void pattern_check_capture(const PatternMatch &ms, int l) {
  if (l < 0 || l >= ms.level || ms.capture[l].len == kCaptureOpen) lua_error("invalid capture index");
}

void pattern_push_capture(const PatternMatch &ms, int i) {
  if (ms.capture[i].len == kCaptureOpen) lua_error("unfinished capture");
  lua_pushlstring(ms.capture[i].start, ms.capture[i].len);
}

const char *pattern_match(PatternMatch &ms, const char *s, const char *p) {
  // Every step of a backtracking search comes through here, so this one poll
  // bounds the time a stop waits, however the pattern explodes.
  poll_interrupt(ms);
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
    const char *ep = class_end(p);
    const ClassMask *table = ms.classes != nullptr ? ms.classes : class_table();
    Item item = decode_item(p, ep);
    attach_answers(ms, table, item);
    bool m = s < ms.subject_end && item_matches(table, item, static_cast<unsigned char>(*s));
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
        // Longest first, giving back one byte at a time. After the first try
        // fails, when the rest must begin with an item, only the ends
        // followed by a byte of it are tried.
        const char *at = run_end(table, item, start, ms.subject_end);
        const char *r = pattern_match(ms, at, ep + 1);
        if (r != nullptr || at == start) return r;
        NextItem next(ms, table, ep + 1);
        while (at-- > start) {
          if (!next.may_begin_at(table, at, ms.subject_end)) continue;
          r = pattern_match(ms, at, ep + 1);
          if (r != nullptr) return r;
        }
        return nullptr;
      }
      case '-': {
        // Shortest first; after the first try, only where the rest may begin.
        const char *r = pattern_match(ms, s, ep + 1);
        if (r != nullptr) return r;
        NextItem next(ms, table, ep + 1);
        for (;;) {
          if (s >= ms.subject_end || !item_matches(table, item, static_cast<unsigned char>(*s))) return nullptr;
          s++;
          if (!next.may_begin_at(table, s, ms.subject_end)) continue;
          r = pattern_match(ms, s, ep + 1);
          if (r != nullptr) return r;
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

const char *pattern_find(PatternMatch &ms, const char *s, const char *p, const char **match_end) {
  ms.classes = class_table();
  if (ms.first_of != p) {  // gsub searches again and again for the same pattern
    ms.first_required = required_first_item(p, ms.first);
    ms.first_of = p;
  }
  const bool filtered = ms.first_required;
  Item &first = ms.first;
  if (filtered) attach_answers(ms, ms.classes, first);
  // The skipping loop polls too, once per block of bytes, as a search through
  // a long subject that it rules out entirely never reaches pattern_match.
  constexpr long kPollEvery = 1 << 16;
  for (;; s++) {
    if (filtered) {
      for (;;) {
        const char *block_end = ms.subject_end - s > kPollEvery ? s + kPollEvery : ms.subject_end;
        s = next_match(ms.classes, first, s, block_end);
        if (s < block_end || s == ms.subject_end) break;
        poll_interrupt(ms);
      }
      if (s == ms.subject_end) return nullptr;  // the item needs a byte: no match at the end either
    }
    ms.level = 0;
    const char *e = pattern_match(ms, s, p);
    if (e != nullptr) {
      *match_end = e;
      return s;
    }
    if (s >= ms.subject_end) return nullptr;
  }
}
