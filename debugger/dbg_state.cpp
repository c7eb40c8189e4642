// The one instance of each of the debugger's module objects.
#include <algorithm>
#include <iterator>

#include "dbg_state.h"

namespace dbg {

Engine engine;
StepControl stepping;
Breakpoints breaks;
Views views;

}  // namespace dbg

void dbgClearState() {
  using namespace dbg;
  engine = Engine{};
  stepping = StepControl{};
  // The breakpoint table holds no names once dbgFreeBreaks has run (at every
  // luaDebugKill); zeroing it forgets a table never freed.
  std::fill(std::begin(breaks.table), std::end(breaks.table), BreakSlot{});
  breaks.count = 0;
  views = Views{};
}
