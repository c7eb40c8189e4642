// Whole-file text output as raw bytes. A save never truncates the file on
// disk before the new text is safely written: it goes to a temporary file
// beside the target that is then renamed over it. Only where the folder takes
// no new file is the file written in place, and then room for the new text is
// reserved before any old byte changes.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "utl_descriptor.h"
#include "utl_file_error.h"
#include "utl_temporary_file.h"
#include "velmorakit.h"

namespace {

// Records errno as the reason and gives the failed result.
int failWithErrno() {
  utl::setFileErrorNumber(errno);
  return 0;
}

// Writes all of text at offset, resuming after partial writes and signals.
bool writeAllAt(int fd, const char *text, size_t length, off_t offset) {
  while (length > 0) {
    ssize_t n = pwrite(fd, text, length, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    text += n;
    length -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

// Makes sure the file can grow from its size `from` to `to` bytes. Where the
// file system cannot reserve space, zeros are written past the old end.
bool reserve(int fd, off_t from, off_t to) {
  int r = posix_fallocate(fd, from, to - from);
  if (r == 0) return true;
  if (r != EOPNOTSUPP && r != EINVAL && r != ENOSYS) {
    errno = r;
    return false;
  }
  static const char zeros[65536] = {};
  for (off_t at = from; at < to;) {
    size_t chunk = static_cast<size_t>(std::min<off_t>(to - at, sizeof zeros));
    if (!writeAllAt(fd, zeros, chunk, at)) return false;
    at += static_cast<off_t>(chunk);
  }
  return true;
}

// The file a save really replaces: a symbolic link is followed, so the link
// stays and the file it names receives the text.
std::string saveTarget(const char *path) {
  struct stat st;
  if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char *real = realpath(path, nullptr)) {
      std::string target = real;
      free(real);
      return target;
    }
  }
  return path;
}

// For a folder that takes no new file: the text is written into the file where
// it is. A kill during the writes can leave the new text's first part over the
// old text (and zeros of the reserved room): the length is the larger of both.
int saveInPlace(const std::string &target, const char *text) {
  utl::Descriptor fd(open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) return failWithErrno();
  struct stat st;
  if (fstat(fd.get(), &st) != 0) return failWithErrno();
  // The name may have been replaced by a FIFO or a device since it was checked.
  if (!S_ISREG(st.st_mode)) {
    utl::setFileError(utl::kNotARegularFile);
    return 0;
  }
  const off_t oldSize = st.st_size;
  const size_t length = strlen(text);
  const off_t newSize = static_cast<off_t>(length);
  if (newSize > oldSize && !reserve(fd.get(), oldSize, newSize)) {
    int error = errno;
    // What the reservation added goes again: the old file stays whole.
    (void)!ftruncate(fd.get(), oldSize);
    utl::setFileErrorNumber(error);
    return 0;
  }
  if (!writeAllAt(fd.get(), text, length, 0)) return failWithErrno();
  if (newSize < oldSize && ftruncate(fd.get(), newSize) != 0) return failWithErrno();
  if (fsync(fd.get()) != 0) return failWithErrno();
  if (!fd.close()) return failWithErrno();
  return 1;
}

// Gives the temporary file the old file's owner (best effort: only root may
// give a file away) and then its mode, as a change of owner clears the set-id
// bits that the mode restores.
bool takeOverOwnerAndMode(int fd, const struct stat &old) {
  if (old.st_uid != geteuid() || old.st_gid != getegid())
    (void)!fchown(fd, old.st_uid, old.st_gid);
  return fchmod(fd, old.st_mode & 07777) == 0;
}

// Makes the rename last through a crash; a folder that cannot be synced does
// not fail the save, whose data is already on disk.
void syncFolder(const std::string &target) {
  utl::Descriptor folder(open(utl::folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder) (void)fsync(folder.get());
}

// Writes text into a new temporary file and renames it over target.
int saveThroughTemporary(const std::string &target, const char *text, int fd,
                         const std::string &tempName, const struct stat *old) {
  utl::Descriptor temp(fd);
  bool ok = !old || takeOverOwnerAndMode(temp.get(), *old);
  ok = ok && writeAllAt(temp.get(), text, strlen(text), 0);
  ok = ok && fsync(temp.get()) == 0;
  ok = temp.close() && ok;
  ok = ok && rename(tempName.c_str(), target.c_str()) == 0;
  if (!ok) {
    int error = errno;
    unlink(tempName.c_str());
    utl::setFileErrorNumber(error);
    return 0;
  }
  syncFolder(target);
  return 1;
}

}  // namespace

extern "C" int utlSaveTextFile(const char *path, const char *text) {
  utl::clearFileError();
  if (!*path) {
    utl::setFileErrorNumber(ENOENT);
    return 0;
  }
  std::string target = saveTarget(path);

  struct stat old;
  bool exists = stat(target.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) {
    utl::setFileErrorNumber(EISDIR);
    return 0;
  }
  // A FIFO or a device is neither replaced by a file nor written to.
  if (exists && !S_ISREG(old.st_mode)) {
    utl::setFileError(utl::kNotARegularFile);
    return 0;
  }
  // A file the user may not write is not replaced, even in a writable folder.
  if (exists && access(target.c_str(), W_OK) != 0) return failWithErrno();

  utl::removeStaleTemporaryFiles(target);
  std::string tempName;
  int fd = utl::createTemporaryFile(target, &tempName);
  if (fd < 0) {
    // A folder the user cannot write takes no temporary file; the file itself
    // may still be writable: then it is written where it is.
    if ((errno == EACCES || errno == EPERM) && exists) return saveInPlace(target, text);
    return failWithErrno();
  }
  return saveThroughTemporary(target, text, fd, tempName, exists ? &old : nullptr);
}
