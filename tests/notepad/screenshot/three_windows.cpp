// Takes the picture of the three windows: console, debugger and notepad, with
// the debugger paused in a Lua file that the notepad's "Do String" runs.
//
//   notepad_three_windows OUTPUT.png FOLDER
//
// Run it under a virtual X server (take.sh). FOLDER receives the Lua file and
// becomes the current directory. Every action is a real click.
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "session.h"
#include "lua.h"
#include "luadebug.h"
#include "trova_test.h"
#include "velmorakit.h"

namespace {

const char kFactFile[] =
    "-- fact.lua: n! by recursion\n"
    "function fact(n)\n"
    "  if n <= 1 then\n"
    "    return 1\n"
    "  end\n"
    "  return n * fact(n - 1)\n"
    "end\n";

const char kNotepadText[] =
    "-- runs fact.lua under the debugger\n"
    "dofile(\"fact.lua\")\n"
    "print(\"5! = \" .. fact(5))\n";

// First element below root whose class and title match (depth first).
TrovaHandle *find(TrovaHandle *root, const std::string &className, const std::string &title) {
  if (!root) return nullptr;
  const char *t = TrovaGetAttribute(root, "TITLE");
  if (className == TrovaGetClassName(root) && title == (t ? t : "")) return root;
  for (TrovaHandle *c = TrovaGetNextChild(root, nullptr); c; c = TrovaGetNextChild(root, c))
    if (TrovaHandle *found = find(c, className, title)) return found;
  return nullptr;
}

// First element below root whose tip starts with the text (for the
// debugger's buttons, which have images and no titles).
TrovaHandle *findByTip(TrovaHandle *root, const std::string &start) {
  if (!root) return nullptr;
  const char *tip = TrovaGetAttribute(root, "TIP");
  if (tip && std::string(tip).rfind(start, 0) == 0) return root;
  for (TrovaHandle *c = TrovaGetNextChild(root, nullptr); c; c = TrovaGetNextChild(root, c))
    if (TrovaHandle *found = findByTip(c, start)) return found;
  return nullptr;
}

void click(TrovaHandle *h, const char *what) {
  if (!h) {
    std::fprintf(stderr, "three_windows: no %s\n", what);
    return;
  }
  trovatest::click(h);
}

// The whole screen; where the platform can not grab it, the visible windows
// painted at their places on a plain background.
QImage grabScreen() {
  QScreen *screen = QGuiApplication::primaryScreen();
  QPixmap shot = screen ? screen->grabWindow(0) : QPixmap();
  if (!shot.isNull()) return shot.toImage();
  QImage canvas(1280, 800, QImage::Format_RGB32);
  canvas.fill(QColor(0x3a, 0x6e, 0xa5));
  QPainter p(&canvas);
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->isVisible()) p.drawPixmap(w->frameGeometry().topLeft(), w->grab());
  return canvas;
}

// Runs the actions one after the other, `gap` ms apart. The next one is
// scheduled before the current one runs, because a click on "Do String"
// returns only when the Lua code ends: the rest runs inside the debugger's
// pause loop.
struct Script {
  std::vector<std::function<void()>> actions;
  int gap = 400;
  void run(size_t i) {
    if (i >= actions.size()) return;
    QTimer::singleShot(gap, [this, i] { run(i + 1); });
    actions[i]();
  }
};

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT.png FOLDER\n", argv[0]);
    return 2;
  }
  const std::string output = argv[1];
  if (chdir(argv[2]) != 0) {
    std::perror(argv[2]);
    return 2;
  }
  std::ofstream(std::string("fact.lua"), std::ios::binary) << kFactFile;

  // The host program's start-up.
  trovatest::init();
  session::open({.windows = session::AllWindows, .libraries = false});
  luaNotepadSet(kNotepadText);

  TrovaHandle *debug = TrovaGetHandle("luaDebug");
  TrovaHandle *notepad = TrovaGetHandle("luaNotepad");
  int status = 1;
  Script script;
  script.actions = {
      // Side by side, so that each window can be read in the picture.
      [&] {
        TrovaShowXY(TrovaGetHandle("luaConsole"), 10, 10);
        TrovaShowXY(notepad, 10, 400);
        TrovaShowXY(debug, 480, 10);
      },
      [&] { click(find(debug, "toggle", "Active"), "Active toggle"); },
      [&] { click(find(debug, "toggle", "Into"), "Into toggle"); },
      [&] { click(find(notepad, "button", "Do String"), "Do String button"); },
      // Single steps Into: through fact.lua's chunk, back in the notepad's
      // text, then down into fact(5) and fact(4).
      [&] { click(findByTip(debug, "Executes one or more steps"), "step button"); },
      [&] { click(findByTip(debug, "Executes one or more steps"), "step button"); },
      [&] { click(findByTip(debug, "Executes one or more steps"), "step button"); },
      [&] { click(findByTip(debug, "Executes one or more steps"), "step button"); },
      [&] { click(findByTip(debug, "Executes one or more steps"), "step button"); },
      [&] { click(findByTip(debug, "Executes one or more steps"), "step button"); },
      [&] { status = grabScreen().save(QString::fromStdString(output)) ? 0 : 1; },
      [&] { click(findByTip(debug, "Stops the execution"), "stop button"); },
      [&] { QApplication::quit(); },
  };
  script.run(0);
  QApplication::exec();

  // The host program's shutdown.
  session::close(true);
  return status;
}
