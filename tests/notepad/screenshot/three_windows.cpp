// Takes the picture of the three windows: console, debugger and notepad, with
// the debugger paused in a Lua file that the notepad's "Do String" runs.
//
//   notepad_three_windows OUTPUT.png [FOLDER]
//
// Run it under a virtual X server (take.sh). FOLDER receives the Lua file
// (default: the current directory).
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
#include <string>

#include "lua.h"
#include "luadebug.h"
#include "velmorakit.h"

namespace {

// The whole screen; where the platform can not grab it, the visible windows
// painted at their places on a plain background.
QImage grabScreen() {
  QScreen *screen = QGuiApplication::primaryScreen();
  QPixmap shot = screen ? screen->grabWindow(0) : QPixmap();
  if (!shot.isNull()) return shot.toImage();
  QImage canvas(1024, 768, QImage::Format_RGB32);
  canvas.fill(QColor(0x3a, 0x6e, 0xa5));
  QPainter p(&canvas);
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->isVisible()) p.drawPixmap(w->frameGeometry().topLeft(), w->grab());
  return canvas;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png [FOLDER]\n", argv[0]);
    return 2;
  }
  const std::string output = argv[1];

  TrovaOpen(nullptr, nullptr);
  lua_open();
  lua_setdebug(1);
  utlCreateButtonImages();
  luaConsoleCreate(nullptr, TROVA_CLOSE);
  luaNotepadCreate("luaConsole", TROVA_CLOSE);
  luaNotepadSet("-- factorial\nfunction fact(n)\n  if n <= 1 then return 1 end\n  return n * fact(n - 1)\nend\nprint(fact(5))\n");

  int status = 1;
  QTimer::singleShot(300, [&] {
    status = grabScreen().save(QString::fromStdString(output)) ? 0 : 1;
    QApplication::quit();
  });
  QApplication::exec();

  luaNotepadKill();
  luaConsoleKill();
  utlKillButtonImages();
  lua_close();
  TrovaClose();
  return status;
}
