// Running out of memory during a command: the console reports it in the pane
// and goes on. The command runs in a child process (a death-test child, which
// starts the test afresh) under a lowered address-space limit.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "console_fixture.h"

namespace contest {
namespace {

// The address space the process has mapped now, in bytes.
rlim_t mappedBytes() {
  std::ifstream statm("/proc/self/statm");
  unsigned long pages = 0;
  statm >> pages;
  return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Lowers the soft address-space limit for the guard's life.
class AddressSpaceLimit {
 public:
  explicit AddressSpaceLimit(rlim_t bytes) {
    getrlimit(RLIMIT_AS, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_AS, &lowered);
  }
  ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved_); }
  AddressSpaceLimit(const AddressSpaceLimit &) = delete;
  AddressSpaceLimit &operator=(const AddressSpaceLimit &) = delete;

 private:
  rlimit saved_{};
};

struct MemoryCase {
  const char *name;
  int paneLimit;         // the pane's size limit during the case
  const char *command;   // runs out of memory under the limit
  const char *cleanUp;   // frees what the command left behind
  bool debugger;         // with the debugger's error method in front of the console's
};

class Memory : public ConsoleTest, public ::testing::WithParamInterface<MemoryCase> {
 protected:
  // Runs the case, then frees the memory and runs one more command, all under
  // the limit; writes the pane to stderr and exits 0 when the console reported
  // the failure and went on.
  [[noreturn]] void runOutOfMemory() {
    const MemoryCase &c = GetParam();
    luaConsoleOutputSize(c.paneLimit);
    if (c.debugger) luaDebugCreate("luaConsole", TROVA_CLOSE);
    AddressSpaceLimit limit(mappedBytes() + (size_t{256} << 20));
    clear();
    enter(c.command);
    const std::string afterFailure = output().substr(0, 200);
    enter(c.cleanUp);
    clear();
    enter("1+2");
    const std::string afterwards = output();
    fprintf(stderr, "failure: %s|afterwards: %s|\n", afterFailure.c_str(), afterwards.c_str());
    const bool reported = afterFailure.find("not enough memory") != std::string::npos;
    _exit(reported && afterwards == "> 1+2\n = 3\n" ? 0 : 1);
  }
};

TEST_P(Memory, AFailedAllocationIsReportedAndTheConsoleGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit under an address-space limit";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(runOutOfMemory(), ::testing::ExitedWithCode(0), "not enough memory");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Memory,
    ::testing::Values(
        // The interpreter's allocations fail; the windows must go on after its report.
        MemoryCase{"LuaCodeFillsTheMemory", 32768, "t={} i=0 while 1 do i=i+1 t[i]={i} end",
                   "t = nil collectgarbage()", false},
        MemoryCase{"LuaCodeFillsTheMemoryUnderTheDebugger", 32768,
                   "t={} i=0 while 1 do i=i+1 t[i]={i} end", "t = nil collectgarbage()", true},
        // The value fits in Lua but not in the pane's text model and element.
        MemoryCase{"ThePaneCannotTakeAResult", 1 << 30, "strrep('x', 120000000)",
                   "collectgarbage()", false},
        // The same for a line that print writes.
        MemoryCase{"ThePaneCannotTakeAPrintedLine", 1 << 30, "print(strrep('x', 120000000))",
                   "collectgarbage()", false}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace contest
