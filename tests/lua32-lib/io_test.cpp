// The I/O and system library on real files in a scratch directory.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "lib_fixture.h"

namespace {

// Lua code reaches the scratch directory through the global DIR, C++ code through dir_; both hold
// the same path.
class Io : public LuaLib {
 protected:
  void SetUp() override {
    LuaLib::SetUp();
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/lua32-io-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    // The array dies with this function, while TearDown and the file helpers need the path later.
    dir_ = tmpl;
    lua_pushstring(dir_.c_str());
    lua_setglobal("DIR");
  }
  // The Lua state is closed before its directory goes. The whole tree is removed, so tests need
  // not delete what they create there.
  void TearDown() override {
    LuaLib::TearDown();
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  void write_file(const std::string &name, const std::string &content) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Lua opens it. Binary mode keeps the bytes as given.
    std::ofstream(dir_ + "/" + name, std::ios::binary) << content;
  }
  // A missing file gives "", just like an empty one, so a test that expects "" cannot tell the two
  // apart.
  std::string read_file(const std::string &name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir_;
};

// The content is a C string and ends at its first NUL, so bytes after a NUL would not reach the
// file.
struct ReadCase {
  const char *name;
  const char *content;
  const char *reads;  // Lua code run after readfrom(file); a failed last read adds no value
  const char *expected;
};

void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.name; }

class ReadPatterns : public Io, public ::testing::WithParamInterface<ReadCase> {};

// The reads text of a row must contain "return"; otherwise eval would put one before readfrom and
// the statements after it would not parse.
TEST_P(ReadPatterns, Results) {
  write_file("in.txt", GetParam().content);
  EXPECT_EQ(eval(std::string("readfrom(DIR..'/in.txt') ") + GetParam().reads), GetParam().expected);
}

// In the first row '*l' after 3.5 takes the empty rest of that line, which is the gap between the
// two bars, and the sixth read finds nothing and adds nothing. An expected "" can mean no value or
// one empty string. A pattern that breaks off returns what it has matched: '%d?x' on "23" gives 2
// and leaves 3. Text matched inside braces is consumed but not returned, so '%w+{=}' on key=value
// gives key.
INSTANTIATE_TEST_SUITE_P(
    Read, ReadPatterns,
    ::testing::Values(
        ReadCase{"LinesAndNumbers", "line1\n12 3.5\nlast", "return read(), read('*n'), read('*n'), read('*l'), read(), read()",
                 "line1|12|3.5||last"},
        ReadCase{"ReadAllTwice", "abc", "return read('*a'), read('*a'), read()", "abc|"},
        ReadCase{"EmptyFile", "", "return read('*l')", ""},
        ReadCase{"EmptyLines", "\n\n", "return read(), read(), read()", "|"},
        ReadCase{"Words", "  hello world  \n", "return read('*w'), read('*w'), read('*w')", "hello|world"},
        ReadCase{"PatternStopsAtFirstMismatch", "23", "return read('%d?x'), read('*a')", "2|3"},
        ReadCase{"PatternRuns", "123abc", "return read('%d+'), read('%a*'), read('%a*')", "123|abc|"},
        ReadCase{"PatternNoMatch", "abc", "return read('%d+')", ""},
        ReadCase{"SeveralFormatsInOneCall", "a\nb\n", "return read('*l', '*l', '*l', '*l')", "a|b"},
        ReadCase{"SkippedPartOfPattern", "key=value\n", "return read('%w+{=}'), read('[^\\n]*')", "key|value"},
        ReadCase{"NumberForms", "0x10 .5 1e", "return read('*n'), read('*n'), read('*n')", "16|0.5|1"},
        ReadCase{"NumberMissing", "x", "return read('*n')", ""},
        ReadCase{"UnknownStarFormatIsPattern", "*x", "return read('*x')", "*x"},
        ReadCase{"NumericPatternNoMatch", "ab", "return read(12)", ""},
        ReadCase{"LastLineWithoutNewline", "no newline", "return read(), read()", "no newline"}),
    RowName());

class IoResults : public Io, public ::testing::WithParamInterface<EvalCase> {};

// Rows that are a bare expression get their "return" from eval; rows with statements carry it
// themselves.
TEST_P(IoResults, Results) { EXPECT_EQ(eval(GetParam().expr), GetParam().expected); }

// Success without a value shows as "userdata: (nil)", failure as nil, the system's message and
// errno. Tag -7 marks an open file and -8 a closed one. In SeekModes the file has 11 bytes; after
// read the position is 11, 'cur' with -3 gives 8, and the rest is "rld". execute hands over the
// raw wait status: exit code 3 times 256 is 768. WritetoPipe reads the file straight after
// writeto(), so closing a pipe has to wait for the command to end.
INSTANTIATE_TEST_SUITE_P(
    Files, IoResults,
    ::testing::Values(
        EvalCase{"WritetoThenReadfrom", "f = DIR..'/w.txt' writeto(f) write('a', 1, ' ', 2.5) writeto() readfrom(f) "
                 "return read('*a'), readfrom() == _STDIN",
                 "a1 2.5|1"},
        EvalCase{"AppendtoAddsToEnd", "f = DIR..'/ap.txt' writeto(f) write('x') writeto() appendto(f) write('y') writeto() "
                 "readfrom(f) return read('*a')",
                 "xy"},
        EvalCase{"OpenfileHandleTags", "h = openfile(DIR..'/o.txt', 'w') write(h, 'hi\\n') closefile(h) "
                 "return tag(h), tag(_STDIN), tag(_INPUT), _INPUT == _STDIN",
                 "-8|-7|-7|1"},
        EvalCase{"OpenfileBadMode", "openfile(DIR..'/o.txt', 'bad')", "nil|Invalid argument|22"},
        EvalCase{"ReadfromMissingFile", "readfrom(DIR..'/missing.txt')", "nil|No such file or directory|2"},
        EvalCase{"ReadfromFailureKeepsStdin", "readfrom(DIR..'/missing.txt') return _INPUT == _STDIN", "1"},
        EvalCase{"RemoveMissingFile", "remove(DIR..'/missing.txt')", "nil|No such file or directory|2"},
        EvalCase{"RemoveThenReadfrom", "writeto(DIR..'/r.txt') writeto() return remove(DIR..'/r.txt'), readfrom(DIR..'/r.txt')",
                 "userdata: (nil)|nil|No such file or directory|2"},
        EvalCase{"RenameMovesFile", "writeto(DIR..'/a') write('1') writeto() rename(DIR..'/a', DIR..'/b') readfrom(DIR..'/b') "
                 "return read('*a')",
                 "1"},
        EvalCase{"RenameMissingFile", "rename(DIR..'/none', DIR..'/b')", "nil|No such file or directory|2"},
        EvalCase{"SeekModes", "h = openfile(DIR..'/s.txt', 'w') write(h, 'hello\\nworld') closefile(h) "
                 "h = openfile(DIR..'/s.txt', 'r') return seek(h, 'end'), seek(h, 'set', 6), read(h), seek(h), "
                 "seek(h, 'cur', -3), read(h, '*a')",
                 "11|6|world|11|8|rld"},
        EvalCase{"SeekBeforeStart", "h = openfile(DIR..'/s2.txt', 'w') return seek(h, 'set', -1)", "nil|Invalid argument|22"},
        EvalCase{"WriteToStdin", "write(_STDIN, 'x')", "nil|Bad file descriptor|9"}, EvalCase{"FlushDefault", "flush()", "userdata: (nil)"},
        EvalCase{"FlushAndWriteStdout", "flush(_STDOUT), write(_STDOUT, '')", "userdata: (nil)|userdata: (nil)"},
        EvalCase{"ClosefileStdoutKeepsTag", "closefile(_STDOUT) return tag(_STDOUT)", "-7"},
        EvalCase{"WritetoPipe", "writeto('|cat > '..DIR..'/p.txt') write('piped') writeto() readfrom(DIR..'/p.txt') "
                 "return read()",
                 "piped"},
        EvalCase{"ReadfromPipe", "readfrom('|echo hi') return read(), readfrom() == _STDIN", "hi|1"},
        EvalCase{"TmpnameIsAFile", "name = tmpname() h = readfrom(name) readfrom() remove(name) "
                 "return h ~= nil, strfind(name, '/lua_') ~= nil",
                 "1|1"},
        EvalCase{"TmpnamesDiffer", "tmpname() ~= tmpname()", "1"}, EvalCase{"DateYear", "strlen(date('%Y'))", "4"},
        EvalCase{"DateDefaultFormat", "strfind(date(), '^%a%a%a %a%a%a [ %d]%d %d%d:%d%d:%d%d %d%d%d%d$')", "1|24"},
        EvalCase{"ClockIsNumber", "type(clock())", "number|-1"}, EvalCase{"GetenvMissing", "getenv('LUA32_NO_SUCH_VARIABLE')", "nil"},
        EvalCase{"ExecuteStatus", "execute('exit 3')", "768"}, EvalCase{"SetlocaleC", "setlocale('C')", "C"},
        EvalCase{"SetlocaleNumeric", "setlocale('C', 'numeric')", "C"}, EvalCase{"SetlocaleUnknown", "setlocale('xx_no_such_locale')", "nil"}),
    RowName());

class IoErrors : public Io, public ::testing::WithParamInterface<ErrorCase> {};

// The whole text is compared, so a second report for the same chunk would fail the row too.
TEST_P(IoErrors, Message) { EXPECT_EQ(error_of(GetParam().chunk), GetParam().message); }

// A closed handle, a value that is no handle and a bad _INPUT or _OUTPUT have separate messages;
// the last names the global because the caller passed no handle. An empty date format and a result
// that does not fit share one message: 100 times '%c' at 24 characters each makes 2400.
INSTANTIATE_TEST_SUITE_P(
    Texts, IoErrors,
    ::testing::Values(
        ErrorCase{"WriteToClosedFile", "h = openfile(DIR..'/c.txt', 'w') closefile(h) write(h, 'x')", "cannot access a closed file"},
        ErrorCase{"CloseClosedFile", "h = openfile(DIR..'/c.txt', 'w') closefile(h) closefile(h)", "cannot access a closed file"},
        ErrorCase{"ClosefileOfNumber", "closefile(1)", "bad argument #1 to function `closefile' (invalid file handle)"},
        ErrorCase{"SeekOfNumber", "seek(1)", "bad argument #1 to function `seek' (invalid file handle)"},
        ErrorCase{"SeekBadMode", "seek(_STDIN, 'bad')", "bad argument #2 to function `seek' (invalid mode)"},
        ErrorCase{"OpenfileWithoutMode", "openfile('x')", "bad argument #2 to function `openfile' (string expected)"},
        ErrorCase{"InputNotAFile", "_INPUT = 1 read()", "global variable `_INPUT' is not a file handle"},
        ErrorCase{"OutputNotAFile", "_OUTPUT = {} write('x')", "global variable `_OUTPUT' is not a file handle"},
        ErrorCase{"WriteTable", "write({})", "bad argument #1 to function `write' (string expected)"},
        ErrorCase{"ReadTable", "read({})", "bad argument #1 to function `read' (string expected)"},
        ErrorCase{"DateEmptyFormat", "date('')", "invalid `date' format"},
        ErrorCase{"DateTooLongResult", "date(strrep('%c', 100))", "invalid `date' format"},
        ErrorCase{"SetlocaleBadCategory", "setlocale('C', 'bad')", "bad argument #2 to function `setlocale' (invalid option)"},
        ErrorCase{"SetlocaleWithoutLocale", "setlocale()", "bad argument #1 to function `setlocale' (string expected)"},
        ErrorCase{"GetenvWithoutName", "getenv()", "bad argument #1 to function `getenv' (string expected)"}),
    RowName());

// write sends strings with their full length, NULs included, and numbers as %.16g.
TEST_F(Io, WritesBytesExactlyIncludingNul) {
  // The Lua code gets the escape \0, not a NUL byte, because eval passes the chunk on as a C
  // string. The closing writeto() ends the file, so its bytes are on disk before read_file looks.
  EXPECT_EQ(eval("writeto(DIR..'/bin') write('a\\0b', 7) return writeto() == _STDOUT"), "1");
  // The length 4 is needed: without it the string would stop at the NUL after "a".
  EXPECT_EQ(read_file("bin"), std::string("a\0b7", 4));
}

}  // namespace
