// The history that lasts: the newest kMaxSaved entries are kept in
// $XDG_DATA_HOME/velmora/history (~/.local/share/velmora/history when the
// variable is not set), read at start-up behind the first entry of the run
// ("lcAbout()") and written when a command is typed and at the end of a run
// that typed one (a run that only programs drive leaves the file alone).
// VELMORA_HISTORY=off turns it off.
//
// One entry per line, with backslash, line feed and carriage return written
// as \\, \n and \r, so a command of several lines stays one entry. The file
// is replaced whole: the text goes to a new file beside it, which is flushed
// to the disk and then renamed over the old one, so a crash leaves the old
// file or the new one, never a mix. A file that can not be read or written
// costs one line in the pane and nothing else.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "con_state.h"

using console::state;

namespace {

constexpr size_t kMaxSaved = 1000;
// Far above what kMaxSaved entries of typed commands come to; a bigger file
// is not a history this console wrote.
constexpr off_t kMaxFileBytes = off_t{64} << 20;

bool writeFailureShown;   // one line for a run of failed writes

bool historyOff() {
  const char *v = getenv("VELMORA_HISTORY");
  if (!v) return false;
  const std::string value = v;
  return value == "off" || value == "0" || value == "no";
}

// The folder the file lives in, or "" when neither variable gives one. A
// relative XDG_DATA_HOME is ignored, as the base directory rules say.
std::string historyFolder() {
  const char *data = getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return std::string(data) + "/velmora";
  const char *home = getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/velmora";
  return std::string();
}

std::string escaped(const char *entry) {
  std::string out;
  for (const char *p = entry; *p; ++p) {
    switch (*p) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += *p;
    }
  }
  return out;
}

std::string unescaped(const std::string &line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\' || i + 1 == line.size()) {
      out += line[i];
      continue;
    }
    const char next = line[++i];
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

void tellInPane(const std::string &what) { luaConsoleEnterMessage(("history: " + what).c_str()); }

// Makes the folder and the ones above it, private to the user.
bool makeFolders(const std::string &folder) {
  for (size_t at = 1; at != std::string::npos;) {
    at = folder.find('/', at + 1);
    const std::string part = folder.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool writeAll(int fd, const std::string &text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Replaces the file with text; returns "" or the reason it could not.
std::string replaceFile(const std::string &folder, const std::string &path, const std::string &text) {
  if (!makeFolders(folder)) return strerror(errno);
  std::string temp = path + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return strerror(errno);
  bool ok = writeAll(fd, text) && fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (ok) return std::string();
  unlink(temp.c_str());
  return strerror(error ? error : EIO);
}

// Reads the whole file into text; returns "" (also when there is no file) or
// the reason it could not. Only a regular file is read, and opening never
// waits (a FIFO in its place is refused, not waited on).
std::string readFile(const std::string &path, std::string *text) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? std::string() : strerror(errno);
  struct stat info;
  std::string failure;
  if (fstat(fd, &info) != 0) {
    failure = strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    failure = "not a regular file";
  } else if (info.st_size > kMaxFileBytes) {
    failure = "larger than a history can be";
  } else {
    char buffer[65536];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) failure = strerror(errno);
      if (n <= 0) break;
      text->append(buffer, static_cast<size_t>(n));
    }
  }
  close(fd);
  return failure;
}

}  // namespace

void conLoadHistory() {
  state.historyFile.clear();
  writeFailureShown = false;
  if (historyOff()) return;
  const std::string folder = historyFolder();
  if (folder.empty()) return;
  state.historyFile = folder + "/history";

  std::string text;
  const std::string failure = readFile(state.historyFile, &text);
  if (!failure.empty()) {
    tellInPane("can not read " + state.historyFile + ": " + failure);
    return;
  }
  std::deque<std::string> entries;
  for (size_t from = 0; from < text.size();) {
    size_t lf = text.find('\n', from);
    if (lf == std::string::npos) lf = text.size();
    if (lf > from) entries.push_back(unescaped(text.substr(from, lf - from)));
    if (entries.size() > kMaxSaved) entries.pop_front();
    from = lf + 1;
  }
  for (const std::string &entry : entries) conRecordCommand(entry.c_str());
}

void conSaveHistory() {
  if (state.historyFile.empty() || !state.history || !state.history->head) return;
  // Everything behind the run's own first entry, the newest kMaxSaved of it.
  std::deque<const char *> entries;
  for (utlDListNode *n = state.history->head->next; n; n = n->next) {
    entries.push_back(static_cast<const char *>(n->data));
    if (entries.size() > kMaxSaved) entries.pop_front();
  }
  std::string text;
  for (const char *entry : entries) {
    text += escaped(entry);
    text += '\n';
  }
  const std::string folder = state.historyFile.substr(0, state.historyFile.rfind('/'));
  const std::string failure = replaceFile(folder, state.historyFile, text);
  if (failure.empty()) {
    writeFailureShown = false;
  } else if (!writeFailureShown) {
    writeFailureShown = true;
    tellInPane("can not write " + state.historyFile + ": " + failure);
  }
}
