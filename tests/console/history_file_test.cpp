// The history that lasts: written when commands are typed, read back by the
// next start behind its "lcAbout()", at most 1,000 entries, multi-line
// commands kept whole, turned off by VELMORA_HISTORY=off, and a folder that
// can not be read or written costs one line in the pane. Every test points
// XDG_DATA_HOME at a fresh folder of its own.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console_fixture.h"

namespace contest {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the guard's life.
class EnvVar {
 public:
  EnvVar(const char *name, const std::string &value) : name_(name) {
    if (const char *old = getenv(name)) old_ = old;
    had_ = getenv(name) != nullptr;
    setenv(name, value.c_str(), 1);
  }
  ~EnvVar() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }
  EnvVar(const EnvVar &) = delete;
  EnvVar &operator=(const EnvVar &) = delete;

 private:
  const char *name_;
  std::string old_;
  bool had_ = false;
};

std::string readAll(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class HistoryFile : public ConsoleTest {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("velmora-history-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    data_ = std::make_unique<EnvVar>("XDG_DATA_HOME", dir_.string());
    on_ = std::make_unique<EnvVar>("VELMORA_HISTORY", "on");
    keepsHistory_ = true;
    ConsoleTest::SetUp();
  }
  void TearDown() override {
    ConsoleTest::TearDown();
    on_.reset();
    data_.reset();
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    if (fs::exists(dir_ / "velmora"))
      fs::permissions(dir_ / "velmora", fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  // Ends the program's run and starts a new one, as closing and starting it.
  void restart() {
    ConsoleTest::TearDown();
    ConsoleTest::SetUp();
  }
  fs::path file() const { return dir_ / "velmora" / "history"; }
  // Up n times from a fresh start and what each showed.
  std::vector<std::string> upTimes(int n) {
    std::vector<std::string> shown;
    for (int i = 0; i < n; ++i) {
      pressKey(Qt::Key_Up);
      shown.push_back(line());
    }
    return shown;
  }

  fs::path dir_;
  std::unique_ptr<EnvVar> data_, on_;
};

TEST_F(HistoryFile, TypedCommandsAreReadBackByTheNextStart) {
  enter("a = 1");
  enter("function f()");
  enter("  return 2");
  enter("end");
  luaConsoleEnterCommand("programIssued()");   // recorded in the history, so kept too
  EXPECT_EQ(readAll(file()), "a = 1\nfunction f()\\n  return 2\\nend\n");
  restart();
  // The start's own entry first, then the kept ones, the newest next to Up.
  EXPECT_EQ(upTimes(4), (std::vector<std::string>{"programIssued()", "function f()\n  return 2\nend",
                                                  "a = 1", "lcAbout()"}));
  // The pane shows only what the start always shows.
  EXPECT_EQ(output(), "> lcAbout()\n" + aboutText() + "\n");
  pressKey(Qt::Key_Escape);
  enter("b = 2");
  EXPECT_EQ(readAll(file()), "a = 1\nfunction f()\\n  return 2\\nend\nprogramIssued()\nb = 2\n");
  // No temporary file is left beside it.
  int files = 0;
  for ([[maybe_unused]] const auto &e : fs::directory_iterator(dir_ / "velmora")) ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(HistoryFile, KeepsTheNewestThousandEntriesAndBackslashes) {
  std::string text;
  for (int i = 1; i <= 1005; ++i) text += "c" + std::to_string(i) + "\n";
  text += "print('a\\\\b')\n";   // the command print('a\b') as the file writes it
  fs::create_directories(file().parent_path());
  std::ofstream(file()) << text;
  restart();
  EXPECT_EQ(upTimes(2), (std::vector<std::string>{"print('a\\b')", "c1005"}));
  pressKey(Qt::Key_Escape);
  enter("last");
  const std::string saved = readAll(file());
  EXPECT_EQ(saved.rfind("c8\nc9\n", 0), 0u) << "the oldest go first";
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 1000);
  EXPECT_NE(saved.find("\nprint('a\\\\b')\nlast\n"), std::string::npos);
}

TEST_F(HistoryFile, VelmoraHistoryOffNeitherReadsNorWrites) {
  fs::create_directories(file().parent_path());
  std::ofstream(file()) << "old\n";
  EnvVar off("VELMORA_HISTORY", "off");
  restart();
  EXPECT_EQ(upTimes(2), (std::vector<std::string>{"lcAbout()", "lcAbout()"}));
  enter("x = 1");
  restart();
  EXPECT_EQ(readAll(file()), "old\n");
}

TEST_F(HistoryFile, AFolderThatCanNotBeWrittenCostsOneLine) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  fs::create_directories(file().parent_path());
  fs::permissions(file().parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
  clear();
  enter("1+1");
  enter("2+2");
  const std::string why = "history: can not write " + file().string() + ": Permission denied\n";
  EXPECT_EQ(output(), "> 1+1\n" + why + " = 2\n> 2+2\n = 4\n");
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(HistoryFile, AFolderInTheWayCostsOneLine) {
  std::ofstream(dir_ / "velmora") << "a file where the folder should be\n";
  clear();
  enter("1+1");
  enter("2+2");
  EXPECT_EQ(output(), "> 1+1\nhistory: can not write " + file().string() + ": Not a directory\n = 2\n"
                      "> 2+2\n = 4\n");
}

TEST_F(HistoryFile, AFileThatCanNotBeReadCostsOneLine) {
  fs::create_directories(file());   // a folder where the file should be
  restart();
  EXPECT_EQ(output(), "> lcAbout()\n" + aboutText() + "\nhistory: can not read " + file().string() +
                          ": not a regular file\n");
  EXPECT_EQ(upTimes(1), std::vector<std::string>{"lcAbout()"});
  pressKey(Qt::Key_Escape);
  clear();
  enter("3+3");
  EXPECT_EQ(output(), "> 3+3\nhistory: can not write " + file().string() + ": Is a directory\n = 6\n");
}

TEST_F(HistoryFile, AProgramThatTypesNothingLeavesTheFileAlone) {
  fs::create_directories(file().parent_path());
  std::ofstream(file()) << "kept\n";
  luaConsoleEnterCommand("x = 1");
  luaConsoleEnterCommandStr("y = 2");
  restart();
  EXPECT_EQ(readAll(file()), "kept\n");
}

}  // namespace
}  // namespace contest
