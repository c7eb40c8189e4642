// format(fmt, ...): C printf conversions with Lua arguments, plus %q.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "lauxlib.h"
#include "lib_internal.h"

namespace {

constexpr const char *kFlags = "-+ #0";

void add_quoted(std::string &out, int arg) {
  long len = 0;
  const char *s = luaL_check_lstr(arg, &len);
  out += '"';
  for (long i = 0; i < len; i++) {
    switch (s[i]) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\\n"; break;
      case '\0': out += "\\000"; break;
      default: out += s[i]; break;
    }
  }
  out += '"';
}

// Formats one value with a printf conversion and appends the result as a C
// string (a %c of 0 adds nothing). Most results fit the buffer on the stack;
// a longer one is formatted again at its full size.
template <typename T>
void add_formatted(std::string &out, const std::string &conversion, T value) {
  char buf[256];
  int n = std::snprintf(buf, sizeof buf, conversion.c_str(), value);
  if (n <= 0) return;
  if (static_cast<size_t>(n) < sizeof buf) {
    out.append(buf);
    return;
  }
  std::string piece(static_cast<size_t>(n), '\0');
  std::snprintf(piece.data(), piece.size() + 1, conversion.c_str(), value);
  out.append(piece.c_str());
}

// A plain %d: the digits of the value, as printf writes them.
void add_decimal(std::string &out, int value) {
  char digits[16];
  unsigned int u = value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (value < 0) out += '-';
  while (k > 0) out += digits[--k];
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
  std::string out;
  int arg = 1;
  while (f < end) {
    if (*f != '%') {
      out += *f++;
      continue;
    }
    f++;
    if (f < end && *f == '%') {
      out += *f++;
      continue;
    }
    if (f + 1 < end && std::isdigit(static_cast<unsigned char>(*f)) && f[1] == '$') {
      arg = *f - '0';
      f += 2;
    }
    arg++;
    std::string conversion = "%";
    while (f < end && *f != '\0' && std::strchr(kFlags, *f) != nullptr) conversion += *f++;
    int digits = 0;
    while (f < end && std::isdigit(static_cast<unsigned char>(*f))) {
      conversion += *f++;
      digits++;
    }
    if (f < end && *f == '.') {
      if (digits > 2) lua_error("invalid format (width or precision too long)");
      conversion += *f++;
      digits = 0;
      while (f < end && std::isdigit(static_cast<unsigned char>(*f))) {
        conversion += *f++;
        digits++;
      }
    }
    if (digits > 2) lua_error("invalid format (width or precision too long)");
    if (f >= end) invalid_option();
    char conv = *f++;
    switch (conv) {
      case 'd':
      case 'i':
        if (conversion.size() == 1) {  // no flags, width or precision
          add_decimal(out, lib_double_to_int(luaL_check_number(arg)));
          break;
        }
        [[fallthrough]];
      case 'c':
        conversion += conv;
        add_formatted(out, conversion, lib_double_to_int(luaL_check_number(arg)));
        break;
      case 'o':
      case 'u':
      case 'x':
      case 'X':
        conversion += conv;
        add_formatted(out, conversion,
                      static_cast<unsigned int>(static_cast<unsigned long>(lib_double_to_long(luaL_check_number(arg)))));
        break;
      case 'e':
      case 'E':
      case 'f':
      case 'g':
      case 'G':
        conversion += conv;
        add_formatted(out, conversion, luaL_check_number(arg));
        break;
      case 's':
        if (conversion.size() == 1) {  // no flags, width or precision: the string up to a zero byte
          out.append(static_cast<const char *>(luaL_check_string(arg)));
          break;
        }
        conversion += conv;
        add_formatted(out, conversion, static_cast<const char *>(luaL_check_string(arg)));
        break;
      case 'q':
        add_quoted(out, arg);
        break;
      default:
        invalid_option();
    }
  }
  lua_pushlstring(out.data(), static_cast<long>(out.size()));
}
