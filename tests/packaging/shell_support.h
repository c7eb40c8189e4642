// Shell commands, quoting and temporary folders for the packaging and
// build-tree tests.
#ifndef SHELL_SUPPORT_H
#define SHELL_SUPPORT_H

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace shell {

namespace fs = std::filesystem;

// Runs shell commands through popen() and gives back their exit status with the captured output.
// Command lines are built as strings, so callers pass paths and arguments through quote() first.
// TempDir supplies the folders, and each object removes its own unless it was told to keep it or
// sees that the current test failed.
struct Result {
    int status;
    std::string output;
};

// Runs a shell command, stdout and stderr together.
inline Result run(const std::string &command)
{
    Result r{-1, {}};
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
    int status = pclose(pipe);
    // -1 stands for a shell ended by a signal, or one that could not be started.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline std::string quote(const std::string &s)
{
    std::string q = "'";
    // A single quote cannot be escaped inside single quotes, so the string is closed and reopened
    // around it: a'b becomes 'a'\''b'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
inline std::string quote(const fs::path &p) { return quote(p.string()); }
inline std::string quote(const char *s) { return quote(std::string(s)); }

inline bool haveTool(const std::string &tool) { return run("command -v " + quote(tool)).status == 0; }

// A fresh directory, removed afterwards unless the test failed.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "velmora-pkg-XXXXXX").string();
        // On failure path_ stays empty, and the destructor then removes nothing.
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempDir()
    {
        // Null between tests, as in TearDownTestSuite(); a folder owned by a suite therefore needs
        // keep().
        const auto *info = testing::UnitTest::GetInstance()->current_test_info();
        if (info != nullptr && info->result() != nullptr && info->result()->Failed()) keep_ = true;
        std::error_code ec;
        if (path_.empty()) return;
        if (keep_) std::printf("kept for inspection: %s\n", path_.c_str());
        else fs::remove_all(path_, ec);
    }
    void keep() { keep_ = true; }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const fs::path &path() const { return path_; }

private:
    fs::path path_;
    bool keep_ = false;
};

}  // namespace shell

#endif
