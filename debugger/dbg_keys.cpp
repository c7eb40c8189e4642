// The run keys of the window: F5 Play, Shift+F5 Stop, F6 Pause, F10 a step
// over one line, F11 a step into one line, Shift+F11 a step out, F9 the
// breakpoint at the caret, Ctrl+F10 run to the caret. Each acts only where
// its button would (the key steps leave the step settings of the window as
// they are).
#include "dbg_state.h"

using namespace dbg;
using enum dbg::State;

namespace {

bool running() { return engine.state == Running || engine.state == Stepping; }

int playKey(TrovaHandle *self) { return engine.state == Paused ? luaDebugPlay(self) : TROVA_DEFAULT; }
int stopKey(TrovaHandle *self) {
  return running() || engine.state == Paused ? luaDebugStop(self) : TROVA_DEFAULT;
}
int pauseKey(TrovaHandle *self) { return running() ? luaDebugPause(self) : TROVA_DEFAULT; }

int stepOnce(StepMode mode, StepFunction function) {
  if (engine.state == Paused) dbgStepOnce(mode, function);
  return TROVA_DEFAULT;
}
int overKey(TrovaHandle *) { return stepOnce(StepMode::Lines, StepFunction::Over); }
int intoKey(TrovaHandle *) { return stepOnce(StepMode::Lines, StepFunction::Into); }
int outKey(TrovaHandle *) { return stepOnce(StepMode::Out, StepFunction::Into); }
int runToKey(TrovaHandle *self) { return engine.state == Paused ? luaDebugRunToCursor(self) : TROVA_DEFAULT; }

}  // namespace

void dbgRegisterKeys(TrovaHandle *dialog) {
  struct Key {
    const char *attribute;
    const char *action;
    TrovaCallback function;
  };
  const Key keys[] = {
      {"K_F5", "luaDebugKeyPlay", playKey},
      {"K_sF5", "luaDebugKeyStop", stopKey},
      {"K_F6", "luaDebugKeyPause", pauseKey},
      {"K_F10", "luaDebugKeyOver", overKey},
      {"K_F11", "luaDebugKeyInto", intoKey},
      {"K_sF11", "luaDebugKeyOut", outKey},
      {"K_F9", "luaDebugBreakAtCaretLine", luaDebugBreakAtCaretLine},
      {"K_cF10", "luaDebugKeyRunTo", runToKey},
  };
  for (const Key &k : keys) {
    TrovaSetFunction(k.action, k.function);
    TrovaSetAttribute(dialog, k.attribute, k.action);
  }
}
