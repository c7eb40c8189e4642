// format(fmt, ...): C printf conversions with Lua arguments, plus %q.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "lauxlib.h"
#include "lib_internal.h"
#include "lib_text.h"

namespace {

// Builds the result of format in a TextBuffer, copying literal text and converting one Lua
// argument for each conversion. s_format scans flags, width and precision just to find their end
// and limit their length, then add_formatted passes that same text to snprintf. Plain %d and %s
// skip snprintf, and %q has its own writer. The Lua string is made once the whole format has been
// read.
bool is_flag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }

// Writes a literal that Lua reads back as the same string. Going by length keeps embedded zeros,
// and \000 has all three digits so that a digit after it is not taken into the escape.
void add_quoted(TextBuffer &out, int arg) {
  long len = 0;
  const char *s = luaL_check_lstr(arg, &len);
  out.push('"');
  for (long i = 0; i < len; i++) {
    switch (s[i]) {
      case '"': out.append("\\\"", 2); break;
      case '\\': out.append("\\\\", 2); break;
      case '\n': out.append("\\\n", 2); break;
      case '\0': out.append("\\000", 4); break;
      default: out.push(s[i]); break;
    }
  }
  out.push('"');
}

// Formats one value with a printf conversion and appends the result as a C
// string (a %c of 0 adds nothing). Most results fit in 256 bytes; a longer
// one is formatted again with room for all of it.
template <typename T>
void add_formatted(TextBuffer &out, const std::string &conversion, T value) {
  constexpr size_t kFirstTry = 256;
  char *at = out.room(kFirstTry);
  int n = std::snprintf(at, kFirstTry, conversion.c_str(), value);
  if (n <= 0) return;
  // snprintf returns the length without the terminator, so 255 characters fit the first try, while
  // 256 were cut and need 257 bytes.
  if (static_cast<size_t>(n) >= kFirstTry) {
    at = out.room(static_cast<size_t>(n) + 1);
    std::snprintf(at, static_cast<size_t>(n) + 1, conversion.c_str(), value);
  }
  // The length is measured, not taken from n: "%3c" of 0 gives n = 3, but just the two padding
  // spaces are kept.
  out.commit(std::strlen(at));
}

// A plain %d: the digits of the value, as printf writes them.
void add_decimal(TextBuffer &out, int value) {
  char digits[16];
  // Negating as unsigned also works for the minimum int, whose positive value does not fit an int:
  // -2147483648 becomes 2147483648.
  unsigned int u = value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
  char *p = digits + sizeof digits;
  // Digits are stored backwards from the end of the array, and the body runs at least once so that
  // 0 gives "0".
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (value < 0) *--p = '-';
  out.append(p, static_cast<size_t>(digits + sizeof digits - p));
}

[[noreturn]] void invalid_option() {
  lua_error("invalid option in `format'");
  for (;;) {
  }
}

}  // namespace

void s_format() {
  long flen = 0;
  const char *f = luaL_check_lstr(1, &flen);
  const char *end = f + flen;
  TextBuffer out;
  int arg = 1;
  while (f < end) {
    const char *percent = static_cast<const char *>(std::memchr(f, '%', static_cast<size_t>(end - f)));
    if (percent == nullptr) {
      out.append(f, static_cast<size_t>(end - f));
      break;
    }
    out.append(f, static_cast<size_t>(percent - f));
    f = percent + 1;
    if (f < end && *f == '%') {
      out.push(*f++);
      continue;
    }
    // One digit selects the argument, counted after the format: "%2$s" sets arg to 2 and the
    // increment below makes it 3. Later conversions carry on from there.
    if (f + 1 < end && std::isdigit(static_cast<unsigned char>(*f)) && f[1] == '$') {
      arg = *f - '0';
      f += 2;
    }
    arg++;
    const char *spec = f;  // flags, width and precision: the conversion without its `%'
    while (f < end && is_flag(*f)) f++;
    int digits = 0;
    while (f < end && std::isdigit(static_cast<unsigned char>(*f))) {
      f++;
      digits++;
    }
    if (f < end && *f == '.') {
      // This checks the width; the test after the block checks the precision, or the width when
      // there is no point. "%99d" passes and "%100d" is an error.
      if (digits > 2) lua_error("invalid format (width or precision too long)");
      f++;
      digits = 0;
      while (f < end && std::isdigit(static_cast<unsigned char>(*f))) {
        f++;
        digits++;
      }
    }
    if (digits > 2) lua_error("invalid format (width or precision too long)");
    if (f >= end) invalid_option();
    bool plain = f == spec;  // no flags, width or precision
    char conv = *f++;
    // f is captured by reference and has already passed the conversion letter, so "%1$5.2f" gives
    // "%5.2f", without the argument selector.
    auto conversion = [&] { return "%" + std::string(spec, static_cast<size_t>(f - spec)); };
    switch (conv) {
      case 'd':
      case 'i':
        if (plain) {
          add_decimal(out, lib_double_to_int(luaL_check_number(arg)));
          break;
        }
        [[fallthrough]];
      case 'c':
        add_formatted(out, conversion(), lib_double_to_int(luaL_check_number(arg)));
        break;
      case 'o':
      case 'u':
      case 'x':
      case 'X':
        // Going through long lets negative numbers wrap instead of being out of range: -1 with %x
        // gives ffffffff.
        add_formatted(out, conversion(),
                      static_cast<unsigned int>(static_cast<unsigned long>(lib_double_to_long(luaL_check_number(arg)))));
        break;
      case 'e':
      case 'E':
      case 'f':
      case 'g':
      case 'G':
        add_formatted(out, conversion(), luaL_check_number(arg));
        break;
      case 's': {
        const char *s = luaL_check_string(arg);
        if (plain)  // the string up to a zero byte
          out.append(s);
        else
          add_formatted(out, conversion(), s);
        break;
      }
      case 'q':
        add_quoted(out, arg);
        break;
      default:
        invalid_option();
    }
  }
  out.push_to_lua();
}
