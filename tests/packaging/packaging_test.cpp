// Packaging: the install tree under a temporary prefix, building the native
// example against that prefix only (pkg-config and find_package), loading it
// with loadlib in the real console, the Debian package and the desktop entry.
#include <gtest/gtest.h>

#include "shell_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using shell::Result;
using shell::TempDir;
using shell::haveTool;
using shell::quote;
using shell::run;

// Runs CMake, CPack, pkg-config, the compiler and the resulting programs as shell commands and
// checks their exit status and output. The InstalledTree fixture fills one temporary prefix before
// its first test; its tests build their own things in separate folders, so their order does not
// matter. Two of them build the example library and console_host.c and end in
// expectGreetingsFromConsole(). The Debian test works from the build directory and uses nothing of
// the fixture. Where haveTool() finds a required tool missing, the check that needs it is skipped.
const fs::path kBuildDir = VELMORA_BUILD_DIR;
const fs::path kSourceDir = VELMORA_SOURCE_DIR;
// Empty in an ordinary build. When set, both console hosts are built with the same flags, because
// an AddressSanitizer library, for one, refuses to load into a program that was not linked with
// its runtime.
const std::string kSanitizeFlags = VELMORA_SANITIZE_FLAGS;
const std::string kLib = VELMORA_LIBDIR;  // "lib" unless configured otherwise

// Installs the build tree into a temporary prefix, once per process.
class InstalledTree : public testing::Test {
protected:
    // The install runs once for the whole suite. Its result is only stored here and asserted in
    // SetUp(), so a failed install fails each test with the installer's output.
    static void SetUpTestSuite()
    {
        dir_ = new TempDir;
        prefix_ = dir_->path() / "prefix";
        install_ = run(quote(std::string(CMAKE_COMMAND)) + " --install " + quote(kBuildDir) + " --prefix " +
                       quote(prefix_));
    }
    static void TearDownTestSuite()
    {
        // No test is current at this point, so TempDir's destructor cannot see a failure by
        // itself; the suite's result has to be passed on through keep() before the delete.
        if (testing::UnitTest::GetInstance()->current_test_suite()->Failed()) dir_->keep();
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override { ASSERT_EQ(install_.status, 0) << install_.output; }

    // pkg-config restricted to the prefix: nothing of the system or the build tree.
    static std::string pkgConfig(const std::string &args)
    {
        // Returns the command line, not its output: callers run it or place it inside $(...).
        // PKG_CONFIG_LIBDIR replaces the built-in search folders, and PKG_CONFIG_PATH is emptied
        // because its folders would be searched first.
        return "env PKG_CONFIG_LIBDIR=" + quote(prefix_ / kLib / "pkgconfig") + " PKG_CONFIG_PATH= pkg-config " + args;
    }
    static std::string generator() { return haveTool("ninja") ? " -G Ninja" : ""; }

    static TempDir *dir_;
    static fs::path prefix_;
    static Result install_;
};
TempDir *InstalledTree::dir_ = nullptr;
fs::path InstalledTree::prefix_;
Result InstalledTree::install_;

TEST_F(InstalledTree, HoldsProgramsLibrariesHeadersAndExtras)
{
    std::vector<std::string> expected = {
        "bin/lua32", "bin/velmora",
        kLib + "/liblua32.so", kLib + "/libtrova.so", kLib + "/libvelmorakit.so",
        "include/velmora/velmorakit.h", "include/velmora/trova.h",
        "include/lua32/lua.h", "include/lua32/luadebug.h", "include/lua32/lualib.h", "include/lua32/lauxlib.h",
        kLib + "/pkgconfig/lua32.pc", kLib + "/pkgconfig/velmorakit.pc",
        kLib + "/cmake/Velmora/VelmoraConfig.cmake", kLib + "/cmake/Velmora/VelmoraConfigVersion.cmake",
        kLib + "/cmake/Velmora/VelmoraTargets.cmake",
        "share/applications/velmora.desktop",
        "share/icons/hicolor/scalable/apps/velmora.svg", "share/icons/hicolor/64x64/apps/velmora.png",
        "share/man/man1/lua32.1", "share/man/man1/velmora.1",
    };
    // exists() follows symbolic links, so a .so link with a missing target counts as absent.
    // EXPECT lets the loop go on and name every missing file.
    for (const auto &file : expected) EXPECT_TRUE(fs::exists(prefix_ / file)) << file;
}

TEST_F(InstalledTree, LibrariesAreVersionedWithSonames)
{
    if (!haveTool("readelf")) GTEST_SKIP() << "readelf (binutils) is not installed";
    const struct { const char *link, *soname; } cases[] = {
        {"liblua32.so", "liblua32.so.3.2"},
        {"libtrova.so", "libtrova.so.0"},
        {"libvelmorakit.so", "libvelmorakit.so.0"},
    };
    for (const auto &c : cases) {
        fs::path link = prefix_ / kLib / c.link;
        EXPECT_TRUE(fs::is_symlink(link)) << c.link << " should be the development link";
        EXPECT_TRUE(fs::exists(prefix_ / kLib / c.soname)) << c.soname;
        // The linker copies the soname, not the link's name, into programs: linking against
        // libtrova.so records libtrova.so.0, which is the name the loader looks up at start.
        Result elf = run("readelf -d " + quote(link));
        EXPECT_NE(elf.output.find(std::string("Library soname: [") + c.soname + "]"), std::string::npos)
            << c.link << ":\n" << elf.output;
    }
}

TEST_F(InstalledTree, ProgramsFindTheirLibrariesInThePrefix)
{
    Result version = run(quote(prefix_ / "bin" / "lua32") + " -v");
    EXPECT_EQ(version.status, 0) << version.output;
    // rfind() from position 0 can match only at the start, so this is a prefix test and later
    // output is free to vary.
    EXPECT_EQ(version.output.rfind("Lua 3.2  Copyright (C) 2026 Velmora project\n", 0), 0u) << version.output;
    Result ldd = run("ldd " + quote(prefix_ / "bin" / "velmora"));
    for (const std::string lib : {"libvelmorakit.so.0", "liblua32.so.3.2", "libtrova.so.0"}) {
        // An ldd line reads like "libtrova.so.0 => /p/lib/libtrova.so.0 (0x...)". For this
        // 13-character name the path starts 17 characters after the match, past the four of " =>
        // ", and ends before " (".
        size_t at = ldd.output.find(lib + " => ");
        ASSERT_NE(at, std::string::npos) << ldd.output;
        at += lib.size() + 4;
        fs::path resolved = ldd.output.substr(at, ldd.output.find(" (", at) - at);
        // Both sides are canonicalized because the loader may print the path through a link or
        // with ".." in it, which would differ as text.
        EXPECT_EQ(fs::weakly_canonical(resolved), fs::weakly_canonical(prefix_ / kLib / lib)) << ldd.output;
    }
}

TEST_F(InstalledTree, DesktopEntryIsValidAndNamesTheInstalledIcon)
{
    fs::path entry = prefix_ / "share" / "applications" / "velmora.desktop";
    std::ifstream in(entry);
    std::stringstream text;
    text << in.rdbuf();
    // The newlines on both sides make these whole-line matches, so TryExec=velmora does not pass
    // for Exec, nor does a longer value. An unreadable file gives empty text and fails both.
    EXPECT_NE(text.str().find("\nExec=velmora\n"), std::string::npos);
    EXPECT_NE(text.str().find("\nIcon=velmora\n"), std::string::npos);
    if (!haveTool("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    Result check = run("desktop-file-validate " + quote(entry));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output, "") << "warnings or hints";
}

// Runs the installed-prefix console host in dir, where libhello.so lies.
void expectGreetingsFromConsole(const fs::path &dir)
{
    // The working folder matters: "./libhello" is resolved against it. Each quoted argument
    // reaches the host as one console command, with the Lua string quotes intact.
    Result r = run("cd " + quote(dir) + " && QT_QPA_PLATFORM=offscreen ./console_host " +
                   quote("loadlib(\"./libhello\", \"hello_open\")") + " " + quote("hello(\"Velmora\")") + " " +
                   quote("hello()"));
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char *line : {"> loadlib(\"./libhello\", \"hello_open\")\n", "loadlib: library successfully loaded.\n",
                             "> hello(\"Velmora\")\n = \"Hello, Velmora!\"\n", "> hello()\n = \"Hello, world!\"\n"})
        EXPECT_NE(r.output.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << r.output;
}

TEST_F(InstalledTree, NativeExampleBuildsThroughPkgConfigAndLoadsInTheConsole)
{
    if (!haveTool("pkg-config")) GTEST_SKIP() << "pkg-config is not installed";
    Result cflags = run(pkgConfig("--cflags lua32"));
    ASSERT_EQ(cflags.status, 0) << cflags.output;
    // The parsing below relies on the first flag being -I. For "-I/p/include/lua32" and a line
    // end, the end is found at 18, and substr(2, 16) gives the bare path.
    ASSERT_EQ(cflags.output.rfind("-I", 0), 0u) << cflags.output;
    fs::path include = cflags.output.substr(2, cflags.output.find_first_of(" \n") - 2);
    EXPECT_EQ(fs::weakly_canonical(include), fs::weakly_canonical(prefix_ / "include/lua32")) << cflags.output;

    TempDir work;
    std::string cc = quote(std::string(C_COMPILER));
    Result lib = run(cc + " -shared -fPIC -o " + quote(work.path() / "libhello.so") + " " +
                     quote(kSourceDir / "examples/native/hello.c") + " $(" + pkgConfig("--cflags --libs lua32") + ")");
    ASSERT_EQ(lib.status, 0) << lib.output;
    // The host lies outside the prefix, so the rpath is what leads the loader to the installed
    // libraries at run time.
    Result host = run(cc + " " + kSanitizeFlags + " -o " + quote(work.path() / "console_host") + " " +
                      quote(kSourceDir / "tests/packaging/console_host.c") + " $(" +
                      pkgConfig("--cflags --libs velmorakit") + ") -Wl,-rpath," + (prefix_ / kLib).string());
    ASSERT_EQ(host.status, 0) << host.output;
    expectGreetingsFromConsole(work.path());
}

TEST_F(InstalledTree, NativeExampleBuildsThroughFindPackageAndLoadsInTheConsole)
{
    TempDir work;
    std::string cmake = quote(std::string(CMAKE_COMMAND));
    std::string common = generator() + " -DCMAKE_PREFIX_PATH=" + quote(prefix_) +
                         " -DCMAKE_C_COMPILER=" + quote(std::string(C_COMPILER));
    Result configure = run(cmake + " -S " + quote(kSourceDir / "examples/native") + " -B " +
                           quote(work.path() / "hello") + common);
    ASSERT_EQ(configure.status, 0) << configure.output;
    Result build = run(cmake + " --build " + quote(work.path() / "hello"));
    ASSERT_EQ(build.status, 0) << build.output;
    std::ifstream cache(work.path() / "hello" / "CMakeCache.txt");
    std::stringstream cacheText;
    cacheText << cache.rdbuf();
    // CMake records where it found the package in this cache entry. Checking it catches a build
    // that succeeded with another Velmora on the machine.
    EXPECT_NE(cacheText.str().find("Velmora_DIR:PATH=" + (prefix_ / kLib / "cmake/Velmora").string()), std::string::npos);

    // A host through the imported target Velmora::velmorakit.
    fs::path probe = work.path() / "probe";
    fs::create_directories(probe);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before CMake reads it.
    std::ofstream(probe / "CMakeLists.txt")
        << "cmake_minimum_required(VERSION 3.20)\nproject(probe C)\nfind_package(Velmora 0.1 REQUIRED)\n"
        << "add_executable(console_host " << (kSourceDir / "tests/packaging/console_host.c").string() << ")\n"
        << "target_link_libraries(console_host PRIVATE Velmora::velmorakit)\n";
    std::string flags = kSanitizeFlags.empty() ? "" :
        " -DCMAKE_C_FLAGS=" + quote(kSanitizeFlags) + " -DCMAKE_EXE_LINKER_FLAGS=" + quote(kSanitizeFlags);
    configure = run(cmake + " -S " + quote(probe) + " -B " + quote(probe / "build") + common + flags);
    ASSERT_EQ(configure.status, 0) << configure.output;
    build = run(cmake + " --build " + quote(probe / "build"));
    ASSERT_EQ(build.status, 0) << build.output;

    // The host is run in its build folder and loads ./libhello, so the library from the first
    // build must lie beside it.
    fs::copy_file(work.path() / "hello" / "libhello.so", probe / "build" / "libhello.so");
    expectGreetingsFromConsole(probe / "build");
}

TEST(DebianPackage, HoldsTheInstallTreeAndDependsOnQtRuntime)
{
    if (!kSanitizeFlags.empty()) GTEST_SKIP() << "the sanitized pass does not package its instrumented build";
    if (!haveTool("dpkg-deb")) GTEST_SKIP() << "dpkg-deb (dpkg) is not installed";
    TempDir out;
    Result pack = run(quote(std::string(CPACK_COMMAND)) + " -G DEB --config " + quote(kBuildDir / "CPackConfig.cmake") +
                      " -B " + quote(out.path()));
    ASSERT_EQ(pack.status, 0) << pack.output;
    fs::path deb;
    for (const auto &entry : fs::directory_iterator(out.path()))
        if (entry.path().extension() == ".deb") deb = entry.path();
    ASSERT_FALSE(deb.empty()) << pack.output;

    Result contents = run("dpkg-deb -c " + quote(deb));
    ASSERT_EQ(contents.status, 0) << contents.output;
    const std::string lib = "./usr/" + kLib;
    std::vector<std::string> files = {
        "./usr/bin/lua32", lib + "/liblua32.so.3.2.0", lib + "/libtrova.so.0.1.0",
        lib + "/libvelmorakit.so.0.1.0", "./usr/include/velmora/velmorakit.h", "./usr/include/lua32/lua.h",
        lib + "/pkgconfig/lua32.pc", lib + "/pkgconfig/velmorakit.pc", lib + "/cmake/Velmora/VelmoraConfig.cmake",
        "./usr/share/applications/velmora.desktop", "./usr/share/icons/hicolor/scalable/apps/velmora.svg",
        "./usr/share/man/man1/lua32.1",
    };
    files.push_back("./usr/bin/velmora");
    // The blank and the newline pin the whole path at the end of a listing line. A symbolic link
    // is listed with " -> target" after its name and would not match, which is why the libraries
    // are given by their full versions.
    for (const auto &file : files)
        EXPECT_NE(contents.output.find(" " + file + "\n"), std::string::npos) << file << " not in\n" << contents.output;
    EXPECT_EQ(contents.output.find(kBuildDir.string()), std::string::npos) << "build paths leak into the package";

    Result depends = run("dpkg-deb -f " + quote(deb) + " Depends");
    // A substring is enough, so a suffixed name such as libqt6core6t64 passes as well.
    for (const char *package : {"libqt6widgets6", "libqt6gui6", "libqt6core6"})
        EXPECT_NE(depends.output.find(package), std::string::npos) << depends.output;

    // Unpacked anywhere, the programs still find their libraries and the .pc
    // files their headers.
    Result unpack = run("dpkg-deb -x " + quote(deb) + " " + quote(out.path() / "root"));
    ASSERT_EQ(unpack.status, 0) << unpack.output;
    Result version = run(quote(out.path() / "root/usr/bin/lua32") + " -v");
    EXPECT_EQ(version.output.rfind("Lua 3.2  Copyright", 0), 0u) << version.output;
    if (haveTool("timeout")) {
        // velmora runs until a window is closed: still running after two
        // seconds (timeout's status 124) means it started and reached its loop.
        Result started = run("QT_QPA_PLATFORM=offscreen timeout 2 " + quote(out.path() / "root/usr/bin/velmora"));
        EXPECT_EQ(started.status, 124) << started.output;
    }
    if (haveTool("pkg-config")) {
        Result inc = run("env PKG_CONFIG_LIBDIR=" + quote(out.path() / "root/usr" / kLib / "pkgconfig") +
                         " pkg-config --variable=includedir lua32");
        // The package is laid out for /usr, yet the .pc file must report the include folder of the
        // unpacked root; the line end of pkg-config's output is cut off before comparing.
        EXPECT_EQ(fs::weakly_canonical(fs::path(inc.output.substr(0, inc.output.find('\n')))),
                  fs::weakly_canonical(out.path() / "root/usr/include"));
    }
}

}  // namespace
