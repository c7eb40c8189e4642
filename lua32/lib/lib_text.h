/* A result string under construction, for the string library (not installed).
   It lives on the C stack while it is short (most results of format, strupper
   or gsub are) and moves to the heap when it grows past that, so a short result
   costs no allocation and no bookkeeping per byte beyond one bounds check. */
#ifndef LUA32_LIB_TEXT_H
#define LUA32_LIB_TEXT_H

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "lua.h"

class TextBuffer {
 public:
  TextBuffer() = default;
  TextBuffer(const TextBuffer &) = delete;  // data_ may point into this object
  TextBuffer &operator=(const TextBuffer &) = delete;

  void append(const char *s, size_t n) {
    std::memcpy(room(n), s, n);
    len_ += n;
  }
  void append(const char *s) { append(s, std::strlen(s)); }
  void push(char c) {
    if (len_ == cap_) grow(1);
    data_[len_++] = c;
  }

  /* Space for n more bytes at the end; commit(k) then adds the first k of them. */
  char *room(size_t n) {
    if (n > cap_ - len_) grow(n);
    return data_ + len_;
  }
  void commit(size_t k) { len_ += k; }

  const char *data() const { return data_; }
  size_t size() const { return len_; }

  /* Pushes the text as a Lua string. */
  void push_to_lua() const { lua_pushlstring(data_, static_cast<long>(len_)); }

 private:
  void grow(size_t extra) {
    if (extra > heap_.max_size() - len_) throw std::length_error("TextBuffer");
    size_t cap = cap_ * 2;
    if (cap - len_ < extra) cap = len_ + extra;
    std::vector<char> bigger(cap);
    std::memcpy(bigger.data(), data_, len_);
    heap_.swap(bigger);
    data_ = heap_.data();
    cap_ = cap;
  }

  char small_[256];
  std::vector<char> heap_;
  char *data_ = small_;
  size_t len_ = 0;
  size_t cap_ = sizeof small_;
};

#endif
