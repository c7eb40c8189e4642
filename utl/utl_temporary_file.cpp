// Naming, creating and cleaning up the temporary files of a save.
#include "utl_temporary_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "utl_descriptor.h"

namespace {

// What follows the stem: six hex digits and ".tmp".
constexpr size_t kSuffixLength = 10;
// "~" and eight hex digits of the hash, then ".".
constexpr size_t kHashLength = 10;

uint32_t hashOf(const std::string &s) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

size_t longestName(const std::string &folder) {
  long max = pathconf(folder.c_str(), _PC_NAME_MAX);
  return max > 0 ? static_cast<size_t>(max) : 255;
}

// The temporary names of target are this stem followed by the suffix.
std::string stemOf(const std::string &target) {
  std::string folder = utl::folderOf(target), base = utl::baseOf(target);
  size_t longest = longestName(folder);
  std::string stem = "." + base + ".";
  if (stem.size() + kSuffixLength <= longest) return stem;
  const size_t added = 1 + kHashLength + kSuffixLength;  // ".", the hash, the suffix
  size_t keep = longest > added ? std::min(longest - added, base.size()) : 0;
  // Cut at the start of a UTF-8 character, so the name stays readable.
  while (keep > 0 && keep < base.size() && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
  char hash[kHashLength + 1];
  snprintf(hash, sizeof hash, "~%08x.", static_cast<unsigned>(hashOf(base)));
  return "." + base.substr(0, keep) + hash;
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

bool isTemporaryName(const std::string &name, const std::string &stem) {
  if (name.size() != stem.size() + kSuffixLength || name.compare(0, stem.size(), stem) != 0)
    return false;
  for (size_t i = stem.size(); i < stem.size() + 6; ++i)
    if (!isHex(name[i])) return false;
  return name.compare(stem.size() + 6, 4, ".tmp") == 0;
}

// Removes one temporary file when no save holds it: the lock shows a save at
// work, and the inode check that the name was not replaced meanwhile.
void removeIfUnlocked(int folderFd, const char *name) {
  utl::Descriptor fd(openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return;
  struct stat held, named;
  if (fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != geteuid()) return;
  if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;
  if (fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (named.st_dev == held.st_dev && named.st_ino == held.st_ino) unlinkat(folderFd, name, 0);
}

}  // namespace

namespace utl {

std::string folderOf(const std::string &path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseOf(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int createTemporaryFile(const std::string &target, std::string *name) {
  static std::minstd_rand generator{std::random_device{}()};
  std::string stem = folderOf(target) + "/" + stemOf(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[kSuffixLength + 1];
    snprintf(suffix, sizeof suffix, "%06x.tmp", static_cast<unsigned>(generator() & 0xffffff));
    *name = stem + suffix;
    int fd = open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // A new file nobody else has open: the lock is free.
      flock(fd, LOCK_EX | LOCK_NB);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

void removeStaleTemporaryFiles(const std::string &target) {
  std::string stem = stemOf(target);
  DIR *folder = opendir(folderOf(target).c_str());
  if (!folder) return;
  while (dirent *entry = readdir(folder))
    if (isTemporaryName(entry->d_name, stem)) removeIfUnlocked(dirfd(folder), entry->d_name);
  closedir(folder);
}

}  // namespace utl
