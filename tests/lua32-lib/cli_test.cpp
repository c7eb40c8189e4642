// The stand-alone program: options, standard input, interactive loops, error
// output and exit statuses, run as a real child process.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/row_name.h"
#include "lua.h"

namespace {

// Runs the stand-alone interpreter as a child process and compares its exact output, error text
// and exit status with expected values. Most cases go through a fixture that owns a scratch
// directory: it writes the input files, forks, redirects the child's three standard streams to
// files there, waits, and reads the results back into an Outcome. A table of rows covers the
// command line, while separate tests cover script files. Two situations need a live conversation
// instead: interrupting a running chunk through a pipe, and line editing on a pseudo-terminal,
// where each step waits for visible output before the next key or signal is sent.
struct Outcome {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal
};

// A file that cannot be opened reads as an empty string, not as a failure, so a child that stops
// before creating its output files shows up as empty text plus its status.
std::string slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test gets its own directory, so scripts and output files left by one test can never be
// picked up by another.
class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters in place, which is why the template is a writable array
    // and not a string literal.
    char tmpl[] = "/tmp/lua32-cli-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }

  std::string path(const std::string &name) const { return dir_ + "/" + name; }

  void write_file(const std::string &name, const std::string &content) const {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // any child process can open the file.
    std::ofstream(path(name), std::ios::binary) << content;
  }

  // Runs lua32 with args in the scratch directory, stdin from `input'.
  Outcome run(const std::vector<std::string> &args, const std::string &input = "") const {
    // Written before the fork so that the child finds it complete. Without an input argument the
    // file is empty and the program sees end of input at once.
    write_file(".stdin", input);
    pid_t pid = fork();
    if (pid == 0) {
      // Changing directory first lets the tests pass bare names such as ok.lua, which then appear
      // unchanged in the expected messages. It also means that a relative LUA32_PROGRAM would be
      // resolved from the scratch directory.
      if (chdir(dir_.c_str()) != 0) _exit(127);
      int in = open(".stdin", O_RDONLY);
      int out = open(".stdout", O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int err = open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(in, 0);
      dup2(out, 1);
      dup2(err, 2);
      std::vector<char *> argv;
      argv.push_back(const_cast<char *>(LUA32_PROGRAM));
      // These pointers borrow from args, which stays alive until execv replaces the process image.
      for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
      argv.push_back(nullptr);
      execv(LUA32_PROGRAM, argv.data());
      // Reached only when execv fails. _exit skips the stdio flushing and exit handlers copied
      // from the test process, which would otherwise run a second time in the child.
      _exit(127);
    }
    Outcome o;
    int wstatus = 0;
    // The output files are read only after the child has ended, so they hold everything it wrote.
    waitpid(pid, &wstatus, 0);
    // A normal exit gives its own code; death by a signal gives 128 plus the number, so SIGKILL
    // (9) is reported as 137.
    o.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    o.out = slurp(path(".stdout"));
    o.err = slurp(path(".stderr"));
    return o;
  }

  std::string dir_;
};

// One row of the command line table: arguments after the program name, the text for standard
// input, and what must come back. The text fields are plain pointers, so whatever they point to
// has to outlive the tests.
struct CliCase {
  const char *name;
  std::vector<std::string> args;
  const char *input;
  const char *out;
  const char *err;
  int status;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// CliCase. Failures then print the row's name in place of a dump of the object's bytes.
void PrintTo(const CliCase &c, std::ostream *os) { *os << c.name; }

const char kUsage[] =
    "Lua: command line options:\n"
    "  -v       print version information\n"
    "  -d       turn debug on\n"
    "  -e stat  dostring `stat'\n"
    "  -q       interactive mode without prompt\n"
    "  -i       interactive mode with prompt\n"
    "  -        executes stdin as a file\n"
    "  a=b      sets global `a' with string `b'\n"
    "  name     dofile `name'\n"
    "\n";

// Table rows keep the c_str() of this string, so it has to be a constant of static lifetime that
// is never modified; a temporary would leave them with dangling pointers.
const std::string kVersion = std::string(LUA_VERSION) + "  " + LUA_COPYRIGHT + "\n(written by " + LUA_AUTHORS + ")\n\n";

class Options : public Program, public ::testing::WithParamInterface<CliCase> {};

TEST_P(Options, OutputAndStatus) {
  const CliCase &c = GetParam();
  // The row's text becomes the child's standard input even when the arguments never read it. The
  // comparisons below cover the whole of both streams, so a stray zero byte or extra line also
  // fails.
  Outcome o = run(c.args, c.input);
  EXPECT_EQ(o.out, c.out);
  EXPECT_EQ(o.err, c.err);
  EXPECT_EQ(o.status, c.status);
}

// Standard input is a file here, so typed text is not echoed. In InteractiveWithPrompt the output
// "> 1\n> > 2\n> \n" is a prompt and 1, a prompt for the silent assignment, a prompt and 2, then a
// last prompt and a newline at end of input. An error in a -e statement ends the run with status
// 1, but one in a chunk from standard input lets later arguments run and leaves status 0.
// GlobalsCount walks all globals with nextvar, so adding or removing one at startup changes its
// 101.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Options,
    ::testing::Values(
        CliCase{"VersionOption", {"-v"}, "", kVersion.c_str(), "", 0}, CliCase{"VersionThenInteractive", {"-vi"}, "", kVersion.c_str(), "", 0},
        CliCase{"EvaluateStatement", {"-e", "print(1+1)"}, "", "2\n", "", 0},
        CliCase{"TwoStatements", {"-e", "print(1)", "-e", "print(2)"}, "", "1\n2\n", "", 0},
        CliCase{"ErrorInStatement", {"-e", "error('x')"},
                "",
                "",
                "lua error: x\nActive Stack:\n  function `error' [(C code)]\n  main of string `error('x')'\n"
                "lua: error running argument `error('x')'\n",
                1},
        CliCase{"DebugOptionAddsLines", {"-d", "-e", "error('z')"},
                "",
                "",
                "lua error: z\nActive Stack:\n  function `error' [(C code)]\n  main of string `error('z')' at line 1\n"
                "lua: error running argument `error('z')'\n",
                1},
        CliCase{"SyntaxErrorInStatement", {"-e", "x = = 1"},
                "",
                "",
                "lua error: <expression> expected;\n  last token read: `=' at line 1 in string `x = = 1'\n"
                "lua: error running argument `x = = 1'\n",
                1},
        CliCase{"ErrorStopsLaterArguments", {"-e", "error('x')", "-e", "print('not reached')"},
                "",
                "",
                "lua error: x\nActive Stack:\n  function `error' [(C code)]\n  main of string `error('x')'\n"
                "lua: error running argument `error('x')'\n",
                1},
        CliCase{"SetsGlobal", {"a=b", "-e", "print(a)"}, "", "b\n", "", 0},
        CliCase{"GlobalNameWithSpaceValueWithEquals", {"x y=1=2", "-e", "print(getglobal('x y'))"}, "", "1=2\n", "", 0},
        CliCase{"EmptyGlobalName", {"=v", "-e", "print(getglobal(''))"}, "", "v\n", "", 0},
        CliCase{"MissingFile", {"nofile.lua"}, "", "", "lua: cannot execute file nofile.lua: No such file or directory\n", 1},
        CliCase{"UnknownOption", {"-x"}, "", "", kUsage, 1}, CliCase{"DoubleDash", {"--"}, "", "", kUsage, 1},
        CliCase{"UnknownOptionAfterStatement", {"-e", "print(1)", "-z", "-e", "print(2)"}, "", "1\n", kUsage, 1},
        CliCase{"EWithoutStatement", {"-e"}, "", "", kUsage, 1}, CliCase{"DashRunsStdin", {"-"}, "print('in')", "in\n", "", 0},
        CliCase{"StdinErrorThenNextArgument", {"-", "-e", "print('after')"},
                "error('boom')",
                "after\n",
                "lua error: boom\nActive Stack:\n  function `error' [(C code)]\n  main of file `(stdin)'\n",
                0},
        CliCase{"NoArgumentsRunsStdin", {}, "print(5)", "5\n", "", 0},
        CliCase{"InteractiveWithPrompt", {"-i"}, "print(1)\nx = 2\nprint(x)\n", "> 1\n> > 2\n> \n", "", 0},
        CliCase{"InteractiveWithoutPrompt", {"-q"}, "print(1)\nx = 2\nprint(x)\n", "1\n2\n\n", "", 0},
        CliCase{"QuietLineContinuation", {"-q"}, "print(1,\\\n2)\n", "1\t2\n\n", "", 0},
        CliCase{"QuietLastLineWithoutNewline", {"-q"}, "print(3)", "3\n\n", "", 0}, CliCase{"InteractiveLastLineWithoutNewline", {"-i"}, "print(3)", "> 3\n> \n", "", 0},
        CliCase{"InteractiveContinuationAndTrailingBackslash", {"-i"}, "print(1,\\\n2)\nprint(3)\\", "> 1\t2\n> 3\n> \n", "", 0},
        CliCase{"PromptFromGlobal", {"-i"}, "_PROMPT = '$ '\nprint(1)\n", "> $ 1\n$ \n", "", 0},
        CliCase{"NilPrompt", {"-i"}, "_PROMPT = nil\n", "> (null)\n", "", 0},
        CliCase{"QuietErrorContinues", {"-q"},
                "error('z')\nprint(2)\n",
                "2\n\n",
                "lua error: z\nActive Stack:\n  function `error' [(C code)]\n  main of string `error('z')'\n",
                0},
        CliCase{"AlertReplaced", {"-e", "_ALERT = function(s) write('[' .. s .. ']') end error('q')"},
                "",
                "[lua error: q\nActive Stack:\n  function `error' [(C code)]\n"
                "  main of string `_ALERT = function(s) write('[' .. s .. ']') end...'\n]",
                "lua: error running argument `_ALERT = function(s) write('[' .. s .. ']') end error('q')'\n",
                1},
        CliCase{"NilAlert", {"-e", "_ALERT = nil error('q')"}, "", "", "lua: error running argument `_ALERT = nil error('q')'\n", 1},
        CliCase{"DebugConsoleUntilCont", {"-e", "debug() print('back')"},
                "x = 5\nprint(x)\ncont\nprint('not run')\n",
                "5\nback\n",
                "lua_debug> lua_debug> lua_debug> ",
                0},
        CliCase{"DebugConsoleUntilEof", {"-e", "debug() print('eof')"}, "print(1)", "1\neof\n", "lua_debug> lua_debug> ", 0},
        CliCase{"PrintUsesTostring", {"-e", "tostring = function(x) return '<' .. type(x) .. '>' end print(1, nil)"},
                "",
                "<number>\t<nil>\n",
                "",
                0},
        CliCase{"TostringReturningNumber", {"-e", "tostring = function() return 12 end print('x')"}, "", "12\n", "", 0},
        CliCase{"PrintWithoutArguments", {"-e", "print()"}, "", "\n", "", 0},
        CliCase{"PrintStopsAtZeroByte", {"-e", "print('a\\0b', 'c')"}, "", "a\tc\n", "", 0},
        CliCase{"PrintAndWriteToFile", {"-e", "writeto('o.txt') print('p') write('w') writeto() readfrom('o.txt') print(read())"},
                "",
                "p\nw\n",
                "",
                0},
        CliCase{"ExitWithStatus", {"-e", "exit(3)"}, "", "", "", 3}, CliCase{"ExitWithoutStatus", {"-e", "exit()"}, "", "", "", 1},
        CliCase{"ExitWithStringStatus", {"-e", "exit('7')"}, "", "", "", 7}, CliCase{"ExitKeepsWrittenOutput", {"-e", "write('kept') exit(0)"}, "", "kept", "", 0},
        CliCase{"FirstNewtag", {"-e", "print(newtag())"}, "", "-9\n", "", 0},
        CliCase{"PromptAndStandardHandleTags", {"-e", "print(_PROMPT, tag(_STDIN), tag(_STDERR))"}, "", "> \t-7\t-7\n", "", 0},
        CliCase{"GlobalsCount", {"-e", "local n, x = 0, nextvar(nil) while x do n = n + 1 x = nextvar(x) end print(n)"},
                "",
                "101\n",
                "",
                0},
        CliCase{"LibrariesAreOpen", {"-e", "print(2^10, sin(90), strupper('x'), funcinfo(print).kind)"}, "", "1024\t1\tX\tC\n", "", 0}),
    RowName());

TEST_F(Program, RunsFilesInOrderAndStopsAtAFailingOne) {
  // The first line starts with # and must be skipped by the loader. The x printed here comes from
  // the x=1 argument, which is handled before the file because arguments take effect in order.
  write_file("ok.lua", "#!/usr/bin/env lua32\nprint('ok', x)\n");
  write_file("bad.lua", "print('bad')\nerror('failed here')\n");
  Outcome o = run({"x=1", "ok.lua", "bad.lua", "ok.lua"});
  // The second ok.lua would print another "ok" line, so its absence shows that the failing file
  // ended the run.
  EXPECT_EQ(o.out, "ok\t1\nbad\n");
  EXPECT_EQ(o.err,
            "lua error: failed here\nActive Stack:\n  function `error' [(C code)]\n  main of file `bad.lua'\n");
  EXPECT_EQ(o.status, 1);
}

TEST_F(Program, DebugOptionAddsLinesToTracebacks) {
  write_file("t.lua", "function f()\n  error('in f')\nend\nf()\n");
  Outcome o = run({"-d", "t.lua"});
  EXPECT_EQ(o.err,
            "lua error: in f\nActive Stack:\n  function `error' [(C code)]\n"
            "  function `f' at line 2 [file `t.lua']\n  main of file `t.lua' at line 4\n");
  EXPECT_EQ(o.status, 1);
}

TEST_F(Program, SyntaxErrorInAFile) {
  write_file("s.lua", "x = 1 +\n");
  Outcome o = run({"s.lua"});
  EXPECT_EQ(o.err, "lua error: <expression> expected;\n  last token read: `<eof>' at line 2 in file `s.lua'\n");
  EXPECT_EQ(o.status, 1);
}

// SIGINT stops a running chunk with the error `interrupted!'.
TEST_F(Program, InterruptStopsTheRunningChunk) {
  int out_pipe[2];
  ASSERT_EQ(pipe(out_pipe), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out_pipe[1], 1);
    close(out_pipe[0]);
    int err = open(path("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, 2);
    // The explicit flush is needed because stdout on a pipe is fully buffered; without it "ready"
    // would stay in the child while the loop runs forever.
    execl(LUA32_PROGRAM, LUA32_PROGRAM, "-e", "write('ready\\n') flush() while 1 do strlen('x') end",
          static_cast<char *>(nullptr));
    _exit(127);
  }
  // With the parent's write end closed, a child that dies early makes the read below return 0 and
  // fail, where an open end would leave it blocked.
  close(out_pipe[1]);
  char buf[16] = {};
  // Also keeps the signal from arriving too early: by default SIGINT kills the process, and
  // WIFEXITED would then be false.
  ASSERT_EQ(read(out_pipe[0], buf, 6), 6);  // the chunk is running
  EXPECT_STREQ(buf, "ready\n");
  kill(pid, SIGINT);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  close(out_pipe[0]);
  ASSERT_TRUE(WIFEXITED(wstatus));
  EXPECT_EQ(WEXITSTATUS(wstatus), 1);
  std::string err = slurp(path("err"));
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(err.rfind("lua error: interrupted!\n", 0), 0u) << err;
  EXPECT_NE(err.find("lua: error running argument `write('ready\\n')"), std::string::npos) << err;
}

// lua32 -i on a pseudo-terminal, driven by its master side.
class Terminal {
 public:
  explicit Terminal(const std::vector<std::string> &args) {
    // The child gets the slave side as its controlling terminal and as all three standard streams,
    // so one descriptor carries both the keys and everything shown.
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      setenv("TERM", "xterm", 1);
      unsetenv("EDITRC");
      setenv("HOME", "/nonexistent", 1);   // no ~/.editrc of the person running the tests
      std::vector<char *> argv{const_cast<char *>(LUA32_PROGRAM)};
      for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
      argv.push_back(nullptr);
      execv(LUA32_PROGRAM, argv.data());
      _exit(127);
    }
  }
  // A test that fails halfway leaves the program running, so it is killed and reaped here. When
  // exit_status has already reaped it, the pid may belong to another process and must not be
  // signalled.
  ~Terminal() {
    if (master_ >= 0) close(master_);
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return pid_ > 0; }

  // A failed assertion leaves only this method; the calling test goes on and is marked as failed.
  void type(const std::string &keys) { ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }

  // Reads what the terminal shows until `text' has appeared `times' times in
  // all that was read (false after five seconds without it).
  bool wait_for(const std::string &text, int times = 1) {
    // One deadline covers the whole call, so output that keeps trickling in without the wanted
    // text cannot extend the wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (count(text) < times) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{master_, POLLIN, 0};
      // A timeout or an interrupted poll goes back to the loop head, where the deadline decides.
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buf[512];
      ssize_t n = read(master_, buf, sizeof buf);
      // End of file or an error means that the program has closed its side, so no more text can
      // come and what was read so far settles the answer.
      if (n <= 0) return count(text) >= times;
      shown_.append(buf, static_cast<size_t>(n));
    }
    return true;
  }
  int count(const std::string &text) const {
    int n = 0;
    // Restarting one character later also counts overlapping matches, so "aa" occurs twice in
    // "aaa".
    for (size_t at = shown_.find(text); at != std::string::npos; at = shown_.find(text, at + 1)) n++;
    return n;
  }
  // The exit status, or -1 when the program is still running after five
  // seconds; what it shows meanwhile is read, so it cannot block on output.
  int exit_status() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      int wstatus = 0;
      // With WNOHANG the call returns 0 while the program is still running. A successful call
      // consumes the status, so the method can deliver it once only.
      if (waitpid(pid_, &wstatus, WNOHANG) == pid_) {
        waited_ = true;
        return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
      }
      pollfd p{master_, POLLIN, 0};
      // The short 20 ms wait paces the loop between checks of the child while still draining its
      // output.
      if (poll(&p, 1, 20) > 0) {
        char buf[512];
        ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) shown_.append(buf, static_cast<size_t>(n));
      }
    }
    return -1;
  }
  const std::string &shown() const { return shown_; }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  bool waited_ = false;
  // Never trimmed, so counts run from the start of the session; a caller waiting for a further
  // prompt has to raise the number.
  std::string shown_;
};

// On a terminal the interactive loop edits lines: Up brings the last line
// back, Left moves the cursor; neither reaches the interpreter as text. Keys
// are typed only once the prompt shows that the editor waits for them.
TEST(Interactive, EditsLinesOnATerminal) {
  Terminal t({"-i"});
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.wait_for("> ")) << t.shown();
  // The echoed keys contain 'got' and 40 + 2 but never got42, so only the printed result can
  // satisfy the next wait. Addition binds tighter than concatenation, and the terminal turns the
  // newline into \r\n.
  t.type("print('got' .. 40 + 2)\r");
  ASSERT_TRUE(t.wait_for("got42\r\n")) << t.shown();
  ASSERT_TRUE(t.wait_for("> ", 2)) << t.shown();
  t.type("\x1b[A\r");   // Up: the same line again
  ASSERT_TRUE(t.wait_for("got42\r\n", 2)) << t.shown();
  ASSERT_TRUE(t.wait_for("> ", 3)) << t.shown();
  // The cursor moves before the parenthesis, so the line becomes print(23).
  t.type("print(2)\x1b[D3\r");   // Left, then 3 before the closing parenthesis
  ASSERT_TRUE(t.wait_for("23\r\n")) << t.shown();
  ASSERT_TRUE(t.wait_for("> ", 4)) << t.shown();
  t.type("_PROMPT = 'lua' .. '32$ '\r");   // the new prompt is not in the echo of the line
  ASSERT_TRUE(t.wait_for("lua32$ ")) << t.shown();
  t.type("\x04");   // end of input, typed once the editor waits for a line
  EXPECT_EQ(t.exit_status(), 0);
  // The escape byte that starts an arrow key sequence is also the first byte of a precompiled Lua
  // chunk, so keys leaking through to the interpreter could be taken for one.
  EXPECT_EQ(t.shown().find("pre-compiled"), std::string::npos) << t.shown();
  EXPECT_EQ(t.shown().find("error"), std::string::npos) << t.shown();
}

}  // namespace

