// Running out of memory while a text is set: the element keeps its former
// text whole, the failure reaches the caller as std::bad_alloc, and the
// toolkit goes on. Run in a child process under a lowered address-space limit.
#include "trova_fixture.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

long addressSpaceBytes() {
    long pages = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    return pages * sysconf(_SC_PAGESIZE);
}

// Lowers the limit for the guard's lifetime (the child exits under it anyway).
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(long bytes) {
        getrlimit(RLIMIT_AS, &old_);
        rlimit lowered = old_;
        lowered.rlim_cur = static_cast<rlim_t>(bytes);
        setrlimit(RLIMIT_AS, &lowered);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &old_); }
    AddressSpaceLimit(const AddressSpaceLimit &) = delete;
    AddressSpaceLimit &operator=(const AddressSpaceLimit &) = delete;

private:
    rlimit old_;
};

class MemoryTest : public TrovaTest {};

// Exit codes of the child: 0 when everything held.
enum ChildResult { Held = 0, NoFailure = 2, ValueChanged = 3, StoppedWorking = 4 };

int setTooLargeTexts(TrovaHandle *ml) {
    const size_t size = 96u << 20;
    char *big = static_cast<char *>(std::malloc(size + 1));
    if (!big) return NoFailure;
    std::memset(big, 'x', size);
    big[size] = '\0';
    bool failed = false;
    {
        AddressSpaceLimit limit(addressSpaceBytes() + (48L << 20));
        for (const char *attr : {"VALUE", "APPEND", "UNDOABLEVALUE"}) {
            try {
                TrovaStoreAttribute(ml, attr, big);
            } catch (const std::bad_alloc &) {
                failed = true;
            }
            if (std::strcmp(TrovaGetAttribute(ml, "VALUE"), "kept\n") != 0) return ValueChanged;
        }
    }
    std::free(big);
    if (!failed) return NoFailure;
    trovatest::pump();
    TrovaSetAttribute(ml, "CARET", "2,1");
    trovatest::type(ml, "ok");
    return std::strcmp(TrovaGetAttribute(ml, "VALUE"), "kept\nok") == 0 ? Held : StoppedWorking;
}

TEST_F(MemoryTest, TextTooLargeForMemoryLeavesTheFormerTextAndTheToolkitWorking) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer reserves more address space than the limit allows";
#else
    TrovaHandle *ml = TrovaMultiLine(nullptr);
    showInDialog(ml);
    TrovaStoreAttribute(ml, "VALUE", "kept\n");
    trovatest::pump();
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(setTooLargeTexts(ml));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), Held);
#endif
}

}  // namespace
