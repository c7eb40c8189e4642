// Whole-file load and save, file sizes, and the save that never loses the
// file already on disk.
#include "utl_test_dir.h"

#include <csignal>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "velmorakit.h"

namespace {

using FilesTest = TempDirTest;

std::string takeText(char *s)
{
  std::string copy = s ? s : "<NULL>";
  free(s);
  return copy;
}

mode_t modeOf(const std::string &file)
{
  struct stat st {};
  stat(file.c_str(), &st);
  return st.st_mode & 07777;
}

// Runs fn in a child process that an alarm ends after `seconds`. Returns what
// fn returned (0 to 99), kBlocked when the alarm ended it, -1 on other deaths.
constexpr int kBlocked = 1000;
int runInChild(unsigned seconds, const std::function<int()> &fn)
{
  pid_t child = fork();
  if (child == 0) {
    alarm(seconds);
    _exit(fn());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child)
    return -1;
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
    return kBlocked;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FilesTest, LoadGivesTheRawBytes)
{
  struct Case { const char *name; std::string content; };
  const Case cases[] = {
    {"empty", ""},
    {"crlf", "one\r\ntwo\r\n"},
    {"lf", "a\nb"},
    {"bytes", std::string("\x01\xff\x7f", 3)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    write(path(c.name), c.content);
    char *text = utlLoadTextFile(path(c.name).c_str());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), c.content);
    EXPECT_EQ(utlFileSize(path(c.name).c_str()), static_cast<int>(c.content.size()));
    free(text);
  }
}

TEST_F(FilesTest, LoadKeepsBytesPastAZeroAndCountsThem)
{
  const std::string content("ab\0cd", 5);
  write(path("zero"), content);
  char *text = utlLoadTextFile(path("zero").c_str());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text, 6), content + '\0');
  free(text);
  int length = -1;
  text = utlLoadTextFileLength(path("zero").c_str(), &length);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(length, 5);
  EXPECT_EQ(std::string(text, 6), content + '\0');
  free(text);
}

TEST_F(FilesTest, WhatCannotBeOpenedIsAFailure)
{
  for (const std::string &name : {path("missing"), dir_, std::string("")}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(utlLoadTextFile(name.c_str()), nullptr);
    EXPECT_EQ(utlFileSize(name.c_str()), 0);
  }
}

TEST_F(FilesTest, SaveWritesTextByteForByte)
{
  struct Case { const char *name; const char *text; };
  const Case cases[] = {{"empty", ""}, {"lf", "a\nb\n"}, {"crlf", "a\r\nb"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utlSaveTextFile(path(c.name).c_str(), c.text), 1);
    EXPECT_EQ(read(path(c.name)), c.text);
    EXPECT_EQ(takeText(utlLoadTextFile(path(c.name).c_str())), c.text);
  }
  EXPECT_EQ(entries(dir_), (std::set<std::string>{"empty", "lf", "crlf"}));
}

TEST_F(FilesTest, SaveReplacesAnOldFileAndKeepsItsMode)
{
  write(path("old.lua"), "a much longer old text than the new one");
  chmod(path("old.lua").c_str(), 0640);
  EXPECT_EQ(utlSaveTextFile(path("old.lua").c_str(), "new"), 1);
  EXPECT_EQ(read(path("old.lua")), "new");
  EXPECT_EQ(modeOf(path("old.lua")), 0640u);
  EXPECT_EQ(entries(dir_), std::set<std::string>{"old.lua"});
}

TEST_F(FilesTest, NewFileGetsTheUsualModeForTheUmask)
{
  mode_t old = umask(027);
  int saved = utlSaveTextFile(path("new.lua").c_str(), "x");
  umask(old);
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(modeOf(path("new.lua")), 0640u);
}

TEST_F(FilesTest, SaveThroughASymbolicLinkKeepsTheLink)
{
  write(path("real.lua"), "old");
  ASSERT_EQ(symlink("real.lua", path("link.lua").c_str()), 0);
  EXPECT_EQ(utlSaveTextFile(path("link.lua").c_str(), "new"), 1);
  struct stat st {};
  ASSERT_EQ(lstat(path("link.lua").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(read(path("real.lua")), "new");
  EXPECT_EQ(entries(dir_), (std::set<std::string>{"real.lua", "link.lua"}));
}

// A device or a FIFO is never written to or replaced by a file.
TEST_F(FilesTest, SaveRefusesWhatIsNotARegularFile)
{
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  for (const std::string &target : {std::string("/dev/null"), path("fifo")}) {
    SCOPED_TRACE(target);
    ASSERT_EQ(runInChild(5, [&] { return utlSaveTextFile(target.c_str(), "text"); }), 0);
    EXPECT_EQ(utlSaveTextFile(target.c_str(), "text"), 0);
    EXPECT_STREQ(utlFileError(), "not a regular file");
  }
  struct stat st {};
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  ASSERT_EQ(stat(path("fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(entries(dir_), std::set<std::string>{"fifo"});
}

TEST_F(FilesTest, SaveFailuresReturnZero)
{
  struct Case { const char *what; std::string target; };
  const Case cases[] = {
    {"folder that does not exist", path("nowhere/file.lua")},
    {"target is a folder", dir_},
    {"empty name", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(utlSaveTextFile(c.target.c_str(), "text"), 0);
  }
  EXPECT_TRUE(entries(dir_).empty());
}

// Restores the file size limit and the SIGXFSZ disposition on scope exit.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes)
  {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit()
  {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }
  bool ok() const { return ok_; }

private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_DFL;
  bool ok_ = false;
};

// A write that runs out of room (as on a full disk) fails the save, and the
// old file stays whole, with no temporary file left beside it.
TEST_F(FilesTest, FailedWriteKeepsTheOldFile)
{
  const std::string old = "the old text that must survive\n";
  write(path("keep.lua"), old);
  const std::string big(64 * 1024, 'n');
  int saved;
  {
    FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.ok());
    saved = utlSaveTextFile(path("keep.lua").c_str(), big.c_str());
  }
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(read(path("keep.lua")), old);
  EXPECT_EQ(entries(dir_), std::set<std::string>{"keep.lua"});

  // A new file that cannot be written is not left behind either.
  {
    FileSizeLimit limit(4096);
    saved = utlSaveTextFile(path("new.lua").c_str(), big.c_str());
  }
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(entries(dir_), std::set<std::string>{"keep.lua"});
}

// Runs fn as an ordinary user: directly when the tests are not run by root
// (root ignores permissions), else in a child that gives up root first.
// Returns what fn returned, or -1 when that was not possible.
int runUnprivileged(const std::function<int()> &fn)
{
  if (geteuid() != 0)
    return fn();
  pid_t child = fork();
  if (child == 0) {
    const uid_t nobody = 65534;
    if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
      _exit(100);
    _exit(fn());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status) == 100 ? -1 : WEXITSTATUS(status);
}

// A folder the user may not write: a file there is written in place when the
// file itself is writable, and left alone when it is not.
TEST_F(FilesTest, ReadOnlyFolder)
{
  const std::string folder = path("ro");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  chmod(dir_.c_str(), 0755);
  write(folder + "/writable.lua", "old writable");
  write(folder + "/locked.lua", "old locked");
  chmod((folder + "/writable.lua").c_str(), 0666);
  chmod((folder + "/locked.lua").c_str(), 0444);
  chmod(folder.c_str(), 0555);

  int failedStep = runUnprivileged([&] {
    if (utlSaveTextFile((folder + "/locked.lua").c_str(), "new") != 0)
      return 1;
    if (utlSaveTextFile((folder + "/new.lua").c_str(), "new") != 0)
      return 2;
    if (utlSaveTextFile((folder + "/writable.lua").c_str(), "new text") != 1)
      return 3;
    return 0;
  });
  if (failedStep == -1)
    GTEST_SKIP() << "cannot run as an ordinary user here";
  EXPECT_EQ(failedStep, 0);
  EXPECT_EQ(read(folder + "/locked.lua"), "old locked");
  EXPECT_EQ(read(folder + "/writable.lua"), "new text");
  EXPECT_EQ(entries(folder), (std::set<std::string>{"writable.lua", "locked.lua"}));
}

// A file the user may not write is not replaced, even where the folder would
// let a new file take its place.
TEST_F(FilesTest, ReadOnlyFileInWritableFolderIsNotReplaced)
{
  const std::string folder = path("open");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  chmod(dir_.c_str(), 0755);
  chmod(folder.c_str(), 0777);
  write(folder + "/ro.lua", "old");
  chmod((folder + "/ro.lua").c_str(), 0444);
  int result = runUnprivileged([&] { return utlSaveTextFile((folder + "/ro.lua").c_str(), "new"); });
  if (result == -1)
    GTEST_SKIP() << "cannot run as an ordinary user here";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(read(folder + "/ro.lua"), "old");
  EXPECT_EQ(entries(folder), std::set<std::string>{"ro.lua"});
}

// A FIFO with no writer and a device that never ends are refused at once.
TEST_F(FilesTest, LoadRefusesFifosAndDevicesWithoutWaiting)
{
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  for (const std::string &source : {path("fifo"), std::string("/dev/zero"), std::string("/dev/null")}) {
    SCOPED_TRACE(source);
    ASSERT_EQ(runInChild(5, [&] { return utlLoadTextFile(source.c_str()) == nullptr ? 0 : 1; }), 0);
    EXPECT_EQ(utlLoadTextFile(source.c_str()), nullptr);
    EXPECT_STREQ(utlFileError(), "not a regular file");
    EXPECT_EQ(runInChild(5, [&] { return utlFileSize(source.c_str()); }), 0);
  }
}

// Files under /proc report a size of 0 and are read to their end all the same.
TEST_F(FilesTest, LoadReadsAFileThatReportsNoSize)
{
  const char *source = "/proc/version";
  struct stat st {};
  if (stat(source, &st) != 0)
    GTEST_SKIP() << "no " << source << " here";
  ASSERT_EQ(st.st_size, 0);
  const std::string expected = read(source);
  ASSERT_FALSE(expected.empty());
  int length = -1;
  EXPECT_EQ(takeText(utlLoadTextFileLength(source, &length)), expected);
  EXPECT_EQ(length, static_cast<int>(expected.size()));
}

// A file longer than the first read (it grew, or reported too little) comes whole.
TEST_F(FilesTest, LoadReadsPastTheSizeFirstReported)
{
  std::string content;
  for (int i = 0; content.size() < 100000; ++i)
    content += "line " + std::to_string(i) + "\n";
  write(path("big.lua"), content);
  EXPECT_EQ(takeText(utlLoadTextFile(path("big.lua").c_str())), content);
}

// The reason of a failure is the system's, and a success clears it.
TEST_F(FilesTest, FailuresSayWhy)
{
  ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
  struct Case { const char *name; std::function<bool()> fails; const char *reason; };
  const Case cases[] = {
    {"load of a missing file", [&] { return !utlLoadTextFile(path("missing").c_str()); },
     "No such file or directory"},
    {"load of a folder", [&] { return !utlLoadTextFile(path("folder").c_str()); }, "Is a directory"},
    {"save into a missing folder", [&] { return !utlSaveTextFile(path("no/file.lua").c_str(), "x"); },
     "No such file or directory"},
    {"save over a folder", [&] { return !utlSaveTextFile(path("folder").c_str(), "x"); }, "Is a directory"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.fails());
    EXPECT_STREQ(utlFileError(), c.reason);
  }
  EXPECT_EQ(utlSaveTextFile(path("fine.lua").c_str(), "x"), 1);
  EXPECT_STREQ(utlFileError(), "");
  EXPECT_EQ(takeText(utlLoadTextFile(path("fine.lua").c_str())), "x");
  EXPECT_STREQ(utlFileError(), "");
}

// A load buffer that cannot be had is reported, and the process goes on: the
// child lowers its address-space limit below the file's size.
TEST_F(FilesTest, LoadThatRunsOutOfMemoryIsReported)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator does not return NULL under a lowered RLIMIT_AS";
#endif
  const std::string big = path("big.lua");
  {
    int fd = open(big.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 1500L * 1024 * 1024), 0);  // sparse: takes no disk
    close(fd);
  }
  int result = runInChild(60, [&] {
    long pages = 0;
    FILE *statm = fopen("/proc/self/statm", "r");
    if (!statm || fscanf(statm, "%ld", &pages) != 1)
      return 10;
    fclose(statm);
    rlimit saved{}, lowered{};
    getrlimit(RLIMIT_AS, &saved);
    lowered = saved;
    lowered.rlim_cur = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + 256L * 1024 * 1024;
    if (setrlimit(RLIMIT_AS, &lowered) != 0)
      return 11;
    if (utlLoadTextFile(big.c_str()) != nullptr)
      return 12;
    if (strcmp(utlFileError(), "not enough memory") != 0)
      return 13;
    // Still working: a small file loads under the same limit.
    char *small = utlLoadTextFile("/proc/version");
    if (!small)
      return 14;
    free(small);
    return 0;
  });
  EXPECT_EQ(result, 0) << "10+: see the steps of the child";
}

// The longest name a folder takes can be saved, created and replaced, with
// nothing left beside it.
TEST_F(FilesTest, SaveTakesTheLongestName)
{
  std::string accented;
  while (accented.size() < 250)
    accented += "\xC3\xA9";  // two bytes a character: the cut must fall between them
  struct Case { const char *name; std::string file; };
  const Case cases[] = {
    {"ascii", std::string(251, 'n') + ".lua"},
    {"utf-8", accented + "\xC3\xA9.lu"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.file.size(), 255u);
    for (const char *text : {"first", "second, longer"}) {
      SCOPED_TRACE(text);
      EXPECT_EQ(utlSaveTextFile(path(c.file).c_str(), text), 1) << utlFileError();
      EXPECT_EQ(read(path(c.file)), text);
    }
    EXPECT_EQ(entries(dir_), std::set<std::string>{c.file});
    std::filesystem::remove(path(c.file));
  }
}

// Saves target in a child that the file size limit kills part-way (SIGXFSZ
// keeps its default action), as a kill during a long save does.
void killedSave(const std::string &target, const std::string &text)
{
  pid_t child = fork();
  if (child == 0) {
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    signal(SIGXFSZ, SIG_DFL);
    rlimit small{};
    getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    utlSaveTextFile(target.c_str(), text.c_str());
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the save in the child was not killed";
}

// A temporary file left by a killed save goes with the next save of that file,
// unless a save still holds it.
TEST_F(FilesTest, NextSaveRemovesWhatAKilledSaveLeft)
{
  for (const std::string &name : {std::string("short.lua"), std::string(251, 'l') + ".lua"}) {
    SCOPED_TRACE(name.size());
    const std::string old = "old text\n";
    write(path(name), old);
    killedSave(path(name), std::string(100000, 'k'));
    EXPECT_EQ(read(path(name)), old);
    std::set<std::string> left = entries(dir_);
    ASSERT_EQ(left.size(), 2u) << "the killed save left no temporary file";
    left.erase(name);
    const std::string temporary = path(*left.begin());

    // A save that is still at work holds its file locked.
    int held = open(temporary.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    EXPECT_EQ(utlSaveTextFile(path(name).c_str(), "new"), 1);
    EXPECT_EQ(entries(dir_), (std::set<std::string>{name, *left.begin()}));
    close(held);

    EXPECT_EQ(utlSaveTextFile(path(name).c_str(), "newer"), 1);
    EXPECT_EQ(entries(dir_), std::set<std::string>{name});
    EXPECT_EQ(read(path(name)), "newer");
    std::filesystem::remove(path(name));
  }
}

// In a folder that takes no temporary file, a writable file is written in
// place: a text that does not fit fails before any old byte changes, a
// shorter one leaves no old tail.
TEST_F(FilesTest, InPlaceSaveNeverTruncatesFirst)
{
  const std::string folder = path("ro");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  chmod(dir_.c_str(), 0755);
  std::string old;
  for (int i = 0; old.size() < 27019; ++i)
    old += "old line " + std::to_string(i) + "\n";
  old.resize(27019);
  const std::string file = folder + "/in-place.lua";
  write(file, old);
  chmod(file.c_str(), 0666);
  chmod(folder.c_str(), 0555);

  int failedStep = runUnprivileged([&] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 28672;
    setrlimit(RLIMIT_FSIZE, &limit);
    if (utlSaveTextFile(file.c_str(), std::string(40000, 'w').c_str()) != 0)
      return 1;
    if (read(file) != old)
      return 2;
    if (utlSaveTextFile(file.c_str(), "short") != 1)
      return 3;
    if (read(file) != "short")
      return 4;
    if (utlSaveTextFile(file.c_str(), std::string(20000, 'l').c_str()) != 1)
      return 5;
    return read(file) == std::string(20000, 'l') ? 0 : 6;
  });
  if (failedStep == -1)
    GTEST_SKIP() << "cannot run as an ordinary user here";
  EXPECT_EQ(failedStep, 0);
  EXPECT_EQ(entries(folder), std::set<std::string>{"in-place.lua"});
}

} // namespace
