// The one instance of each of the debugger's module objects.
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
  // luaDebugKill has released the conditions' compiled forms (dbgFreeBreaks).
  breaks = Breakpoints{};
  views = Views{};
}
