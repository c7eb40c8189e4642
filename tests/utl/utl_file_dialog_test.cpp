// The Lua file dialog, chosen and cancelled through the real toolkit dialog.
#include "utl_test_dir.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "trova_test.h"
#include "velmorakit.h"

namespace {

// What the dialog showed when it came up.
struct Seen {
  // Stays false when no dialog came up, or when the modal window was not a file dialog.
  bool shown = false;
  std::string title, directory, proposedName;
  bool save = false;
  QStringList filters;
};

// Answers the next file dialog through its own controls: notes what it shows,
// then chooses `path` with the Open/Save button, or presses Cancel.
// With allFiles, the user first picks the "All files" filter from the list.
void answerDialog(Seen *seen, std::optional<std::string> path, bool allFiles = false)
{
  // The handler runs later, inside the call that opens the dialog, when answerDialog has already
  // returned. So path and allFiles are captured by value, while the caller's Seen must outlive
  // that call.
  trovatest::onNextModal([seen, path, allFiles](QWidget *modal) {
    auto *dialog = qobject_cast<QFileDialog *>(modal);
    if (!dialog) {
      // An unexpected window is closed so that the call waiting on it can return; the test then
      // fails on its result or on shown.
      modal->close();
      return;
    }
    seen->shown = true;
    seen->title = dialog->windowTitle().toStdString();
    seen->directory = QDir(dialog->directory()).absolutePath().toStdString();
    seen->save = dialog->acceptMode() == QFileDialog::AcceptSave;
    seen->filters = dialog->nameFilters();
    auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
    if (name)
      seen->proposedName = name->text().toStdString();
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    // Everything is noted before this point, so a cancelled dialog fills Seen as well.
    if (!path) {
      QPushButton *cancel = buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
      if (cancel)
        QTest::mouseClick(cancel, Qt::LeftButton);
      else
        dialog->reject();
      return;
    }
    // Without this, saving over an existing file would open a second, confirming window that
    // nothing here answers.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    if (allFiles) {
      auto *types = dialog->findChild<QComboBox *>("fileTypeCombo");
      if (types) {
        types->setFocus();
        // One step down selects the second filter, so "All files" has to come directly after the
        // Lua filter.
        QTest::keyClick(types, Qt::Key_Down);
      }
      if (!dialog->selectedNameFilter().startsWith("All files"))
        seen->title = "<the All files filter could not be chosen>";
    }
    if (name) {
      name->setFocus();
      name->setText(QString::fromStdString(*path));
    }
    QPushButton *ok = nullptr;
    if (buttons)
      ok = buttons->button(seen->save ? QDialogButtonBox::Save : QDialogButtonBox::Open);
    // If the button is missing or disabled, accept() is called directly. It is called through
    // QDialog because QFileDialog declares it protected; being virtual, it still runs the file
    // dialog's version.
    if (ok && ok->isEnabled())
      QTest::mouseClick(ok, Qt::LeftButton);
    else
      static_cast<QDialog *>(dialog)->accept();
  });
}

class FileDialogTest : public TempDirTest {
protected:
  void SetUp() override
  {
    TempDirTest::SetUp();
    ASSERT_EQ(mkdir(path("start").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(path("other").c_str(), 0755), 0);
    write(path("start/a.lua"), "return 1\n");
    write(path("other/b.lua"), "return 2\n");
    // The tests start in "start", so a choice in "other" shows up as a change of the current
    // directory.
    ASSERT_EQ(chdir(path("start").c_str()), 0);
    // The bytes after the short pattern are all 'x', so comparing the whole buffer also reveals a
    // write behind the terminator.
    memset(buffer_, 'x', sizeof buffer_);
    strcpy(buffer_, "*.lua");
  }
  void TearDown() override
  {
    // An answer still pending means that a test prepared one for a dialog that never opened.
    EXPECT_FALSE(trovatest::modalPending());
    // Leaves the temporary folder before the base class tears it down.
    chdir("/");
    TempDirTest::TearDown();
  }
  std::string currentDirectory()
  {
    char *cwd = utlGetCurrentDirectory();
    std::string s = cwd ? cwd : "<NULL>";
    // The returned string belongs to the caller. A null result becomes "<NULL>", which matches no
    // path, and free accepts it.
    free(cwd);
    return s;
  }
  char buffer_[UTL_LUAFILE_BUFSIZE];
};

TEST_F(FileDialogTest, CancelReturnsZeroAndLeavesTheBuffer)
{
  char before[sizeof buffer_];
  memcpy(before, buffer_, sizeof buffer_);
  for (int save : {0, 1}) {
    SCOPED_TRACE(save ? "save" : "open");
    Seen seen;
    answerDialog(&seen, std::nullopt);
    EXPECT_EQ(utlGetLuaFile(buffer_, save), 0);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.save, save != 0);
    EXPECT_EQ(memcmp(buffer_, before, sizeof buffer_), 0);
    EXPECT_EQ(currentDirectory(), path("start"));
  }
}

TEST_F(FileDialogTest, OpenStartsInTheCurrentDirectoryWithTheLuaFilter)
{
  Seen seen;
  answerDialog(&seen, path("start/a.lua"));
  ASSERT_EQ(utlGetLuaFile(buffer_, 0), 1);
  EXPECT_STREQ(buffer_, path("start/a.lua").c_str());
  EXPECT_EQ(seen.title, "Select File");
  EXPECT_EQ(seen.directory, path("start"));
  EXPECT_FALSE(seen.save);
  ASSERT_FALSE(seen.filters.isEmpty());
  EXPECT_EQ(seen.filters.first().toStdString(), "Lua files (*.lua)");
}

TEST_F(FileDialogTest, ChoiceInAnotherFolderMakesItTheCurrentDirectory)
{
  Seen first;
  answerDialog(&first, path("other/b.lua"));
  ASSERT_EQ(utlGetLuaFile(buffer_, 0), 1);
  EXPECT_STREQ(buffer_, path("other/b.lua").c_str());
  EXPECT_EQ(currentDirectory(), path("other"));
  // The bare name resolves against the new current directory, so it must give the chosen path
  // again.
  char *full = utlFullPath("b.lua");
  EXPECT_STREQ(full, path("other/b.lua").c_str());
  free(full);

  // The next dialog starts there.
  Seen second;
  // The second dialog is cancelled, so the buffer must keep the path from the first choice.
  answerDialog(&second, std::nullopt);
  EXPECT_EQ(utlGetLuaFile(buffer_, 0), 0);
  EXPECT_EQ(second.directory, path("other"));
  EXPECT_STREQ(buffer_, path("other/b.lua").c_str());
}

TEST_F(FileDialogTest, SaveProposesTheLastChosenPath)
{
  Seen first;
  // This file does not exist yet; a save accepts a new name.
  answerDialog(&first, path("other/new.lua"));
  ASSERT_EQ(utlGetLuaFile(buffer_, 1), 1);
  EXPECT_TRUE(first.save);
  EXPECT_EQ(first.directory, path("start"));
  EXPECT_STREQ(buffer_, path("other/new.lua").c_str());
  EXPECT_EQ(currentDirectory(), path("other"));

  Seen second;
  answerDialog(&second, std::nullopt);
  EXPECT_EQ(utlGetLuaFile(buffer_, 1), 0);
  // The path left in the buffer by the first save comes back split into folder and file name.
  EXPECT_EQ(second.proposedName, "new.lua");
  EXPECT_EQ(second.directory, path("other"));
  EXPECT_STREQ(buffer_, path("other/new.lua").c_str());
}

struct SuffixRow {
  const char *name;
  bool save;
  // Both typed and chosen are names inside the "start" folder; the test adds the path.
  const char *typed;
  bool allFiles;
  const char *chosen;
};

// Rows print as their names in test listings.
void PrintTo(const SuffixRow &row, std::ostream *os) { *os << row.name; }

class SuffixTest : public FileDialogTest, public testing::WithParamInterface<SuffixRow> {};

// A save under the Lua filter adds ".lua" to a name without an extension; a
// name with one, the "All files" filter, and an open dialog keep the name.
TEST_P(SuffixTest, SaveUnderTheLuaFilterAddsTheExtension)
{
  const SuffixRow &row = GetParam();
  // The open row needs an existing file without an extension, to show that nothing is added to
  // "README".
  write(path("start/README"), "text\n");
  Seen seen;
  answerDialog(&seen, path(std::string("start/") + row.typed), row.allFiles);
  ASSERT_EQ(utlGetLuaFile(buffer_, row.save), 1);
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.title, "Select File");
  EXPECT_STREQ(buffer_, path(std::string("start/") + row.chosen).c_str());
}

// The last argument turns each row's name into part of the test name, so row names must be unique
// and hold only letters and digits. Typing "fact" gives "fact.lua" under the Lua filter but stays
// "fact" under "All files".
INSTANTIATE_TEST_SUITE_P(Names, SuffixTest,
                         testing::Values(SuffixRow{"SaveNoExtension", true, "fact", false, "fact.lua"},
                                         SuffixRow{"SaveOtherExtension", true, "fact.txt", false, "fact.txt"},
                                         SuffixRow{"SaveUnderAllFiles", true, "fact", true, "fact"},
                                         SuffixRow{"OpenNoExtension", false, "README", false, "README"}),
                         [](const testing::TestParamInfo<SuffixRow> &info) { return std::string(info.param.name); });

// A chosen path longer than the buffer is refused rather than written past it.
TEST_F(FileDialogTest, PathLongerThanTheBufferIsNoChoice)
{
  std::string deep = path("other");
  // Each pass adds 201 characters, a slash and 200 letters, and creates that one level. The loop
  // ends when the folder path alone is at least as long as the buffer, so the file's path cannot
  // fit.
  while (deep.size() < UTL_LUAFILE_BUFSIZE) {
    deep += "/" + std::string(200, 'd');
    ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  }
  std::string file = deep + "/long.lua";
  write(file, "return 3\n");
  char before[sizeof buffer_];
  memcpy(before, buffer_, sizeof buffer_);
  Seen seen;
  answerDialog(&seen, file);
  EXPECT_EQ(utlGetLuaFile(buffer_, 0), 0);
  // A result of 0 also means cancel, so this confirms that the dialog did open and the long path
  // was offered.
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(memcmp(buffer_, before, sizeof buffer_), 0);
}

} // namespace
