// The start-up peer: a bare Qt program that shows one window, lets it be
// drawn once, writes the wall clock time in seconds, and ends.
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <ctime>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(300, 200);
  window.show();
  QApplication::processEvents();
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  std::printf("%lld.%06ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec / 1000);
  return 0;
}
