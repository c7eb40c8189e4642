// Heap strings (copies, prefixes, formatting, case changes) and the in-place
// walk over the LF-separated lines of a text.
#include "velmorakit.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Every string result is a block of exactly count + 1 bytes holding the
// first count characters of s.
char *copyPrefix(const char *s, size_t count)
{
  char *block = static_cast<char *>(malloc(count + 1));
  memcpy(block, s, count);
  block[count] = '\0';
  return block;
}

constexpr size_t kFormatBufferSize = 65536;

} // namespace

extern "C" {

char *utlStrDup(const char *s)
{
  return copyPrefix(s, strlen(s));
}

char *utlStrDupSize(const char *s, int n)
{
  size_t len = strlen(s);
  size_t count = n <= 0 ? 0 : (len < static_cast<size_t>(n) ? len : static_cast<size_t>(n));
  return copyPrefix(s, count);
}

char *utlStrDupUntil(const char *s, char c)
{
  const char *stop = s;
  while (*stop != '\0' && *stop != c)
    ++stop;
  return copyPrefix(s, static_cast<size_t>(stop - s));
}

char *utlStrDupPlus(const char *s, int extra)
{
  size_t len = strlen(s);
  size_t room = extra > 0 ? static_cast<size_t>(extra) : 0;
  char *block = static_cast<char *>(malloc(len + room + 1));
  memcpy(block, s, len + 1);
  return block;
}

char *utlStr(int n)
{
  char *block = static_cast<char *>(malloc((n > 0 ? static_cast<size_t>(n) : 0) + 1));
  block[0] = '\0';
  return block;
}

char *utlStrf(const char *fmt, ...)
{
  // Bounded formatting: a text longer than 65,535 characters is cut there.
  char buffer[kFormatBufferSize];
  va_list args;
  va_start(args, fmt);
  int written = vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  if (written < 0)
    buffer[0] = '\0';
  return utlStrDup(buffer);
}

char *utlStrCat(const char *a, const char *b)
{
  size_t la = strlen(a), lb = strlen(b);
  char *block = static_cast<char *>(malloc(la + lb + 1));
  memcpy(block, a, la);
  memcpy(block + la, b, lb + 1);
  return block;
}

char *utlStrUpper(const char *s)
{
  char *copy = utlStrDup(s);
  for (char *p = copy; *p; ++p)
    *p = static_cast<char>(toupper(static_cast<unsigned char>(*p)));
  return copy;
}

char *utlStrLower(const char *s)
{
  char *copy = utlStrDup(s);
  for (char *p = copy; *p; ++p)
    *p = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
  return copy;
}

const char *utlGetLine(const char *s, int *len)
{
  *len = 0;
  for (; *s != '\0'; ++s) {
    if (*s == '\n')
      return s + 1;
    if (*s != '\r')
      ++*len;
  }
  return s;
}

int utlStrLines(const char *s)
{
  int lines = 1;
  for (; *s; ++s)
    if (*s == '\n')
      ++lines;
  return lines;
}

} // extern "C"
