// "Do String" and Ctrl+R: the echo in the console, the run, the private copy.
#include <QTimer>

#include "lua.h"
#include "notepad_fixture.h"

namespace nptest {
namespace {

const char kEcho[] = "> dostring(lnpadGet())\n";

bool endsWith(const std::string &s, const std::string &end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

class RunTest : public NotepadTest {
 protected:
  TrovaHandle *doStringButton() { return findButton(toolbar(), "Do String"); }
};

TEST_F(RunTest, EmptyTextNeitherEchoesNorRuns) {
  luaConsoleEnterCommandStr("marker = 1");
  const std::string before = consoleOutput();
  ASSERT_NE(doStringButton(), nullptr);
  trovatest::click(doStringButton());
  trovatest::key(textElement(), Qt::Key_R, Qt::ControlModifier);
  trovatest::pump();
  EXPECT_EQ(consoleOutput(), before);
  EXPECT_EQ(consoleHistoryNewest(), "marker = 1");
}

// Both ways of running echo the command into the console's pane and history,
// then run the text exactly once.
TEST_F(RunTest, DoStringButtonAndCtrlREchoAndRunOnce) {
  struct Way {
    const char *name;
    void (*run)(TrovaHandle *button);
  };
  const Way ways[] = {
      {"button", [](TrovaHandle *button) { trovatest::click(button); }},
      {"Ctrl+R", [](TrovaHandle *) { trovatest::key(textElement(), Qt::Key_R, Qt::ControlModifier); }},
  };
  for (const Way &way : ways) {
    SCOPED_TRACE(way.name);
    runLua("runs = nil");
    luaConsoleEnterCommandStr("marker = 1");
    luaNotepadSet("runs = (runs or 0) + 1\nlast = 'ran'");
    way.run(doStringButton());
    trovatest::pump();
    EXPECT_EQ(luaGlobalString("runs"), "1");
    EXPECT_EQ(luaGlobalString("last"), "ran");
    EXPECT_TRUE(endsWith(consoleOutput(), kEcho)) << consoleOutput();
    EXPECT_EQ(consoleHistoryNewest(), "dostring(lnpadGet())");
    EXPECT_STREQ(luaNotepadGet(), "runs = (runs or 0) + 1\nlast = 'ran'");
  }
}

// The run works on its own copy: code that replaces the notepad's text goes on
// with the text it started with.
TEST_F(RunTest, TextChangedByTheRunDoesNotDisturbIt) {
  runLua("after = nil");
  luaNotepadSet("lnpadSet('replaced')\nlnpadClear()\nafter = 'done'");
  trovatest::click(doStringButton());
  trovatest::pump();
  EXPECT_EQ(luaGlobalString("after"), "done");
  EXPECT_STREQ(luaNotepadGet(), "");
}

// A Lua error is reported through the console's error method; the text stays.
TEST_F(RunTest, ErrorIsReportedAndTextKept) {
  luaNotepadSet("error('notepad boom')");
  trovatest::click(doStringButton());
  trovatest::pump();
  const std::string out = consoleOutput();
  const size_t echo = out.rfind(kEcho);
  ASSERT_NE(echo, std::string::npos) << out;
  EXPECT_NE(out.find("notepad boom", echo), std::string::npos) << out;
  EXPECT_STREQ(luaNotepadGet(), "error('notepad boom')");
}

// The recorded command runs the notepad's current text from the console.
TEST_F(RunTest, EchoedCommandRerunsTheCurrentText) {
  runLua("runs = nil");
  luaNotepadSet("runs = (runs or 0) + 1");
  trovatest::click(doStringButton());
  trovatest::pump();
  luaNotepadSet("runs = runs + 10");
  luaConsoleEnterCommand("dostring(lnpadGet())");
  trovatest::pump();
  EXPECT_EQ(luaGlobalString("runs"), "11");
}

// Under the active debugger the run pauses at its first line; meanwhile the
// GUI keeps working, and editing the notepad does not change what runs.
TEST_F(RunTest, ActiveDebuggerPausesTheRunWhileTheNotepadIsEdited) {
  TrovaHandle *debug = TrovaGetHandle("luaDebug");
  TrovaHandle *active = findTitled(debug, "toggle", "Active");
  TrovaHandle *play = findByTip(debug, "Continues the execution");
  ASSERT_NE(active, nullptr);
  ASSERT_NE(play, nullptr);
  runLua("stage = nil");  // before the debugger would pause it too
  trovatest::click(active);
  trovatest::pump();

  luaNotepadSet("stage = 1\nstage = stage + 1");
  std::string stageWhilePaused = "<no pause>";
  // Acts once, inside the pause loop proper: the title says Paused and the
  // run is marked as held.
  QTimer inPause;
  inPause.setInterval(5);
  QObject::connect(&inPause, &QTimer::timeout, [&] {
    const char *title = TrovaGetAttribute(debug, "TITLE");
    if (!title || std::string(title) != "Lua Debug (Paused)" || utlRunBusy()) return;
    inPause.stop();
    stageWhilePaused = luaGlobalString("stage");
    luaNotepadSet("stage = 'edited'");
    trovatest::click(play);
  });
  inPause.start();
  trovatest::click(doStringButton());
  inPause.stop();
  trovatest::pump();

  EXPECT_EQ(stageWhilePaused, "");
  EXPECT_EQ(luaGlobalString("stage"), "2");
  EXPECT_STREQ(luaNotepadGet(), "stage = 'edited'");

  trovatest::click(active);
  trovatest::pump();
}

}  // namespace
}  // namespace nptest
