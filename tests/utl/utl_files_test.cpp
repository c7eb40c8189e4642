// Whole-file load and save, file sizes, and the save that never loses the
// file already on disk.
#include "utl_test_dir.h"

#include <csignal>
#include <cstring>
#include <functional>

#include <grp.h>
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

TEST_F(FilesTest, LoadKeepsBytesPastAZero)
{
  const std::string content("ab\0cd", 5);
  write(path("zero"), content);
  char *text = utlLoadTextFile(path("zero").c_str());
  ASSERT_NE(text, nullptr);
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

TEST_F(FilesTest, SaveToADeviceWritesToItAndLeavesItADevice)
{
  EXPECT_EQ(utlSaveTextFile("/dev/null", "text"), 1);
  struct stat st {};
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  // A device that takes no data fails the save.
  if (access("/dev/full", W_OK) == 0) {
    EXPECT_EQ(utlSaveTextFile("/dev/full", "text"), 0);
  }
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

} // namespace
