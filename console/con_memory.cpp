// Running out of memory: a reserve of address space that the console gives
// back when an allocation fails, so that its report and the windows can go on
// (repaint, take the next command) until the user frees memory.
//
// The reserve is a mapping with no access and no backing store: it costs no
// memory, only room under an address-space limit, and unmapping it gives that
// room back to every allocator in the process at once.
#include <sys/mman.h>

#include <cstdio>
#include <exception>

#include "con_state.h"

namespace {

constexpr size_t kReserveBytes = size_t{16} << 20;
void *reserve = nullptr;

void *mapRoom(size_t bytes) {
  void *p = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

}  // namespace

void conHoldMemoryReserve() {
  if (reserve) return;
  // Only with room to spare: taking the last of it back would starve the
  // windows again right after a failure.
  void *probe = mapRoom(2 * kReserveBytes);
  if (!probe) return;
  munmap(probe, 2 * kReserveBytes);
  reserve = mapRoom(kReserveBytes);
}

void conReleaseMemoryReserve() {
  if (!reserve) return;
  munmap(reserve, kReserveBytes);
  reserve = nullptr;
}

void conReportOutOfMemory() {
  conReleaseMemoryReserve();
  try {
    luaConsoleEnterMessage("not enough memory");
  } catch (const std::exception &) {
    fputs("velmora: not enough memory\n", stderr);
  }
}
