// 8-bit strings crossing the API: UTF-8 where the bytes form valid UTF-8,
// Windows-1252 for every other byte.
#include "element.h"

namespace trova {
namespace {

// Windows-1252 code points of bytes 0x80..0x9F; the five unassigned bytes keep their value.
const char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Length of the valid UTF-8 sequence starting at p (at most n bytes), 0 if none.
size_t utf8Sequence(const unsigned char *p, size_t n, char32_t *cp) {
    unsigned char c = p[0];
    size_t len;
    char32_t v;
    if (c >= 0xC2 && c <= 0xDF) { len = 2; v = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { len = 3; v = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { len = 4; v = c & 0x07; }
    else return 0;
    if (n < len) return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        v = (v << 6) | (p[i] & 0x3F);
    }
    if ((len == 3 && v < 0x800) || (len == 4 && (v < 0x10000 || v > 0x10FFFF)) ||
        (v >= 0xD800 && v <= 0xDFFF))
        return 0;
    *cp = v;
    return len;
}

char16_t singleByte(unsigned char c) {
    if (c >= 0x80 && c < 0xA0) return cp1252High[c - 0x80];
    return c;
}

}  // namespace

int keyCharCode(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp < 0x100)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (cp1252High[i] == cp) return 0x80 + i;
    // Outside the 8-bit range: above every special key code, so that a letter
    // such as U+0148 is never taken for Up (328).
    return static_cast<int>(0x10000 + cp);
}

int charUnits(const std::string &s, size_t i, size_t *len) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') { *len = 1; return 0; }
    if (c < 0x80) { *len = 1; return 1; }
    char32_t cp;
    size_t n = utf8Sequence(reinterpret_cast<const unsigned char *>(s.data()) + i, s.size() - i, &cp);
    if (n == 0) { *len = 1; return 1; }
    *len = n;
    return cp >= 0x10000 ? 2 : 1;
}

QString decode8(const std::string &s) {
    QString out;
    out.reserve(static_cast<qsizetype>(s.size()));
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s.data());
    size_t n = s.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = p[i];
        if (c < 0x80) {
            if (!(c == '\r' && i + 1 < n && p[i + 1] == '\n')) out.append(QChar(c));
            ++i;
            continue;
        }
        char32_t cp;
        size_t len = utf8Sequence(p + i, n - i, &cp);
        if (len == 0) {
            out.append(QChar(singleByte(c)));
            ++i;
        } else {
            if (cp >= 0x10000) {
                out.append(QChar(QChar::highSurrogate(cp)));
                out.append(QChar(QChar::lowSurrogate(cp)));
            } else {
                out.append(QChar(static_cast<char16_t>(cp)));
            }
            i += len;
        }
    }
    return out;
}

QString decode8(const char *s) { return s ? decode8(std::string(s)) : QString(); }

std::string encodeUtf8(const QString &s) {
    QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

}  // namespace trova
