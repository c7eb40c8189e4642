// Loading and saving: the real file dialogs, a missing file, failed saves.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/resource.h>

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

#include "notepad_fixture.h"

namespace nptest {
namespace {

// What a save dialog shows when it comes up: its folder and the file name.
struct Proposal {
  std::string folder = "<no file dialog>";
  std::string name;
};

class FilesTest : public NotepadTest {
 protected:
  TrovaHandle *openButton() { return children(toolbar()).at(3); }
  TrovaHandle *saveButton() { return children(toolbar()).at(4); }

  // Clicks the save button twice: the first dialog is only looked at and
  // cancelled, the second chooses path (or is cancelled too when path is empty).
  Proposal saveThroughDialog(const std::string &path) {
    Proposal proposal;
    trovatest::onNextModal([&proposal](QWidget *modal) {
      auto *dialog = qobject_cast<QFileDialog *>(modal);
      if (!dialog) return;
      proposal.folder = dialog->directory().absolutePath().toStdString();
      QLineEdit *name = dialog->findChild<QLineEdit *>("fileNameEdit");
      proposal.name = name ? name->text().toStdString() : "<no name field>";
      dialog->reject();
    });
    trovatest::click(saveButton());
    trovatest::pump();
    if (path.empty())
      trovatest::cancelNextModal();
    else
      trovatest::answerFileDialog(path);
    trovatest::click(saveButton());
    trovatest::pump();
    EXPECT_FALSE(trovatest::modalPending());
    return proposal;
  }
};

// The save dialog proposes "*.lua" until a file is chosen (no name, the Lua
// filter, the current folder), then the last path chosen in either dialog;
// cancelling changes nothing; the path outlives the window.
TEST_F(FilesTest, DialogsShareTheLastPath) {
  std::filesystem::create_directories(dir / "one");
  std::filesystem::create_directories(dir / "two");
  const auto saved = dir / "one" / "saved.lua";
  const auto loaded = dir / "two" / "loaded.lua";
  writeFile(loaded, "x = 2\r\ny = 3\n");
  std::filesystem::current_path(dir);

  luaNotepadSet("print('saved')\n");
  Proposal first = saveThroughDialog(saved.string());
  EXPECT_EQ(first.folder, dir.string());
  EXPECT_EQ(first.name, "");
  EXPECT_EQ(readFile(saved), "print('saved')\n");

  trovatest::answerFileDialog(loaded.string());
  trovatest::click(openButton());
  trovatest::pump();
  EXPECT_FALSE(trovatest::modalPending());
  EXPECT_STREQ(luaNotepadGet(), "x = 2\r\ny = 3\n");

  // Cancelled dialogs: no load, no save.
  luaNotepadSet("unsaved");
  trovatest::cancelNextModal();
  trovatest::click(openButton());
  trovatest::pump();
  EXPECT_STREQ(luaNotepadGet(), "unsaved");
  Proposal second = saveThroughDialog("");
  EXPECT_EQ(second.folder, loaded.parent_path().string());
  EXPECT_EQ(second.name, "loaded.lua");
  EXPECT_EQ(readFile(loaded), "x = 2\r\ny = 3\n");

  luaNotepadKill();
  luaNotepadCreate("luaConsole", TROVA_CLOSE);
  trovatest::pump();
  luaNotepadSet("after re-create");
  Proposal third = saveThroughDialog(loaded.string());
  EXPECT_EQ(third.folder, loaded.parent_path().string());
  EXPECT_EQ(third.name, "loaded.lua");
  EXPECT_EQ(readFile(loaded), "after re-create");
}

// A path too long for the 1,024-byte file name is no choice: nothing is
// written, and the name kept is the last one that fitted.
TEST_F(FilesTest, PathLongerThanTheFileNameIsNoChoice) {
  std::filesystem::path deep = dir;
  while (deep.string().size() < 1100) deep /= std::string(200, 'd');
  std::filesystem::create_directories(deep);
  const auto tooLong = deep / "long.lua";
  const auto fits = dir / "fits.lua";

  luaNotepadSet("text");
  saveThroughDialog(fits.string());
  ASSERT_EQ(readFile(fits), "text");
  // A proposed file that exists is selected again once the dialog has read
  // its folder, which would replace the typed path.
  std::filesystem::remove(fits);
  saveThroughDialog(tooLong.string());
  // The dialog did accept it: its folder became the current directory.
  EXPECT_EQ(std::filesystem::current_path(), deep);
  EXPECT_FALSE(std::filesystem::exists(tooLong));
  Proposal after = saveThroughDialog("");
  EXPECT_EQ(after.folder, dir.string());
  EXPECT_EQ(after.name, "fits.lua");
}

TEST_F(FilesTest, MissingFileShowsErrorAndKeepsText) {
  luaNotepadSet("keep\nme");
  putCaretAndShowLine("2,1");
  const std::string missing = (dir / "missing.lua").string();
  struct Way {
    const char *name;
    std::function<void()> load;
  };
  const Way ways[] = {
      {"luaNotepadLoad", [&] { luaNotepadLoad(missing.c_str()); }},
      {"lnpadLoad", [&] { runLua("lnpadLoad('" + missing + "')"); }},
  };
  for (const Way &way : ways) {
    SCOPED_TRACE(way.name);
    std::string title, text;
    trovatest::answerMessage(&title, &text);
    way.load();
    trovatest::pump();
    EXPECT_FALSE(trovatest::modalPending());
    EXPECT_EQ(title, "Error!");
    EXPECT_EQ(text, "Can not load file.\n" + missing + ": No such file or directory");
    EXPECT_STREQ(luaNotepadGet(), "keep\nme");
    EXPECT_EQ(lineLabelTitle(), "2");
  }
}

TEST_F(FilesTest, LoadReplacesTextAndRefreshesTheLabel) {
  const auto file = dir / "five.lua";
  writeFile(file, "1\n2\n3\n4\n5");
  luaNotepadSet("old");
  luaNotepadLoad(file.string().c_str());
  EXPECT_STREQ(luaNotepadGet(), "1\n2\n3\n4\n5");
  EXPECT_EQ(lineLabelTitle(), std::to_string(caretLine()));
}

TEST_F(FilesTest, SaveWritesTheTextByteForByte) {
  const auto file = dir / "out.lua";
  luaNotepadSet("a = 1\nb = 'two'\n");
  luaNotepadSave(file.string().c_str());
  EXPECT_EQ(readFile(file), "a = 1\nb = 'two'\n");
  luaNotepadSet("");
  luaNotepadSave(file.string().c_str());
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(readFile(file), "");
}

TEST_F(FilesTest, SaveIntoMissingFolderShowsError) {
  luaNotepadSet("text");
  std::string title, text;
  trovatest::answerMessage(&title, &text);
  const std::string target = (dir / "no" / "such" / "folder.lua").string();
  luaNotepadSave(target.c_str());
  trovatest::pump();
  EXPECT_EQ(title, "Error!");
  EXPECT_EQ(text, "Can not save file.\n" + target + ": No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

// A save that fails part-way (the file size limit is hit) reports the error
// and leaves the former file as it was.
TEST_F(FilesTest, FailedSaveKeepsTheOldFile) {
  const auto file = dir / "keep.lua";
  const std::string old = "-- the old contents\nx = 1\n";
  writeFile(file, old);

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  std::string big;
  while (big.size() < 100000) big += "z = 'a line of the new text that does not fit'\n";
  luaNotepadSet(big.c_str());
  std::string title, text;
  trovatest::answerMessage(&title, &text);
  runLua("lnpadSave('" + file.string() + "')");
  trovatest::pump();

  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(title, "Error!");
  EXPECT_EQ(text, "Can not save file.\n" + file.string() + ": File too large");
  EXPECT_EQ(readFile(file), old);
}

// Load, an edit with real keys, save: the bytes not edited come back as they
// were (8-bit bytes that are no UTF-8, each line's own line end), and the new
// line takes the file's line end.
TEST_F(FilesTest, SaveAfterAnEditKeepsTheBytesNotEdited) {
  const auto file = dir / "bytes.lua";
  const std::string before = "a = '\xE9\x81\x93'\r\nb = 2\nc = 3\r\n";
  writeFile(file, before);
  luaNotepadLoad(file.string().c_str());
  TrovaSetAttribute(textElement(), "CARET", "3,1");
  trovatest::type(textElement(), "-- new\n");
  trovatest::pump();
  luaNotepadSave(file.string().c_str());
  EXPECT_EQ(readFile(file), "a = '\xE9\x81\x93'\r\nb = 2\n-- new\r\nc = 3\r\n");
}

// Loads path as the user's Lua code would and returns the message shown.
std::string loadMessage(const std::string &path) {
  std::string text = "<no message>";
  trovatest::answerMessage(nullptr, &text);
  runLua("lnpadLoad('" + path + "')");
  trovatest::pump();
  EXPECT_FALSE(trovatest::modalPending());
  return text;
}

// A file that is not text (it holds a NUL byte) is refused whole: the text
// element would keep only what comes before the NUL, and a save would then
// write the cut text back.
TEST_F(FilesTest, FileWithANulByteIsRefused) {
  const auto binary = dir / "binary.dat";
  const char bytes[] = "-- 31 bytes\0and more after it.";
  writeFile(binary, std::string(bytes, sizeof bytes - 1));
  luaNotepadSet("keep\nme");
  putCaretAndShowLine("2,1");
  EXPECT_EQ(loadMessage(binary.string()),
            "Can not load file.\n" + binary.string() + ": it holds a NUL byte, so it is not a text file");
  EXPECT_STREQ(luaNotepadGet(), "keep\nme");
  EXPECT_EQ(lineLabelTitle(), "2");
}

// A FIFO is refused at once instead of waiting for a writer; a device too.
TEST_F(FilesTest, OnlyRegularFilesAreLoadedOrSaved) {
  const auto fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  luaNotepadSet("keep");
  EXPECT_EQ(loadMessage(fifo.string()), "Can not load file.\n" + fifo.string() + ": not a regular file");
  EXPECT_EQ(loadMessage("/dev/zero"), "Can not load file.\n/dev/zero: not a regular file");
  std::string text;
  trovatest::answerMessage(nullptr, &text);
  runLua("lnpadSave('" + fifo.string() + "')");
  trovatest::pump();
  EXPECT_EQ(text, "Can not save file.\n" + fifo.string() + ": not a regular file");
  EXPECT_STREQ(luaNotepadGet(), "keep");
}

// A file under /proc reports a size of 0 and still loads whole.
TEST_F(FilesTest, FileReportingNoSizeLoadsWhole) {
  const std::string expected = readFile("/proc/version");
  if (expected.empty()) GTEST_SKIP() << "no /proc/version here";
  luaNotepadLoad("/proc/version");
  EXPECT_EQ(luaNotepadGet(), expected);
}

struct MemoryRow {
  const char *name;
  long fileBytes;   // the file's size
  long headroom;    // address space the child may take beyond what it has
  bool sparse;      // holes instead of text: no disk, but no text either
};

// Rows print as their names in test listings.
void PrintTo(const MemoryRow &row, std::ostream *os) { *os << row.name; }

class LoadMemoryTest : public FilesTest, public ::testing::WithParamInterface<MemoryRow> {};

// Running out of memory while loading is a message; the program and its text
// go on. The child process of the death test lowers its address-space limit:
// below the file's size for the load buffer, below twice it for the text
// element's copy.
TEST_P(LoadMemoryTest, LoadThatRunsOutOfMemoryIsReported) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator does not return NULL under a lowered RLIMIT_AS";
#endif
  const MemoryRow &row = GetParam();
  const auto big = dir / "big.lua";
  if (row.sparse) {
    writeFile(big, "");
    std::filesystem::resize_file(big, row.fileBytes);
  } else {
    writeFile(big, std::string(row.fileBytes, 'x'));
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        long pages = 0;
        FILE *statm = fopen("/proc/self/statm", "r");
        if (!statm || fscanf(statm, "%ld", &pages) != 1) _exit(10);
        fclose(statm);
        luaNotepadSet("unsaved work");
        rlimit lowered{};
        getrlimit(RLIMIT_AS, &lowered);
        lowered.rlim_cur = static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE) + row.headroom);
        if (setrlimit(RLIMIT_AS, &lowered) != 0) _exit(11);
        std::string text = loadMessage(big.string());
        if (text != "Can not load file.\n" + big.string() + ": not enough memory") _exit(12);
        if (std::string(luaNotepadGet()) != "unsaved work") _exit(13);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Buffers, LoadMemoryTest,
    ::testing::Values(MemoryRow{"LoadBuffer", 1500L << 20, 256L << 20, true},
                      MemoryRow{"TextElement", 120L << 20, 200L << 20, false}),
    [](const ::testing::TestParamInfo<MemoryRow> &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nptest
