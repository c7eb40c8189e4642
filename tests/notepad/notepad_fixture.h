// Shared helpers of the notepad tests: the process-wide set-up (toolkit, Lua,
// console, debugger and notepad, as the host program makes them), element lookup and a
// fixture that starts every test from an empty notepad.
#ifndef NOTEPAD_FIXTURE_H
#define NOTEPAD_FIXTURE_H

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "trova_test.h"
#include "velmorakit.h"

namespace nptest {

// Children of an element, in order.
std::vector<TrovaHandle *> children(TrovaHandle *parent);
// First element of the class in the tree below root (depth first), or NULL.
TrovaHandle *findClass(TrovaHandle *root, const std::string &className);
// First button below root with this title, or NULL.
TrovaHandle *findButton(TrovaHandle *root, const std::string &title);
// First element of the class below root with this title, or NULL.
TrovaHandle *findTitled(TrovaHandle *root, const std::string &className, const std::string &title);
// First element below root whose tip starts with the text, or NULL.
TrovaHandle *findByTip(TrovaHandle *root, const std::string &start);

TrovaHandle *notepadDialog();
TrovaHandle *toolbar();           // the horizontal box above the text
TrovaHandle *textElement();       // the notepad's multi-line text
TrovaHandle *lineLabel();         // the last label of the toolbar
std::string lineLabelText();      // the line label's whole title ("12 Col:5")
std::string lineLabelTitle();     // the line it shows: its title up to the first blank
int caretLine();

TrovaHandle *consoleCommandLine();
std::string consoleOutput();
// What Up in the console's command line brings back (the newest history entry
// right after a command was recorded).
std::string consoleHistoryNewest();

// Sets the caret and lets the line indicator show its line.
void putCaretAndShowLine(const char *caret);

// Next question box: captures its text (when asked) and presses the button
// with this title ("Save", "Discard", "Cancel").
void answerQuestion(const std::string &button, std::string *text = nullptr);

std::string readFile(const std::filesystem::path &p);
void writeFile(const std::filesystem::path &p, const std::string &text);

// Lua helpers: run code, read a global as a string (empty when nil).
void runLua(const std::string &code);
std::string luaGlobalString(const char *name);

class NotepadTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path dir;  // a fresh folder of its own for every test
  std::filesystem::path startDir;  // file dialogs move the current directory
};

}  // namespace nptest

#endif
