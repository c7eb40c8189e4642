// Commands typed over several lines. Enter on a command whose text ends too
// early (a missing `end', an unfinished long string, an open constructor or
// call) keeps it pending: the pane shows the line, and the next lines add to
// it behind the prompt ">> " until the text is complete; then it runs as one
// command and becomes one history entry. A complete one-line command takes
// the ordinary way (echoed, recorded and evaluated as luaConsoleEnterCommand
// does).
#include <string>

#include "con_state.h"

using console::state;

namespace {

// The compiler's sign that the text ended too early: it was reading the end
// of the input, or a long string that the input ended inside.
bool endedTooEarly(const std::string &error) {
  return error.find("\n  last token read: `<eof>'") != std::string::npos ||
         error.rfind("unfinished long string", 0) == 0;
}

// A command that compiles neither as an expression nor as a statement, and
// only because its text ends too early as one of them ("1 +" is no statement
// at all, but an expression cut short).
bool isIncomplete(const std::string &text) {
  if (conCompiles("return (" + text + ")", nullptr)) return false;
  std::string error;
  if (conCompiles(text, &error)) return false;
  if (endedTooEarly(error)) return true;
  return !conCompiles("return " + text, &error) && endedTooEarly(error);
}

// Writes the lines of text behind their prompts: "> " for a command's first
// line, ">> " for the lines after it.
void echoLines(const std::string &text, bool first) {
  size_t from = 0;
  for (;;) {
    const size_t lf = text.find('\n', from);
    const std::string line = text.substr(from, lf == std::string::npos ? std::string::npos : lf - from);
    luaConsoleEnterMessage(((first ? "> " : ">> ") + line).c_str());
    first = false;
    if (lf == std::string::npos) return;
    from = lf + 1;
  }
}

void emptyCommandLine() {
  TrovaSetAttribute(state.commandLine, "VALUE", "");
  TrovaSetFocus(state.commandLine);
}

}  // namespace

void conEnterLine(const std::string &line) {
  const bool continuing = !state.pendingCommand.empty();
  // An empty line does nothing, unless it is a line of a pending command.
  if (!continuing && line.empty()) return;
  // A one-line command that is complete, or that fails for another reason
  // than its end, runs as every command does.
  if (!continuing && line.find('\n') == std::string::npos && !isIncomplete(line)) {
    conEnterTypedCommand(line.c_str(), false);
    return;
  }

  const std::string text = continuing ? state.pendingCommand + "\n" + line : line;
  echoLines(line, !continuing);
  if (isIncomplete(text)) {
    state.pendingCommand = text;
    emptyCommandLine();
    return;
  }
  state.pendingCommand.clear();
  conEnterTypedCommand(text.c_str(), true);
}

void conAbandonPendingCommand() { state.pendingCommand.clear(); }
