// Path names and the process's current directory. Directory and full path
// names are limited to 10,239 characters; a name that would not fit is a
// failure, never a cut name.
#include "velmorakit.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr size_t kPathBufferSize = 10240;

bool isSeparator(char c)
{
  return c == '/' || c == '\\';
}

// Resolves "." and ".." and repeated slashes of an absolute name without
// touching the file system; ".." at the root stays at the root.
std::string normaliseAbsolute(const std::string &path)
{
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < path.size()) {
    size_t end = path.find('/', i);
    if (end == std::string::npos)
      end = path.size();
    std::string part = path.substr(i, end - i);
    if (part == "..") {
      if (!parts.empty())
        parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    i = end + 1;
  }
  if (parts.empty())
    return "/";
  std::string result;
  for (const std::string &part : parts)
    result += "/" + part;
  return result;
}

} // namespace

extern "C" {

char *utlGetCurrentDirectory(void)
{
  char buffer[kPathBufferSize];
  if (!getcwd(buffer, sizeof buffer))
    return nullptr;
  return utlStrDup(buffer);
}

int utlSetCurrentDirectory(const char *dir)
{
  return chdir(dir) == 0 ? 1 : 0;
}

char *utlFullPath(const char *name)
{
  if (*name == '\0')
    return utlStrDup("");
  std::string full;
  if (name[0] == '/') {
    full = name;
  } else {
    char *cwd = utlGetCurrentDirectory();
    if (!cwd)
      return utlStrDup("");
    full = std::string(cwd) + "/" + name;
    free(cwd);
  }
  full = normaliseAbsolute(full);
  if (full.size() >= kPathBufferSize)
    return utlStrDup("");
  return utlStrDup(full.c_str());
}

char *utlMakeFullPath(const char *dir, const char *file)
{
  size_t ld = strlen(dir), lf = strlen(file);
  char *path = static_cast<char *>(malloc(ld + lf + 2));
  memcpy(path, dir, ld);
  // An empty dir adds nothing: the file name stays relative.
  if (ld > 0 && dir[ld - 1] != '/')
    path[ld++] = '/';
  memcpy(path + ld, file, lf + 1);
  return path;
}

char *utlGetFilePath(const char *path)
{
  char *copy = utlStrDup(path);
  // The first character is never a cut point, so "/file" stays "/file".
  for (size_t i = strlen(copy); i-- > 1;) {
    if (isSeparator(copy[i])) {
      copy[i] = '\0';
      break;
    }
  }
  return copy;
}

char *utlGetFileTitle(const char *path)
{
  const char *title = path;
  for (const char *p = path; *p; ++p)
    if (isSeparator(*p))
      title = p + 1;
  return utlStrDup(title);
}

} // extern "C"
