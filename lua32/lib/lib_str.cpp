// The string library: lengths, substrings, case, repetition, bytes, strfind
// and gsub. format lives in lib_format.cpp.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "lauxlib.h"
#include "lib_internal.h"
#include "lib_pattern.h"
#include "lib_text.h"
#include "lualib.h"

// Implements the string functions that Lua programs call and registers them from one table. The
// functions here read their arguments with the luaL_check calls, which raise on a bad argument,
// and leave results with the lua_push calls. Subjects carry an explicit length and may hold NUL
// bytes, while patterns are read as C strings. strfind and gsub fill a PatternMatch with the
// bounds of the subject, let the matcher record captures in it, and then turn pointers into
// positions or replacement text.
void s_format();  // lib_format.cpp

namespace {

// Negative positions count from the end: -1 is the last byte.
long absolute_position(long pos, long len) { return pos >= 0 ? pos : len + pos + 1; }

void s_strlen() {
  long len = 0;
  luaL_check_lstr(1, &len);
  lua_pushnumber(static_cast<double>(len));
}

// Out-of-range ends are clipped, not refused. For strsub("hello", -3, -2) the ends become 5 - 3 +
// 1 = 3 and 5 - 2 + 1 = 4, so two bytes are taken from s + 2: "ll".
void s_strsub() {
  long len = 0;
  const char *s = luaL_check_lstr(1, &len);
  long i = absolute_position(luaL_check_long(2), len);
  long j = absolute_position(luaL_opt_long(3, -1), len);
  if (i < 1) i = 1;
  if (j > len) j = len;
  // Clipping only raises i and only lowers j, so a start past the end or a reversed range shows up
  // here as i > j and yields the empty string.
  if (i <= j)
    lua_pushlstring(s + i - 1, j - i + 1);
  else
    lua_pushstring("");
}

// The byte that strlower or strupper makes of each byte, in the current locale.
#if defined(__GLIBC__)
// glibc's own tables, the ones tolower() and toupper() read.
using CaseMap = const int32_t *;
CaseMap lower_map() { return *__ctype_tolower_loc(); }
CaseMap upper_map() { return *__ctype_toupper_loc(); }
// The index goes through unsigned char because a plain char can be negative for bytes from 128 up.
char map_byte(CaseMap map, char c) { return static_cast<char>(map[static_cast<unsigned char>(c)]); }
#else
using CaseMap = int (*)(int);
CaseMap lower_map() { return [](int c) { return std::tolower(c); }; }
CaseMap upper_map() { return [](int c) { return std::toupper(c); }; }
char map_byte(CaseMap map, char c) { return static_cast<char>(map(static_cast<unsigned char>(c))); }
#endif

// The space for all len bytes is taken first, so the loop can write without a bounds check; the
// bytes belong to the text only after commit().
void change_case(CaseMap map) {
  long len = 0;
  const char *s = luaL_check_lstr(1, &len);
  TextBuffer r;
  char *out = r.room(static_cast<size_t>(len));
  for (long i = 0; i < len; i++) out[i] = map_byte(map, s[i]);
  r.commit(static_cast<size_t>(len));
  r.push_to_lua();
}

void s_strlower() { change_case(lower_map()); }
void s_strupper() { change_case(upper_map()); }

void s_strrep() {
  long len = 0;
  const char *s = luaL_check_lstr(1, &len);
  long n = luaL_check_long(2);
  if (len == 0 || n <= 0) {
    lua_pushstring("");
    return;
  }
  std::string r;
  // Dividing keeps the test itself from overflowing, which len * n could do; len is not zero here.
  bool too_big = static_cast<unsigned long>(n) > r.max_size() / static_cast<unsigned long>(len);
  if (!too_big) {
    try {
      // With the full size reserved, none of the appends has to reallocate.
      r.reserve(static_cast<size_t>(len) * static_cast<size_t>(n));
      for (long i = 0; i < n; i++) r.append(s, static_cast<size_t>(len));
    } catch (const std::exception &) {  // bad_alloc or length_error
      too_big = true;
    }
  }
  if (too_big) {
    r = std::string();
    lua_error("not enough memory");
  }
  lua_pushlstring(r.data(), static_cast<long>(r.size()));
}

void s_strbyte() {
  long len = 0;
  const char *s = luaL_check_lstr(1, &len);
  long pos = absolute_position(luaL_opt_long(2, 1), len);
  // An empty string raises even with the default position, since 1 > len when len is 0.
  luaL_arg_check(pos >= 1 && pos <= len, 2, "out of range");
  lua_pushnumber(static_cast<unsigned char>(s[pos - 1]));
}

void s_strchar() {
  std::string r;
  for (int i = 1; lua_getparam(i) != LUA_NOOBJECT; i++) {
    double c = luaL_check_number(i);
    // The range is tested before the cast, as converting a double that does not fit an int is
    // undefined. 3.5 fails because the cast gives 3.
    luaL_arg_check(c >= 0 && c <= 255 && c == static_cast<int>(c), i, "invalid value");
    r += static_cast<char>(static_cast<int>(c));
  }
  lua_pushlstring(r.data(), static_cast<long>(r.size()));
}

void push_captures(const PatternMatch &ms) {
  for (int i = 0; i < ms.level; i++) pattern_push_capture(ms, i);
}

const char *find_plain(const char *s, size_t len, const char *p, size_t plen) {
  if (plen == 0) return s;
  if (plen > len) return nullptr;
  // The last start at which p still fits: with len 5 and plen 2 this is s + 3. The length test
  // above keeps the unsigned subtraction from wrapping.
  const char *last = s + (len - plen);
  for (const char *q = s; q <= last; q++) {
    // The search stops at last, so a first byte found here has plen bytes behind it for memcmp to
    // read.
    q = static_cast<const char *>(std::memchr(q, *p, static_cast<size_t>(last - q) + 1));
    if (q == nullptr) return nullptr;
    if (std::memcmp(q, p, plen) == 0) return q;
  }
  return nullptr;
}

void s_strfind() {
  long len = 0;
  const char *s = luaL_check_lstr(1, &len);
  const char *p = luaL_check_string(2);
  long init = absolute_position(luaL_opt_long(3, 1), len);
  // len + 1 is accepted, so a search may start at the very end, where an empty match is still
  // possible.
  luaL_arg_check(init >= 1 && init <= len + 1, 3, "out of range");
  // Any fourth argument asks for a plain search, whatever its value, even nil. A pattern without
  // special characters takes the same path, as it can only match itself.
  bool plain = lua_getparam(4) != LUA_NOOBJECT || std::strpbrk(p, "^$*+?.([%-") == nullptr;
  if (plain) {
    size_t plen = std::strlen(p);
    const char *at = find_plain(s + init - 1, static_cast<size_t>(len - init + 1), p, plen);
    if (at == nullptr) {
      lua_pushnil();
      return;
    }
    lua_pushnumber(static_cast<double>(at - s + 1));
    // The end position is inclusive: "lo" in "hello" is found at offset 3, giving 4 and 3 + 2 = 5.
    // An empty pattern gives an end one below its start.
    lua_pushnumber(static_cast<double>(at - s + static_cast<long>(plen)));
    return;
  }
  PatternMatch ms;
  ms.subject = s;
  ms.subject_end = s + len;
  const char *at = s + init - 1;
  const char *e = nullptr;
  // An anchored pattern gets a single try at init, not at the start of the subject.
  if (*p == '^') {
    ms.level = 0;
    e = pattern_match(ms, at, p + 1);
  } else {
    at = pattern_find(ms, at, p, &e);
  }
  if (e == nullptr) {
    lua_pushnil();
    return;
  }
  lua_pushnumber(static_cast<double>(at - s + 1));
  // e is one past the match, which as an offset equals the 1-based last position: `l+' in "hello"
  // spans offsets 2 to 4 and returns 3 and 4.
  lua_pushnumber(static_cast<double>(e - s));
  push_captures(ms);
}

// gsub's third argument. A string (or number) is read on the first match
// only, as reading a number makes its text: a gsub without a match makes none.
struct Replacement {
  lua_Object object;
  // Needs its own flag, because text stays null for a function even after the check.
  bool read = false;
  const char *text = nullptr;  // the template, once read; nullptr for a function
  long len = 0;
};

// Appends the replacement of one match: the template with its captures, or
// the string the function returns for them.
void add_replacement(TextBuffer &out, const PatternMatch &ms, Replacement &repl) {
  if (!repl.read) {
    repl.read = true;
    if (lua_isstring(repl.object)) {
      repl.text = lua_getstring(repl.object);
      repl.len = lua_strlen(repl.object);
    }
  }
  if (repl.text != nullptr) {
    const char *r = repl.text;
    const char *end = r + repl.len;
    while (r < end) {
      const char *percent = static_cast<const char *>(std::memchr(r, '%', static_cast<size_t>(end - r)));
      if (percent == nullptr) {
        out.append(r, static_cast<size_t>(end - r));
        return;
      }
      out.append(r, static_cast<size_t>(percent - r));
      r = percent + 1;
      char d = r < end ? *r++ : '\0';  // a final `%' takes the terminating NUL
      if (std::isdigit(static_cast<unsigned char>(d))) {
        // `%1' gives l = 0 and `%0' gives -1, so the check must come before the capture array is
        // read. A character that is not a digit stands for itself: `%%' adds one `%'.
        int l = d - '1';
        pattern_check_capture(ms, l);
        out.append(ms.capture[l].start, static_cast<size_t>(ms.capture[l].len));
      } else {
        out.push(d);
      }
    }
    return;
  }
  // The block drops the captures and results of each call, so the stack does not grow with the
  // number of matches.
  lua_beginblock();
  push_captures(ms);
  lib_call_or_unwind(repl.object);
  lua_Object r = lua_getresult(1);
  // The text is copied before the block ends, while the result still has its slot. A result that
  // is neither string nor number adds nothing, so the match disappears.
  if (r != LUA_NOOBJECT && lua_isstring(r)) out.append(lua_getstring(r), static_cast<size_t>(lua_strlen(r)));
  lua_endblock();
}

void s_gsub() {
  long len = 0;
  const char *src = luaL_check_lstr(1, &len);
  const char *p = luaL_check_string(2);
  Replacement repl{lua_getparam(3)};
  luaL_arg_check(lua_isstring(repl.object) || lua_isfunction(repl.object), 3, "string or function expected");
  // No subject gives more matches than this: one for each byte and an empty one at the end.
  // gsub("abc", "", "-") makes 4 and returns "-a-b-c-".
  long max = luaL_opt_long(4, len + 1);
  PatternMatch ms;
  ms.subject = src;
  ms.subject_end = src + len;
  bool anchor = *p == '^';
  if (anchor) p++;
  TextBuffer out;
  long n = 0;
  const char *at = src;
  while (n < max) {
    const char *e = nullptr;
    if (anchor) {
      ms.level = 0;
      e = pattern_match(ms, at, p);
    } else {
      const char *start = pattern_find(ms, at, p, &e);
      if (start == nullptr) break;  // no match from here on: the rest is copied below
      // The bytes passed over by the search are copied before the replacement is added, which
      // keeps the output in subject order.
      out.append(at, static_cast<size_t>(start - at));
      at = start;
    }
    if (e != nullptr) {
      n++;
      add_replacement(out, ms, repl);
    }
    // After an empty match one byte is copied and skipped; without that step the same empty match
    // would be found again. At the end of the subject there is no byte left, so the loop stops.
    if (e != nullptr && e > at) {
      at = e;
    } else if (at < ms.subject_end) {
      out.push(*at++);
    } else {
      break;
    }
    if (anchor) break;
  }
  // Copies what follows the last match, or the whole subject when max is zero or negative.
  out.append(at, static_cast<size_t>(ms.subject_end - at));
  out.push_to_lua();
  lua_pushnumber(static_cast<double>(n));
}

const struct luaL_reg kStringLib[] = {
    {"strlen", s_strlen},   {"strsub", s_strsub},   {"strlower", s_strlower}, {"strupper", s_strupper},
    {"strrep", s_strrep},   {"strbyte", s_strbyte}, {"ascii", s_strbyte},     {"strchar", s_strchar},
    {"strfind", s_strfind}, {"format", s_format},   {"gsub", s_gsub},
};

}  // namespace

extern "C" void lua_strlibopen(void) {
  lua_open();
  luaL_openlib(kStringLib, static_cast<int>(sizeof kStringLib / sizeof kStringLib[0]));
}
