// Whole-file text input and output as raw bytes, and file sizes. A save never
// truncates the file on disk before the new text is safely written: it goes to
// a temporary file beside the target that is then renamed over it.
#include "velmorakit.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens a regular file; directories and other special files count as files
// that cannot be opened, as a text file of them makes no sense.
FILE *openRegularFile(const char *path, const char *mode)
{
  FILE *f = fopen(path, mode);
  if (!f)
    return nullptr;
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    fclose(f);
    return nullptr;
  }
  return f;
}

// Size of an open stream by seeking to its end and back; -1 when unknown.
long streamSize(FILE *f)
{
  long here = ftell(f);
  if (here < 0 || fseek(f, 0, SEEK_END) != 0)
    return -1;
  long size = ftell(f);
  fseek(f, here, SEEK_SET);
  return size;
}

// Writes the text to an open stream and closes it; true when every byte went
// out and neither the writes nor the close reported an error.
bool writeAndClose(FILE *f, const char *text, bool sync)
{
  size_t len = strlen(text);
  bool ok = fwrite(text, 1, len, f) == len;
  ok = fflush(f) == 0 && ok;
  ok = !ferror(f) && ok;
  if (ok && sync)
    ok = fsync(fileno(f)) == 0;
  ok = fclose(f) == 0 && ok;
  return ok;
}

// The file a save really replaces: a symbolic link is followed, so the link
// stays and the file it names receives the text.
std::string saveTarget(const char *path)
{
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

std::string folderOf(const std::string &path)
{
  size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  if (slash == 0)
    return "/";
  return path.substr(0, slash);
}

std::string baseOf(const std::string &path)
{
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates a new temporary file beside target with mode 0666 (the umask then
// gives the mode a new file normally gets). Returns its descriptor, or -1 with
// errno set.
int createTemporary(const std::string &target, std::string &tempName)
{
  static std::minstd_rand generator{std::random_device{}()};
  std::string stem = folderOf(target) + "/." + baseOf(target) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    snprintf(suffix, sizeof suffix, "%06x.tmp", static_cast<unsigned>(generator() & 0xffffff));
    tempName = stem + suffix;
    int fd = open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  errno = EEXIST;
  return -1;
}

// The former way: the file is emptied and written where it is.
int saveInPlace(const char *path, const char *text)
{
  FILE *f = fopen(path, "wb");
  if (!f)
    return 0;
  return writeAndClose(f, text, false) ? 1 : 0;
}

} // namespace

extern "C" {

int utlFileSize(const char *path)
{
  FILE *f = openRegularFile(path, "rb");
  if (!f)
    return 0;
  long size = streamSize(f);
  fclose(f);
  if (size < 0)
    return 0;
  return size > INT_MAX ? INT_MAX : static_cast<int>(size);
}

char *utlLoadTextFile(const char *path)
{
  FILE *f = openRegularFile(path, "rb");
  if (!f)
    return nullptr;
  long size = streamSize(f);
  // The text must fit the int sizes the rest of the system counts with.
  if (size < 0 || size >= INT_MAX) {
    fclose(f);
    return nullptr;
  }
  char *text = static_cast<char *>(malloc(static_cast<size_t>(size) + 1));
  size_t got = fread(text, 1, static_cast<size_t>(size), f);
  text[got] = '\0';
  bool failed = ferror(f) != 0;
  fclose(f);
  if (failed) {
    free(text);
    return nullptr;
  }
  return text;
}

int utlSaveTextFile(const char *path, const char *text)
{
  std::string target = saveTarget(path);

  struct stat old;
  bool exists = stat(target.c_str(), &old) == 0;
  // Devices and pipes are written to, never replaced by a file.
  if (exists && !S_ISREG(old.st_mode))
    return saveInPlace(target.c_str(), text);
  // A file the user may not write is not replaced, even in a writable folder.
  if (exists && access(target.c_str(), W_OK) != 0)
    return 0;

  std::string tempName;
  int fd = createTemporary(target, tempName);
  if (fd < 0) {
    // No temporary file may be made in a folder the user cannot write; the
    // file itself may still be writable: then write it where it is.
    if ((errno == EACCES || errno == EPERM) && exists)
      return saveInPlace(target.c_str(), text);
    return 0;
  }

  bool ok = true;
  if (exists) {
    // Owner first (best effort: only root may give a file away), as a change
    // of owner clears the set-id bits that the mode then restores.
    if (old.st_uid != geteuid() || old.st_gid != getegid())
      (void)!fchown(fd, old.st_uid, old.st_gid);
    ok = fchmod(fd, old.st_mode & 07777) == 0;
  }
  FILE *f = ok ? fdopen(fd, "wb") : nullptr;
  if (!f) {
    close(fd);
    ok = false;
  } else {
    ok = writeAndClose(f, text, true);
  }
  if (ok)
    ok = rename(tempName.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(tempName.c_str());
    return 0;
  }
  return 1;
}

} // extern "C"
