// The velmora program itself: started under the offscreen platform with the
// main-loop hook preloaded, closed through a real close event of one of its
// windows, and expected to end with exit status 1.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves the declaration of this variable to the program; runVelmora copies the child's
// environment from it.
extern char **environ;

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  // It also stays -1 when the program could not be started or was ended by a signal.
  int status = -1;   // exit status, or -1 when it did not exit normally
  std::string report;
};

// Starts velmora with the hook and the given environment additions; kills it
// when it has not ended after 30 seconds.
ProgramRun runVelmora(const std::vector<std::string> &extraEnv, const std::vector<std::string> &args = {}) {
  // The process id keeps test processes that run at the same time from sharing a report.
  fs::path report = fs::temp_directory_path() / ("velmora-program-" + std::to_string(getpid()) + ".txt");
  // The hook appends to the report, so text left from an earlier run would mix with the new one.
  fs::remove(report);
  std::vector<std::string> envs;
  for (char **e = environ; *e; ++e) {
    std::string s = *e;
    // Inherited values of these two are dropped, because a name listed twice leaves it open which
    // value the child sees.
    if (s.rfind("QT_QPA_PLATFORM=", 0) == 0 || s.rfind("LD_PRELOAD=", 0) == 0) continue;
    envs.push_back(s);
  }
  envs.push_back("QT_QPA_PLATFORM=offscreen");
  envs.push_back(std::string("LD_PRELOAD=") + MAIN_LOOP_HOOK);
  envs.push_back("VELMORA_HOOK_REPORT=" + report.string());
  for (const std::string &s : extraEnv) envs.push_back(s);
  // The pointers refer to the text inside envs, so envs must not grow or change from here until
  // the spawn. The null pointer marks the end of the array; argv below is built the same way.
  std::vector<char *> envp;
  for (std::string &s : envs) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> argStrings{VELMORA_PROGRAM};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char *> argv;
  for (std::string &s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  ProgramRun run;
  pid_t pid;
  // When the spawn fails there is no child to wait for, and the caller gets status -1 with an
  // empty report.
  if (posix_spawn(&pid, VELMORA_PROGRAM, nullptr, nullptr, argv.data(), envp.data()) != 0) return run;
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // With WNOHANG, waitpid gives 0 while the child still runs, so the loop looks every 10 ms and
  // can notice the deadline. Any other result ends the loop.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Collects the killed child, so that it does not remain as a zombie; a status that tells of
      // a signal then leaves run.status at -1.
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "velmora did not end";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  // Read only after the child is gone, since the hook writes its last line when the main loop has
  // returned.
  std::ifstream in(report);
  std::stringstream text;
  text << in.rdbuf();
  run.report = text.str();
  fs::remove(report);
  return run;
}

class CloseWindow : public ::testing::TestWithParam<const char *> {};

// The hook lists the visible windows in a fixed order before it closes one, so the same line is
// expected for each parameter. The "main loop ended" line shows that the loop returned, which the
// exit status alone would not tell.
TEST_P(CloseWindow, ClosingAnyWindowEndsTheProgramWithStatusOne) {
  ProgramRun run = runVelmora({std::string("VELMORA_HOOK_CLOSE=") + GetParam()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.report.find("windows: luaConsole luaDebug luaNotepad\n"), std::string::npos) << run.report;
  EXPECT_NE(run.report.find("console icon: set\n"), std::string::npos) << run.report;
  EXPECT_NE(run.report.find("main loop ended\n"), std::string::npos) << run.report;
}

INSTANTIATE_TEST_SUITE_P(Windows, CloseWindow, ::testing::Values("luaConsole", "luaDebug", "luaNotepad"));

TEST(Program, PwdRightAfterStartUpPrintsIntoThePane) {
  ProgramRun run = runVelmora({"VELMORA_HOOK_CLOSE=luaConsole", "VELMORA_HOOK_COMMANDS=pwd()"});
  EXPECT_EQ(run.status, 1);
  // The child inherits the working directory of the test, so both name the same path.
  const std::string expected = "> pwd()\n" + fs::current_path().string() + "\n";
  EXPECT_NE(run.report.find(expected), std::string::npos) << run.report;
}

TEST(Program, StartsWithTheAboutTextAndTheStandardLibraries) {
  // The hook splits its commands at newlines, so this runs three of them. The about text must
  // follow "pane:" directly, which shows that lcAbout() ran before them. The last command gives
  // floor(0 + 2.5) = 2.
  ProgramRun run = runVelmora({"VELMORA_HOOK_CLOSE=luaConsole",
                        "VELMORA_HOOK_COMMANDS=strsub('velmora', 1, 3)\nformat('%d-%s', 7, 'x')\nfloor(sin(0) + 2.5)"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.report.find("pane:\n> lcAbout()\nVelmora 1.0\n"), std::string::npos) << run.report;
  EXPECT_NE(run.report.find("> strsub('velmora', 1, 3)\n = \"vel\"\n"), std::string::npos) << run.report;
  EXPECT_NE(run.report.find("> format('%d-%s', 7, 'x')\n = \"7-x\"\n"), std::string::npos) << run.report;
  EXPECT_NE(run.report.find("> floor(sin(0) + 2.5)\n = 2\n"), std::string::npos) << run.report;
}

// A user's session in the console of the real program: expressions,
// statements, tables, print, functions typed in the console and read from a
// file with dofile, and errors reported with the stack of the failed code.
TEST(Program, ATypicalSessionShowsWhatEachCommandGives) {
  const fs::path file = fs::temp_directory_path() / ("velmora-session-" + std::to_string(getpid()) + ".lua");
  std::ofstream(file) << "-- helpers\nfunction fromFile(a)\n  return a + 1\nend\nprint(\"loaded\")\nreturn 7, 8\n";
  // Pairs of a command and the exact text that follows its echo. The order matters, as later
  // commands use globals set by earlier ones, and x must still be 10 after the syntax error. A
  // bare global name is shown with its name, "x = 10", but "x " with a trailing space gives only "
  // = 10".
  const std::vector<std::pair<std::string, std::string>> session{
      {"1+2", " = 3\n"},
      {"x = 10", ""},
      {"x", "x = 10\n"},
      {"x ", " = 10\n"},
      {"s = \"10\"", ""},
      {"s", "s = \"10\"\n"},
      {"2.5 * 2", " = 5\n"},
      {"1/4", " = 0.25\n"},
      {"print(1, \"a\", nil, {}, 2.5)", "1\ta\tnil\t<table>\t2.5\n"},
      {"t = {10, {20}; name = \"v\"}", ""},
      {"t[2]", " = \n{\n  [1] = 20\n}\n"},
      {"t.name", " = \"v\"\n"},
      {"function double(n) return 2 * n end", ""},
      {"double", "double = <function> [defined in a string at line 1]\n"},
      {"double(21)", " = 42\n"},
      {"strfind(\"hello\", \"l\")", "<1\xB0 return> = 3\n<2\xB0 return> = 3\n"},
      {"format(\"%5.2f|%s\", 3.14159, strupper(\"ok\"))", " = \" 3.14|OK\"\n"},
      {"dofile(\"" + file.string() + "\")", "loaded\n<1\xB0 return> = 7\n<2\xB0 return> = 8\n"},
      {"fromFile", "fromFile = <function> [defined in the file \"" + file.filename().string() + "\" at line 2]\n"},
      {"fromFile(1)", " = 2\n"},
      {"error(\"boom\")",
       "lua: boom\n\nStack:\n  1| error (C)\n  2| <main>, at line 1\n"
       "    [defined in the string \"error(\"boom\")\"...]\n\n"},
      {"function fails() error(\"deep\") end", ""},
      {"fails()",
       "lua: deep\n\nStack:\n  1| error (C)\n  2| fails, at line 1\n    [defined in a string at line 1]\n"
       "  3| <main>, at line 1\n    [defined in the string \"fails()\"...]\n\n"},
      {"x = = 1", "lua: <expression> expected;\n  last token read: `=' at line 1 in string `x = = 1'\n\n"},
      {"x", "x = 10\n"},
  };
  std::string commands, expected;
  for (const auto &[command, result] : session) {
    // A newline ends each command for the hook, so no command in the table may contain one itself.
    commands += command + "\n";
    expected += "> " + command + "\n" + result;
  }
  ProgramRun run = runVelmora({"VELMORA_HOOK_CLOSE=luaConsole", "VELMORA_HOOK_COMMANDS=" + commands});
  fs::remove(file);
  EXPECT_EQ(run.status, 1);
  const std::string about = "  (Velmora project)\n\n";
  const size_t from = run.report.find(about);
  const size_t to = run.report.find("end of pane\n");
  // These two stop the test when a marker is missing, because the subtraction below makes sense
  // only with two real positions.
  ASSERT_NE(from, std::string::npos) << run.report;
  ASSERT_NE(to, std::string::npos) << run.report;
  // Compares everything between the about text and the end marker, so extra output fails as well
  // as missing output. The about ending has 21 characters: with from = 100 and to = 500, the text
  // starts at 121 and is 379 long.
  EXPECT_EQ(run.report.substr(from + about.size(), to - from - about.size()), expected);
}

TEST(Program, CommandLineArgumentsHaveNoEffect) {
  // The console command must still give its result, and the program must still run until its
  // window is closed, although --help and a file name are passed.
  ProgramRun run = runVelmora({"VELMORA_HOOK_CLOSE=luaNotepad", "VELMORA_HOOK_COMMANDS=1+2"}, {"--help", "-x", "file.lua"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.report.find("> 1+2\n = 3\n"), std::string::npos) << run.report;
}

}  // namespace
