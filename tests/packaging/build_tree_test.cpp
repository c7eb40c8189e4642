// The binaries of the build tree: what the shared libraries export, and where
// the programs and libraries look for the libraries they need.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell_support.h"

namespace fs = std::filesystem;

namespace {

using shell::quote;
using shell::run;

const fs::path kBuildDir = VELMORA_BUILD_DIR;
const fs::path kSourceDir = VELMORA_SOURCE_DIR;

std::string readFile(const fs::path &path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A header's text without comments, preprocessor lines and brace blocks (struct
// bodies), so that what is left is a list of declarations.
std::string declarationsOf(const std::string &text)
{
    std::string out;
    bool lineStart = true, directive = false;
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (directive) {
            if (c == '\\' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            else if (c == '\n') directive = false, lineStart = true;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 1;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            i = text.find('\n', i);
            if (i == std::string::npos) break;
            lineStart = true;
            out += ' ';
            continue;
        }
        if (lineStart && c == '#') {
            directive = true;
            continue;
        }
        if (c == '\n') lineStart = true;
        else if (c != ' ' && c != '\t') lineStart = false;
        if (c == '{') ++depth;
        else if (c == '}') depth = std::max(0, depth - 1);
        else if (depth == 0) out += c;
    }
    return out;
}

bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The names of the functions and variables a header declares.
std::set<std::string> declaredNames(const fs::path &header)
{
    std::string text = readFile(header);
    // extern "C" { ... } is a linkage block, not a body: keep what it holds.
    for (size_t at; (at = text.find("extern \"C\" {")) != std::string::npos;) text.erase(at, 12);
    std::set<std::string> names;
    std::stringstream statements(declarationsOf(text));
    std::string s;
    while (std::getline(statements, s, ';')) {
        if (s.find("typedef") != std::string::npos) continue;
        size_t paren = s.find('(');
        size_t end = paren == std::string::npos ? s.size() : paren;
        while (end > 0 && !isIdentifierChar(s[end - 1])) --end;
        size_t begin = end;
        while (begin > 0 && isIdentifierChar(s[begin - 1])) --begin;
        if (begin == end) continue;
        if (paren == std::string::npos && s.find("extern") == std::string::npos) continue;
        names.insert(s.substr(begin, end - begin));
    }
    return names;
}

std::set<std::string> exportedNames(const fs::path &library)
{
    shell::Result nm = run("nm -D --defined-only " + quote(library));
    EXPECT_EQ(nm.status, 0) << nm.output;
    std::set<std::string> names;
    std::stringstream lines(nm.output);
    std::string address, type, name;
    while (lines >> address >> type >> name) names.insert(name.substr(0, name.find('@')));
    return names;
}

std::string listOf(const std::set<std::string> &names)
{
    std::string out;
    for (const auto &n : names) out += "  " + n + "\n";
    return out;
}

struct ExportRow {
    const char *name;
    const char *library;
    std::vector<const char *> headers;
};

void PrintTo(const ExportRow &row, std::ostream *os) { *os << row.name; }

class ExportedSymbols : public testing::TestWithParam<ExportRow> {};

TEST_P(ExportedSymbols, AreExactlyTheFunctionsOfThePublicHeaders)
{
    const ExportRow &row = GetParam();
    std::set<std::string> declared;
    for (const char *header : row.headers) declared.merge(declaredNames(kSourceDir / header));
    ASSERT_FALSE(declared.empty());
    const std::set<std::string> exported = exportedNames(kBuildDir / "lib" / row.library);

    std::set<std::string> extra, missing;
    std::set_difference(exported.begin(), exported.end(), declared.begin(), declared.end(),
                        std::inserter(extra, extra.end()));
    std::set_difference(declared.begin(), declared.end(), exported.begin(), exported.end(),
                        std::inserter(missing, missing.end()));
    EXPECT_TRUE(extra.empty()) << row.library << " exports what no public header declares:\n" << listOf(extra);
    EXPECT_TRUE(missing.empty()) << row.library << " does not export what its headers declare:\n" << listOf(missing);
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, ExportedSymbols,
    testing::Values(
        ExportRow{"lua32", "liblua32.so",
                  {"lua32/include/lua.h", "lua32/include/lauxlib.h", "lua32/include/lualib.h",
                   "lua32/include/luadebug.h"}},
        ExportRow{"trova", "libtrova.so", {"trova/include/trova.h"}},
        ExportRow{"velmorakit", "libvelmorakit.so", {"include/velmorakit.h"}}),
    [](const testing::TestParamInfo<ExportRow> &info) { return std::string(info.param.name); });

// The programs and libraries that users start or load from the build tree.
const std::vector<std::string> kBinaries = {"bin/velmora", "bin/lua32", "lib/liblua32.so", "lib/libtrova.so",
                                            "lib/libvelmorakit.so"};

TEST(BuildTree, RunPathsNameOnlyAbsoluteOrOriginRelativeFolders)
{
    for (const std::string &binary : kBinaries) {
        shell::Result dynamic = run("readelf -d " + quote(kBuildDir / binary));
        ASSERT_EQ(dynamic.status, 0) << dynamic.output;
        std::stringstream lines(dynamic.output);
        std::string line;
        int paths = 0;
        while (std::getline(lines, line)) {
            if (line.find("(RUNPATH)") == std::string::npos && line.find("(RPATH)") == std::string::npos) continue;
            ++paths;
            const size_t open = line.find('['), close = line.rfind(']');
            ASSERT_NE(open, std::string::npos) << line;
            const std::string value = line.substr(open + 1, close - open - 1);
            // Every entry between colons counts, empty ones included.
            for (size_t begin = 0;;) {
                const size_t end = std::min(value.find(':', begin), value.size());
                const std::string entry = value.substr(begin, end - begin);
                EXPECT_TRUE(!entry.empty() && (entry[0] == '/' || entry.rfind("$ORIGIN", 0) == 0))
                    << binary << " has the run path entry '" << entry << "' in [" << value
                    << "]: the loader takes an empty or relative entry from the current directory";
                if (end == value.size()) break;
                begin = end + 1;
            }
        }
        EXPECT_LE(paths, 1) << binary;
    }
}

// The libraries a program loaded, as the dynamic loader reports them.
std::vector<std::string> loadedLibraries(const std::string &output)
{
    std::vector<std::string> loaded;
    std::stringstream lines(output);
    std::string line;
    const std::string mark = "calling init: ";
    while (std::getline(lines, line)) {
        const size_t at = line.find(mark);
        if (at != std::string::npos) loaded.push_back(line.substr(at + mark.size()));
    }
    return loaded;
}

// A program started from a folder that holds copies of every library it needs
// (as an attacker would plant them) still loads the libraries of the system
// and of the build tree, never one of those copies.
TEST(BuildTree, ProgramsNeverLoadALibraryFromTheCurrentFolder)
{
    struct Program {
        const char *binary;
        const char *command;   // run in the folder, the binary's path in front
    };
    // velmora stops at once on a platform that does not exist, after the loader
    // has loaded and initialised everything it needs.
    const std::vector<Program> programs = {{"bin/lua32", " -v"}, {"bin/velmora", ""}};
    shell::TempDir plant;
    ASSERT_FALSE(plant.path().empty());
    for (const Program &program : programs) {
        const std::string command = "QT_QPA_PLATFORM=velmora-no-such-platform LD_DEBUG=libs timeout 60 " +
                                    quote(kBuildDir / program.binary) + program.command;
        const std::vector<std::string> normal = loadedLibraries(run("cd / && " + command).output);
        ASSERT_FALSE(normal.empty()) << program.binary;
        for (const std::string &lib : normal) {
            std::error_code ec;
            fs::copy_file(lib, plant.path() / fs::path(lib).filename(), fs::copy_options::skip_existing, ec);
        }
        const std::vector<std::string> planted =
            loadedLibraries(run("cd " + quote(plant.path()) + " && " + command).output);
        EXPECT_EQ(planted.size(), normal.size()) << program.binary;
        for (const std::string &lib : planted) {
            EXPECT_TRUE(!lib.empty() && lib[0] == '/') << program.binary << " loaded " << lib;
            EXPECT_NE(lib.rfind(plant.path().string(), 0), 0u) << program.binary << " loaded " << lib;
        }
    }
}

// The build lists its sources by name; a source file that no list names would
// silently not be built (and its tests not run).
TEST(BuildTree, EverySourceFileIsCompiled)
{
    const std::string commands = readFile(kBuildDir / "compile_commands.json");
    ASSERT_FALSE(commands.empty());
    std::vector<std::string> folders = {"lua32/src", "lua32/lib", "lua32/main", "trova/src", "trova/examples",
                                        "utl", "console", "notepad", "debugger", "host", "tests"};
    if (VELMORA_BENCH_BUILT) folders.push_back("bench");
    // Compiled by the packaging tests themselves, against the installed tree.
    const fs::path builtByTests = kSourceDir / "tests/packaging/console_host.c";
    int files = 0;
    for (const std::string &folder : folders) {
        for (const auto &entry : fs::recursive_directory_iterator(kSourceDir / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".c") || entry.path() == builtByTests) continue;
            ++files;
            EXPECT_NE(commands.find("\"file\": \"" + entry.path().string() + "\""), std::string::npos)
                << entry.path() << " is not compiled: add it to its CMakeLists.txt";
        }
    }
    EXPECT_GT(files, 0);
}

}  // namespace
