// The console's part in keeping the windows alive while Lua code runs: the
// interrupt hook that the ticker's requests reach (utlRunBegin), and Esc in
// the command line ending a runaway command.
//
// The hook runs on the GUI thread at one of the interpreter's safe points, in
// a C block of its own. It shows what the command has printed so far, lets
// the toolkit dispatch what is pending (repaints, clicks, keys: a command
// typed meanwhile runs at once, nested in this one, as it does during a
// debugger pause), and ends the innermost run when Esc asked for it or the
// application is being closed. The debugger puts its own hook in front of
// this one and passes the requests on while it has no command in hand.
#include <sys/mman.h>

#include "con_state.h"
#include "luadebug.h"

namespace {

lua_InterruptHook previousHook = nullptr;
bool installed = false;   // in the chain of interrupt hooks
// Esc's action in the command line as the window registered it: it still
// runs when no command does (during a debugger pause too).
TrovaCallback previousEscape = nullptr;

// Room under an address-space limit for the toolkit to repaint: painting
// allocates, and may start a thread of the toolkit's; with the address space
// all but full (a command filling it under a limit) a loop step could fail
// half-way or wait forever for that thread. The probe costs no memory: a
// mapping with no access and no backing store, given back at once.
bool roomToRepaint() {
  constexpr size_t kProbeBytes = size_t{32} << 20;
  void *p = mmap(nullptr, kProbeBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return false;
  munmap(p, kProbeBytes);
  return true;
}

void consoleInterruptHook() {
  if (!console::state.dialog) {   // killed while a hook in front of it remains
    if (previousHook) previousHook();
    return;
  }
  utlRunCheckUnwind();
  // Without room the next request tries again: by then the command has
  // failed for want of memory (and the console has given back its reserve)
  // or freed some.
  if (!roomToRepaint()) return;
  conFlushOutput();
  const bool closing = TrovaLoopStep() == TROVA_CLOSE;
  if (utlRunTakeStop() || closing) {
    luaConsoleEnterMessage("console: Last command interrupted!");
    utlRunUnwind();
  }
}

int escapeKey(TrovaHandle *self) {
  if (utlRunBusy()) {
    utlRunAskStop();
    return TROVA_IGNORE;
  }
  return previousEscape ? previousEscape(self) : TROVA_DEFAULT;
}

// The action that the command line's Esc names.
const char *escapeActionName() {
  const char *name = TrovaGetAttribute(console::state.commandLine, "K_ESC");
  return name ? name : "";
}

}  // namespace

void conInstallInterrupt() {
  if (!installed) previousHook = lua_setinterrupthook(consoleInterruptHook);
  installed = true;
  // The key keeps its action's name; the function behind the name learns to
  // stop a running command first.
  if (*escapeActionName()) previousEscape = TrovaSetFunction(escapeActionName(), escapeKey);
}

void conRemoveInterrupt() {
  // Only from the top of the chain: a hook put in front of ours (the
  // debugger's) keeps calling it, and it passes the requests on.
  lua_InterruptHook top = lua_setinterrupthook(previousHook);
  if (top == consoleInterruptHook) {
    installed = false;
  } else {
    lua_setinterrupthook(top);
  }
  if (previousEscape) TrovaSetFunction(escapeActionName(), previousEscape);
  previousEscape = nullptr;
}
