// Shared helpers of the debugger tests: the process-wide set-up (toolkit, Lua,
// console and debugger, as the host program makes them), lookup of the
// debugger's elements, a driver that acts at every pause of a running command,
// and a fixture that starts every test from an Inactive debugger.
#ifndef DBG_FIXTURE_H
#define DBG_FIXTURE_H

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "trova_test.h"
#include "velmorakit.h"

namespace dbgtest {

TrovaHandle *dialog();
// Elements found in the window's tree.
TrovaHandle *buttonByTip(const std::string &tip);
TrovaHandle *buttonByTitle(const std::string &title, int nth = 0);
TrovaHandle *toggle(const std::string &title);
TrovaHandle *stopButton();
TrovaHandle *pauseButton();
TrovaHandle *playButton();
TrovaHandle *stepButton();
TrovaHandle *curLineButton();
TrovaHandle *breakButton();
TrovaHandle *sourceView();
TrovaHandle *fileLabel();
TrovaHandle *errorLabel();                             // the line above the listing
TrovaHandle *numberField();
TrovaHandle *stackList();
TrovaHandle *localsList();
TrovaHandle *printLevelButton();
TrovaHandle *printStackButton();
TrovaHandle *printLocalButton();
TrovaHandle *setLocalButton();

std::string attr(TrovaHandle *h, const char *name);   // "" for NULL
std::string title();                                   // the window's title
std::string listing();                                 // the source view's text
std::string listingLine(int line);                     // listing line "NNN:...", or ""
std::string label();                                   // the file label
int caretLine();                                       // line of the source view's caret
std::vector<std::string> items(TrovaHandle *list);     // "1", "2", ... up to the end
std::string output();                                  // the console's pane
int count(const std::string &text, const std::string &what);

// Paths of the fixture files (canonical) and a fresh folder per test.
std::string fixture(const char *name);
std::string writeFile(const std::filesystem::path &p, const std::string &text);  // returns p
std::string luaQuoted(const std::string &s);           // s as a Lua string literal
std::string dofileCommand(const std::string &path);    // dofile("path")

// Runs a console command; onPause(n) runs at the n-th pause of the command
// (from 0), once the debugger holds it in its pause loop. A pause that finds no
// more work (onPause returns false) fails the test and stops the command.
void runCommand(const std::string &command, std::function<bool(int n)> onPause);

// Runs action from the event loop once the global "count" has grown by more
// than ahead past its value now (or after five seconds), so that a click meant
// for a running loop lands inside the loop however slowly a loaded machine got
// the command there. ahead passes over the counts of a loop that is ending.
void whenLoopCounts(const std::function<void()> &action, int ahead = 0);

// The text a stopped command ends with.
extern const char *const kInterrupted;
// ACTIVE of Stop, Step, Pause, Play, "->" and "B", in that order.
std::vector<std::string> activity();

// The line the paused code is at, as the source view shows it, and its label.
struct PausePoint {
  std::string label;
  int line;
  bool operator==(const PausePoint &) const = default;
};
PausePoint pausePoint();

void setNumberField(const std::vector<std::string> &keys);  // "\b" is Backspace
void setAnimateDelay(const std::string &value);
void activate();                                        // the "Active" toggle on

// Lua helpers.
void runLua(const std::string &code);
std::string luaString(const char *global);              // "" when nil
double luaNumber(const char *global);
bool luaNil(const char *global);

// Modal helpers that read the dialog before answering it.
void answerListReading(std::vector<std::string> *texts, int choose);   // -1 cancels
// Reads the next menu's items and their activity; triggers choose when it is
// there and enabled (after running then, which may queue the next answers),
// else closes the menu.
void answerMenuReading(std::vector<std::pair<std::string, bool>> *entries, const std::string &choose,
                       std::function<void()> then = nullptr);
void answerScanfReading(std::string *initial, const std::string &entry, bool accept = true,
                        std::function<void()> before = nullptr);  // before runs first

class DebuggerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path dir;  // a fresh folder of its own for every test
};

}  // namespace dbgtest

#endif
