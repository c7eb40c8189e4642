// The notepad's module state.
#include "notepad_state.h"

namespace notepad {

State state;
char fileName[kFileNameSize] = "*.lua";

}  // namespace notepad
