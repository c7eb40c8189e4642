// The start-up and shut-down order of a Velmora session, written once and used
// by the program, the test fixtures and the benchmarks.
#ifndef VELMORA_SESSION_H
#define VELMORA_SESSION_H

namespace session {

// The windows a session creates. The debugger and the notepad are children of
// the console, so either one brings the console with it.
enum Windows : unsigned { NoWindows = 0, Console = 1, Debugger = 2, Notepad = 4, AllWindows = 7 };

struct Options {
  unsigned windows = AllWindows;
  bool libraries = true;                 // io, string and math, as the stand-alone interpreter has them
  void (*beforeWindows)() = nullptr;     // the program's own Lua functions and images
};

// Opens, in this order: the toolkit (a no-op when it is open already), the
// interpreter, debug information (before any chunk is compiled: the debugger
// needs line numbers), the standard libraries, the button images, then
// options.beforeWindows and the windows. Closing any window ends the main loop.
void open(const Options &options = {});

// Undoes open in the reverse order: the windows, the images, the interpreter,
// and the toolkit too when closeToolkit is set.
void close(bool closeToolkit);

}  // namespace session

#endif
