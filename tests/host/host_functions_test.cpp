// The host's Lua functions getcwd, chdir, pwd and loadlib, run through the
// console as a user would type them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "session.h"
#include "../../host/host.h"
#include "lua.h"
#include "luadebug.h"
#include "lualib.h"
#include "trova.h"
#include "trova_test.h"
#include "velmorakit.h"

namespace {

namespace fs = std::filesystem;

// Sets up what the host functions act on: a temporary working directory and a console session. The
// working directory belongs to the whole process, so TearDown has to put it back for the next
// test.
class HostFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    trovatest::init();
    start_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("velmora-host-" + std::to_string(getpid()));
    // Makes dir_ and, inside it, the directory named 5 that chdir(5) enters later.
    fs::create_directories(dir_ / "5");
    fs::current_path(dir_);
    session::open({.windows = session::Console, .beforeWindows = hostRegisterLuaFunctions});
  }
  void TearDown() override {
    session::close(false);
    // Leaves dir_ before it is deleted; otherwise the next SetUp would ask for a current directory
    // that no longer exists.
    fs::current_path(start_);
    fs::remove_all(dir_);
  }
  // Runs a command and returns what it wrote after its echo.
  std::string run(const std::string &command) {
    // Cleared first, so that the output starts with the echo of this command and the echo's length
    // can be cut off below.
    luaConsoleClearOutput();
    luaConsoleEnterCommand(command.c_str());
    std::string out = luaConsoleGetOutput();
    std::string echo = "> " + command + "\n";
    // rfind from position 0 matches only at the very start. It is an EXPECT because gtest's ASSERT
    // macros need a function that returns void.
    EXPECT_EQ(out.rfind(echo, 0), 0u) << out;
    return out.substr(echo.size());
  }
  std::string cwd() {
    char *d = utlGetCurrentDirectory();
    std::string s = d ? d : "";
    free(d);
    return s;
  }
  fs::path start_, dir_;
};

TEST_F(HostFunctions, GetcwdAndPwdGiveTheCurrentDirectory) {
  // The value of an expression is shown after " = " with strings in quotes, while pwd prints the
  // bare path and no result line.
  EXPECT_EQ(run("getcwd()"), " = \"" + cwd() + "\"\n");
  EXPECT_EQ(run("pwd()"), cwd() + "\n");
}

struct ChdirCase {
  const char *command;
  const char *report;   // "" when it succeeds
};

class Chdir : public HostFunctions, public ::testing::WithParamInterface<ChdirCase> {};

TEST_P(Chdir, ReportsFailuresAndKeepsTheDirectory) {
  const std::string before = cwd();
  EXPECT_EQ(run(GetParam().command), GetParam().report);
  EXPECT_EQ(cwd(), before);
}

// The commands hold characters that gtest does not accept in test names, so the cases are named by
// index: case0 to case3.
INSTANTIATE_TEST_SUITE_P(Cases, Chdir,
                         ::testing::Values(ChdirCase{"chdir()", "lua: invalid parameter.\n\n"},
                                           ChdirCase{"chdir({})", "lua: invalid string parameter.\n\n"},
                                           ChdirCase{"chdir(print)", "lua: invalid string parameter.\n\n"},
                                           ChdirCase{"chdir('no such directory')",
                                                     "lua: could not change directory.\n\n"}),
    [](const ::testing::TestParamInfo<Chdir::ParamType> &i) { return "case" + std::to_string(i.index); });

TEST_F(HostFunctions, ChdirWithANumberUsesItsText) {
  EXPECT_EQ(run("chdir(5)"), "");
  // canonical resolves symbolic links in the temporary path, so that it can equal the directory
  // the system reports.
  EXPECT_EQ(fs::path(cwd()), fs::canonical(dir_ / "5"));
  EXPECT_EQ(run("pwd()"), cwd() + "\n");
  EXPECT_EQ(run("chdir('..')"), "");
  EXPECT_EQ(fs::path(cwd()), fs::canonical(dir_));
}

TEST_F(HostFunctions, LoadlibReportsAMissingLibraryOrFunction) {
  const std::string lib = HOST_TESTLIB;
  EXPECT_EQ(run("loadlib('no-such-library', 'velmoraTestInit')"), "lua: loadlib: can not load library!\n\n");
  EXPECT_EQ(run("loadlib()"), "lua: loadlib: can not load library!\n\n");
  EXPECT_EQ(run("loadlib({}, 'velmoraTestInit')"), "lua: loadlib: can not load library!\n\n");
  // With the library found, the report moves on to the function; the three calls above stop at the
  // library, even where a valid function name is given.
  EXPECT_EQ(run("loadlib('" + lib + "', 'noSuchFunction')"), "lua: loadlib: can not load function!\n\n");
  EXPECT_EQ(run("loadlib('" + lib + "')"), "lua: loadlib: can not load function!\n\n");
  EXPECT_TRUE(lua_isnil(lua_getglobal("loadCount")));
}

// A missing library name looks for no file at all, not even for one named
// by the suffix alone.
TEST_F(HostFunctions, LoadlibWithoutALibraryNameLoadsNothing) {
  // HOST_TESTLIB has no suffix. Under the bare name .so in the current directory, the copy is what
  // an empty name plus suffix would find, and running its entry would set loadCount.
  fs::copy_file(std::string(HOST_TESTLIB) + ".so", dir_ / ".so");
  EXPECT_EQ(run("loadlib(nil, 'velmoraTestInit')"), "lua: loadlib: can not load library!\n\n");
  EXPECT_EQ(run("loadlib({}, 'velmoraTestInit')"), "lua: loadlib: can not load library!\n\n");
  EXPECT_TRUE(lua_isnil(lua_getglobal("loadCount")));
}

TEST_F(HostFunctions, LoadlibCallsTheFunctionEachTimeAndItsFunctionsStayUsable) {
  const std::string lib = HOST_TESTLIB;
  EXPECT_EQ(run("loadlib('" + lib + "', 'velmoraTestInit')"), "loadlib: library successfully loaded.\n");
  EXPECT_EQ(lua_getnumber(lua_getglobal("loadCount")), 1);
  EXPECT_EQ(run("nativeHello()"), " = \"hello from native code\"\n");
  EXPECT_EQ(run("loadlib('" + lib + "', 'velmoraTestInit')"), "loadlib: library successfully loaded.\n");
  // The second call ran the entry again in the same Lua state, so the counter went from 1 to 2.
  EXPECT_EQ(lua_getnumber(lua_getglobal("loadCount")), 2);
}

}  // namespace
