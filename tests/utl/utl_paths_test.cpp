// Path names, the current directory and the timed wait.
#include "utl_test_dir.h"

#include <chrono>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "velmorakit.h"

namespace {

// Exercises the string functions for paths, the current directory functions and the timed wait,
// mostly through tables of inputs and expected results. The path functions return strings that the
// caller must free, so results pass through this helper, which copies and releases them. It turns
// null into "<NULL>", which keeps a failure distinct from an empty answer. Tests that change
// directory use a fixture that records the starting directory and returns to it, because the
// current directory belongs to the whole process.
std::string take(char *s)
{
  std::string copy = s ? s : "<NULL>";
  free(s);
  return copy;
}

TEST(UtlPaths, FilePathCutsAtTheLastSeparator)
{
  struct Case { const char *path; const char *expected; };
  // Both slash kinds count, and the later one wins: "a/b\\c" gives "a/b". A separator in first
  // place is not cut at, so "/file" comes back whole, as does a name without a separator.
  const Case cases[] = {
    {"C:\\dir\\file.lua", "C:\\dir"}, {"dir/file", "dir"}, {"file.lua", "file.lua"},
    {"\\file", "\\file"}, {"/file", "/file"}, {"C:\\dir\\", "C:\\dir"}, {"", ""},
    {"/a/b/c.lua", "/a/b"}, {"a/b\\c", "a/b"}, {"a\\b/c", "a\\b"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(take(utlGetFilePath(c.path)), c.expected);
  }
}

TEST(UtlPaths, FileTitleIsWhatFollowsTheLastSeparator)
{
  struct Case { const char *path; const char *expected; };
  // Unlike the path function, a leading separator does count here: "\\file" gives "file". A
  // trailing one leaves an empty title.
  const Case cases[] = {
    {"C:\\dir\\file.lua", "file.lua"}, {"dir/sub/file", "file"}, {"\\file", "file"},
    {"file.lua", "file.lua"}, {"dir/", ""}, {"dir\\", ""}, {"", ""}, {"/a\\b/c.lua", "c.lua"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(take(utlGetFileTitle(c.path)), c.expected);
  }
}

TEST(UtlPaths, MakeFullPathJoinsWithOneSlash)
{
  struct Case { const char *dir, *file, *expected; };
  // A slash is added only when the directory is not empty and does not already end in one. An
  // empty file name still gets it, giving "/dir/".
  const Case cases[] = {
    {"/dir", "a.lua", "/dir/a.lua"}, {"/dir/", "a.lua", "/dir/a.lua"}, {"/", "a.lua", "/a.lua"},
    {"dir", "sub/a.lua", "dir/sub/a.lua"}, {"", "a.lua", "a.lua"}, {"/dir", "", "/dir/"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.dir) + " + " + c.file);
    EXPECT_EQ(take(utlMakeFullPath(c.dir, c.file)), c.expected);
  }
}

// Each test that changes the current directory puts it back.
class CurrentDirTest : public TempDirTest {
protected:
  void SetUp() override
  {
    TempDirTest::SetUp();
    ASSERT_NE(getcwd(saved_, sizeof saved_), nullptr);
  }
  void TearDown() override
  {
    // Leaves the test's directory before the base class does its own teardown.
    ASSERT_EQ(chdir(saved_), 0);
    TempDirTest::TearDown();
  }
  char saved_[4096];
};

TEST_F(CurrentDirTest, SetAndGetTheCurrentDirectory)
{
  // Nonzero means success and 0 means failure. The failed change below must leave the current
  // directory as it was.
  EXPECT_NE(utlSetCurrentDirectory(dir_.c_str()), 0);
  EXPECT_EQ(take(utlGetCurrentDirectory()), dir_);
  EXPECT_EQ(utlSetCurrentDirectory(path("missing").c_str()), 0);
  EXPECT_EQ(take(utlGetCurrentDirectory()), dir_);
  mkdir(path("sub").c_str(), 0755);
  // A relative name is resolved against the current directory, here dir_.
  EXPECT_NE(utlSetCurrentDirectory("sub"), 0);
  EXPECT_EQ(take(utlGetCurrentDirectory()), path("sub"));
}

TEST_F(CurrentDirTest, FullPathIsAbsoluteAndNormalised)
{
  ASSERT_NE(utlSetCurrentDirectory(dir_.c_str()), 0);
  struct Case { std::string name, expected; };
  // The test creates none of these files, so "./x/../y.lua" must be resolved from the text alone,
  // without x existing. Going above the root stays at the root, and an empty name stays empty
  // instead of becoming the current directory.
  const Case cases[] = {
    {"a.lua", dir_ + "/a.lua"},
    {"./x/../y.lua", dir_ + "/y.lua"},
    {"sub/./deeper//z.lua", dir_ + "/sub/deeper/z.lua"},
    {".", dir_},
    {"..", dir_.substr(0, dir_.rfind('/'))},
    {"/a/./b//c/../d", "/a/b/d"},
    {"/a/b/", "/a/b"},
    {"/..", "/"},
    {"/../../x", "/x"},
    {"/", "/"},
    {"", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(take(utlFullPath(c.name.c_str())), c.expected);
  }
}

TEST(UtlPaths, FullPathThatDoesNotFitIsTheEmptyString)
{
  // With its terminating zero this exactly fills 10,240 bytes; one more character does not fit.
  std::string fits = "/" + std::string(10238, 'f');     // 10,239 characters
  std::string tooLong = "/" + std::string(10239, 'f');  // 10,240 characters
  EXPECT_EQ(take(utlFullPath(fits.c_str())), fits);
  EXPECT_EQ(take(utlFullPath(tooLong.c_str())), "");
  // What counts is the normalised answer, not the name given.
  std::string shrinks = "/x/.." + fits;
  // The input has 10,244 characters, but "/x/.." cancels out and leaves the 10,239 that fit.
  EXPECT_EQ(take(utlFullPath(shrinks.c_str())), fits);
}

// A current directory deeper than the 10,240-byte buffer: neither the current
// directory nor a full path made from it is cut.
TEST_F(CurrentDirTest, DirectoryTooDeepForTheBufferIsAFailure)
{
  const std::string part(200, 'd');
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  int depth = 0;
  // Each level adds 201 characters including the slash, so 60 levels add 12,060. The chain is
  // entered one short relative step at a time because the system limits the length of a single
  // path argument.
  for (; depth < 60; ++depth) {
    ASSERT_EQ(mkdir(part.c_str(), 0755), 0);
    ASSERT_EQ(chdir(part.c_str()), 0);
  }
  // Both results are taken while still at the bottom and checked only after the climb, so a failed
  // expectation cannot leave the chain behind.
  char *cwd = utlGetCurrentDirectory();
  std::string full = take(utlFullPath("file.lua"));
  // Climb back out, removing the chain on the way.
  for (; depth > 0; --depth) {
    // A directory is removed from its parent, so each step goes up first and then deletes the
    // level just left.
    ASSERT_EQ(chdir(".."), 0);
    ASSERT_EQ(rmdir(part.c_str()), 0);
  }
  // The two functions report this failure differently: null here, an empty string from
  // utlFullPath.
  EXPECT_EQ(cwd, nullptr);
  free(cwd);
  EXPECT_EQ(full, "");
}

// The poll callback takes no arguments, so its call count and its answer have to be passed through
// globals.
int pollCalls;
int pollResult;
int countingPoll()
{
  ++pollCalls;
  return pollResult;
}

TEST(UtlWait, PollsUntilTheDeadlineOrAnAnswerOfOne)
{
  using Clock = std::chrono::steady_clock;
  // The lower time bounds are exact promises, while the upper ones are loose to tolerate a busy
  // machine. The exception is the 500 ms case: its limit of 400 can be met only if the answer of 1
  // cuts the wait short.
  struct Case { int ms; int answer; bool withPoll; int minCalls, maxCalls; int minElapsed; int maxElapsed; };
  const Case cases[] = {
    {0, 0, true, 0, 0, 0, 400},        // nothing to wait: poll is not called
    {-5, 0, true, 0, 0, 0, 400},
    {500, 1, true, 1, 1, 0, 400},      // an answer of 1 ends the wait at once
    {100, 0, true, 2, INT32_MAX, 100, 60000},
    {100, 2, true, 2, INT32_MAX, 100, 60000}, // only 1 ends the wait
    {60, 0, false, 0, 0, 60, 60000},     // no poll: the whole time passes
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "ms " << c.ms << " answer " << c.answer);
    // Reset for each case, since the count would otherwise carry over from the previous one.
    pollCalls = 0;
    pollResult = c.answer;
    Clock::time_point start = Clock::now();
    utlWait(c.ms, c.withPoll ? countingPoll : nullptr);
    // The cast drops fractions, so a wait of 99.9 ms counts as 99 and fails a minimum of 100.
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_GE(pollCalls, c.minCalls);
    EXPECT_LE(pollCalls, c.maxCalls);
    EXPECT_GE(elapsed, c.minElapsed);
    EXPECT_LE(elapsed, c.maxElapsed);
  }
}

} // namespace
