/* Services on values: equality and the number <-> string conversions. */
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "lobject.h"

namespace lua32 {

/* A numeral as §1.7 with optional sign and surrounding white space. */
int luaO_str2d(const char *s, size_t len, double *result) {
  size_t n = strnlen(s, len);   /* conversion stops at an embedded NUL */
  size_t i = 0;
  auto isws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (i < n && isws(s[i])) i++;
  size_t start = i;
  if (i < n && (s[i] == '+' || s[i] == '-')) i++;
  size_t digits = 0;
  while (i < n && isdigit((unsigned char)s[i])) { i++; digits++; }
  if (i < n && s[i] == '.') {
    i++;
    while (i < n && isdigit((unsigned char)s[i])) { i++; digits++; }
  }
  if (digits == 0) return 0;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    i++;
    if (i < n && (s[i] == '+' || s[i] == '-')) i++;
    size_t ed = 0;
    while (i < n && isdigit((unsigned char)s[i])) { i++; ed++; }
    if (ed == 0) return 0;
  }
  size_t end = i;
  while (i < n && isws(s[i])) i++;
  if (i != n) return 0;
  char buf[128];
  std::string big;
  const char *txt;
  size_t tl = end - start;
  if (tl < sizeof(buf)) {
    memcpy(buf, s + start, tl);
    buf[tl] = '\0';
    txt = buf;
  } else {
    big.assign(s + start, tl);
    txt = big.c_str();
  }
  *result = strtod(txt, nullptr);
  return 1;
}

/* Whole numbers of up to 15 digits, the common case, are written directly:
   "%.16g" prints them as their digits, and -0 as "-0" (left to snprintf). */
int luaO_num2str(double n, char *buf) {
  if (n > -1e15 && n < 1e15 && n != 0) {
    long w = (long)n;
    if ((double)w == n) {
      char digits[16];
      unsigned long u = w < 0 ? 0ul - (unsigned long)w : (unsigned long)w;
      int k = 0;
      do {
        digits[k++] = (char)('0' + u % 10);
        u /= 10;
      } while (u);
      int len = 0;
      if (w < 0) buf[len++] = '-';
      while (k) buf[len++] = digits[--k];
      buf[len] = '\0';
      return len;
    }
  }
  return snprintf(buf, 32, "%.16g", n);
}

int luaO_equal(const TValue *a, const TValue *b) {
  if (a->tt != b->tt) return 0;
  switch (a->tt) {
    case TNIL: return 1;
    case TNUMBER: return a->v.n == b->v.n;
    default: return a->v.gc == b->v.gc;
  }
}

}  // namespace lua32
