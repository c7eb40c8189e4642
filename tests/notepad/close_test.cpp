// Closing the notepad: its close result decides whether the main loop ends.
#include <QTimer>
#include <QWidget>

#include "notepad_fixture.h"

namespace nptest {
namespace {

class CloseTest : public NotepadTest {};

// With the host's TROVA_CLOSE, closing the window ends TrovaMainLoop.
TEST_F(CloseTest, CloseEndsTheMainLoop) {
  bool closed = false;
  QTimer::singleShot(50, [&closed] {
    closed = true;
    trovatest::widget(notepadDialog())->close();
  });
  TrovaMainLoop();
  EXPECT_TRUE(closed);
}

// Another close result is handed to the toolkit unchanged: TROVA_IGNORE keeps
// the window open and the loop running until the console is closed.
TEST_F(CloseTest, CloseResultIsWhatCreateWasGiven) {
  luaNotepadKill();
  luaNotepadCreate("luaConsole", TROVA_IGNORE);
  trovatest::pump();
  bool stillRunning = false, stillVisible = false;
  QTimer::singleShot(50, [] { trovatest::widget(notepadDialog())->close(); });
  QTimer::singleShot(250, [&] {
    stillRunning = true;
    stillVisible = trovatest::widget(notepadDialog())->isVisible();
    trovatest::widget(TrovaGetHandle("luaConsole"))->close();
  });
  TrovaMainLoop();
  EXPECT_TRUE(stillRunning);
  EXPECT_TRUE(stillVisible);

  luaNotepadKill();
  luaNotepadCreate("luaConsole", TROVA_CLOSE);
  luaConsoleShow();
  trovatest::pump();
}

}  // namespace
}  // namespace nptest
