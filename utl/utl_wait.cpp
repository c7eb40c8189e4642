// A timed wait that keeps polling, so that the GUI stays responsive meanwhile.
#include "velmorakit.h"

#include <chrono>

extern "C" void utlWait(int ms, int (*poll)(void))
{
  using Clock = std::chrono::steady_clock;
  if (ms <= 0)
    return;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
  do {
    if (poll && poll() == 1)
      return;
  } while (Clock::now() < deadline);
}
