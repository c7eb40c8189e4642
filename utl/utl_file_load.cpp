// Whole-file text input as raw bytes, and file sizes. Only regular files are
// read: a FIFO or a device is opened without waiting for it (O_NONBLOCK) and
// refused once its type is known. A file is read to its end whatever size it
// reports, as files under /proc report 0.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "utl_descriptor.h"
#include "utl_file_error.h"
#include "velmorakit.h"

namespace {

// A growing malloc block for the text, released unless handed out.
class TextBuffer {
 public:
  ~TextBuffer() { free(data_); }
  // False when the allocation fails; the former block then stays.
  bool reserve(size_t capacity) {
    if (capacity <= capacity_) return true;
    char *grown = static_cast<char *>(realloc(data_, capacity));
    if (!grown) return false;
    data_ = grown;
    capacity_ = capacity;
    return true;
  }
  char *data() { return data_; }
  size_t capacity() const { return capacity_; }
  char *release() {
    char *text = data_;
    data_ = nullptr;
    return text;
  }

 private:
  char *data_ = nullptr;
  size_t capacity_ = 0;
};

// A read that an interrupting signal does not cut short.
ssize_t readSome(int fd, char *into, size_t size) {
  ssize_t n;
  do n = read(fd, into, size);
  while (n < 0 && errno == EINTR);
  return n;
}

// The text must fit the int sizes the rest of the system counts with.
constexpr size_t kLargestText = INT_MAX - 1;

// Opens path for reading and checks that it is a regular file; its size is
// put in *size. Sets the reason and returns -1 on failure.
int openRegularFile(const char *path, off_t *size) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    utl::setFileErrorNumber(errno);
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    utl::setFileErrorNumber(errno);
    close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode))
      utl::setFileErrorNumber(EISDIR);
    else
      utl::setFileError(utl::kNotARegularFile);
    close(fd);
    return -1;
  }
  *size = st.st_size;
  return fd;
}

// Reads fd to its end into a block with a terminator after the bytes read.
char *readToEnd(int fd, off_t reported, int *length) {
  if (reported < 0 || static_cast<unsigned long long>(reported) > kLargestText) {
    utl::setFileErrorNumber(EFBIG);
    return nullptr;
  }
  TextBuffer text;
  if (!text.reserve(static_cast<size_t>(reported) + 1)) {
    utl::setFileError(utl::kNotEnoughMemory);
    return nullptr;
  }
  size_t used = 0;
  for (;;) {
    size_t room = text.capacity() - 1 - used;
    char probe[4096];
    // With the block full, a small read tells the end from more bytes than reported.
    char *into = room > 0 ? text.data() + used : probe;
    ssize_t n = readSome(fd, into, room > 0 ? room : sizeof probe);
    if (n < 0) {
      utl::setFileErrorNumber(errno);
      return nullptr;
    }
    if (n == 0) break;
    size_t got = static_cast<size_t>(n);
    if (used + got > kLargestText) {
      utl::setFileErrorNumber(EFBIG);
      return nullptr;
    }
    if (into == probe) {
      size_t wanted = std::max(text.capacity() * 2, used + got + 1);
      if (wanted > kLargestText + 1) wanted = kLargestText + 1;
      if (!text.reserve(wanted)) {
        utl::setFileError(utl::kNotEnoughMemory);
        return nullptr;
      }
      memcpy(text.data() + used, probe, got);
    }
    used += got;
  }
  text.data()[used] = '\0';
  if (length) *length = static_cast<int>(used);
  return text.release();
}

}  // namespace

extern "C" {

int utlFileSize(const char *path) {
  off_t size = 0;
  utl::Descriptor fd(openRegularFile(path, &size));
  if (!fd || size < 0) return 0;
  return size > INT_MAX ? INT_MAX : static_cast<int>(size);
}

char *utlLoadTextFileLength(const char *path, int *length) {
  utl::clearFileError();
  off_t size = 0;
  utl::Descriptor fd(openRegularFile(path, &size));
  if (!fd) return nullptr;
  return readToEnd(fd.get(), size, length);
}

char *utlLoadTextFile(const char *path) { return utlLoadTextFileLength(path, nullptr); }

}  // extern "C"
