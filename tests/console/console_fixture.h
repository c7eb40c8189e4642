// A fresh interpreter and a fresh "Lua Console" for every test, with helpers
// that type into the command line and read the output pane.
#ifndef CONSOLE_FIXTURE_H
#define CONSOLE_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "lua.h"
#include "luadebug.h"
#include "lualib.h"
#include "trova.h"
#include "trova_test.h"
#include "velmorakit.h"

namespace contest {

// Depth-first search for the nth element (from 0) of a class below root.
TrovaHandle *findByClass(TrovaHandle *root, const char *cls, int nth = 0);
// The button whose TITLE is title, below root.
TrovaHandle *findButton(TrovaHandle *root, const char *title);
// The About text as the console writes it (six lines and a line feed).
std::string aboutText();

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TrovaHandle *dialog() const { return TrovaGetHandle("luaConsole"); }
  TrovaHandle *commandLine() const { return findByClass(dialog(), "text"); }
  TrovaHandle *pane() const { return findByClass(dialog(), "multiline"); }

  std::string output() const { return luaConsoleGetOutput(); }
  std::string line() const {
    const char *v = TrovaGetAttribute(commandLine(), "VALUE");
    return v ? v : "";
  }
  // Types text into the command line and presses Enter, with real key events.
  void enter(const char *text);
  void pressKey(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier);
  // Runs Lua set-up code outside the console (nothing is echoed).
  void lua(const char *code) { ASSERT_EQ(lua_dostring(code), 0) << code; }
  // Empties the pane so that a case starts from a known text.
  void clear() { luaConsoleClearOutput(); }

  // Set by fixtures that test the history file: SetUp then leaves
  // VELMORA_HISTORY as the fixture set it.
  bool keepsHistory_ = false;
};

}  // namespace contest

#endif
