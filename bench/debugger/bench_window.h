// What the debugger benchmarks share: finding the "Lua Debug" window and its
// controls, real clicks, and the Lua files they run.
#ifndef BENCH_WINDOW_H
#define BENCH_WINDOW_H

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace benchwindow {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

inline QWidget *debugWindow() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->windowTitle().startsWith("Lua Debug")) return w;
  return nullptr;
}

// The control whose tool tip starts with, or whose text is, tipOrText; the
// benchmark ends when there is none.
inline QAbstractButton *buttonWith(const QString &tipOrText) {
  for (QAbstractButton *b : debugWindow()->findChildren<QAbstractButton *>())
    if (b->toolTip().startsWith(tipOrText) || b->text() == tipOrText) return b;
  std::fprintf(stderr, "bench/debugger: no control '%s'\n", tipOrText.toUtf8().constData());
  std::exit(1);
}

// A real click, as the window system would deliver it; safe from any thread.
inline void postClick(QAbstractButton *b) {
  QPointF at(b->width() / 2.0, b->height() / 2.0);
  QPointF global = b->mapToGlobal(at.toPoint());
  QCoreApplication::postEvent(b, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                 Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(b, new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                 Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

inline std::string writeFile(const std::string &dir, const char *name, const std::string &text) {
  std::string path = dir + "/" + name;
  std::ofstream(path) << text;
  return path;
}

}  // namespace benchwindow

#endif
