// The breakpoint controls: the Breakpoints >> menu (add in a file, remove,
// remove all, condition), the listing's own menu, the caret toggle and run to
// cursor.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dbg_state.h"

using namespace dbg;

namespace {

// Lets the user add, remove, toggle and condition breakpoints, and run the paused program to a
// chosen line. The handlers work on the debugger's shared breaks, engine and views, and take their
// line from a dialog, from the caret or from the line that the listing's menu stored in
// views.menuLine. Menus are built at each press and name their callbacks by string. After a change
// to a line of the current file, the handlers call dbgMarkBreakLine so that the listing follows
// the breakpoint list.
constexpr size_t kChunkNameLength = 40;

// How the breakpoint list names a breakpoint's source: a file by its title,
// a string chunk by its first line, cut to 40 characters.
std::string sourceName(const Breakpoint &b) {
  if (b.isFile) {
    char *title = utlGetFileTitle(b.file.c_str());
    std::string name = title ? title : "";
    free(title);
    return name;
  }
  const size_t end = b.file.find('\n');
  std::string first = b.file.substr(0, end);
  if (!first.empty() && first.back() == '\r') first.pop_back();
  // A longer line is cut to 40 characters whether or not more lines follow. Otherwise the dots
  // mean that the chunk goes on: "x = 1\r\ny = 2" becomes "x = 1...".
  if (first.size() > kChunkNameLength) return first.substr(0, kChunkNameLength) + "...";
  return end == std::string::npos ? first : first + "...";
}

std::vector<std::string> breakTexts() {
  std::vector<std::string> texts;
  for (const Breakpoint &b : breaks.list) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", b.line);
    std::string text = std::string("Line ") + number + " of " + sourceName(b);
    if (!b.condition.empty()) text += " if " + b.condition;
    if (b.hitTarget > 0) text += " (hit " + std::to_string(b.hitTarget) + ")";
    texts.push_back(text);
  }
  return texts;
}

// The index the user picks from the breakpoint list; -1 when cancelled.
int chooseBreak(const char *title) {
  std::vector<std::string> texts = breakTexts();
  std::vector<const char *> list;
  // These pointers lead into texts, which must stay unchanged until the dialog returns.
  for (const std::string &t : texts) list.push_back(t.c_str());
  if (list.empty()) list.push_back(nullptr);
  return TrovaListDialog(1, title, static_cast<int>(texts.size()), list.data(), 0, 30, 10, nullptr);
}

// Asks for the condition and the hit count of a breakpoint.
void editCondition(int index) {
  // Also turns away the -1 of a cancelled choice or a failed search.
  if (index < 0 || index >= breaks.count) return;
  Breakpoint &b = breaks.list[index];
  char condition[512];
  // The dialog edits a copy, cut to 511 characters if need be, so cancelling leaves the breakpoint
  // as it was.
  std::snprintf(condition, sizeof condition, "%s", b.condition.c_str());
  int hitTarget = b.hitTarget;
  if (TrovaScanf("Breakpoint Condition\ncondition = %200.30%s\nhit count = %5.5%d\n", condition, &hitTarget) != 2)
    return;
  Breakpoint &edited = breaks.list[index];
  edited.condition = condition;
  // Blanks alone are no condition.
  if (edited.condition.find_first_not_of(" \t") == std::string::npos) edited.condition.clear();
  // Zero stands for no hit count; a negative entry is stored as zero too.
  edited.hitTarget = hitTarget > 0 ? hitTarget : 0;
  edited.hits = 0;
  // The compiled form belongs to the old condition. Its reference must be released before -1
  // overwrites it, or it could no longer be freed.
  if (edited.compiledRef != -1) lua_unref(edited.compiledRef);
  edited.compiledRef = -1;
  edited.compiledFor.clear();
  if (edited.file == engine.currentFile) dbgMarkBreakLine(edited.line);
}

// The condition of the breakpoint at a line of the current file, made first
// when there is none.
void conditionAtLine(int line) {
  int index = dbgFindBreakIndex(engine.currentFile, line);
  if (index == -1) {
    if (!dbgCurrentLineCanStop(line)) {
      TrovaMessage("Error!", kNeverStops);
      return;
    }
    dbgAddBreak(engine.currentFile, views.shownIsFile, line);
    // A breakpoint made here stays, without a condition, when the user cancels the dialog.
    // editCondition returns early in that case, which is why the line is marked again after it.
    index = dbgFindBreakIndex(engine.currentFile, line);
  }
  editCondition(index);
  dbgMarkBreakLine(line);
}

int caretLine() {
  int line = 1;
  const char *caret = TrovaGetAttribute(views.sourceView, "CARET");
  if (!caret || std::sscanf(caret, "%d", &line) != 1) line = 1;
  return line;
}

void runTo(int line) {
  if (engine.state != State::Paused) return;
  if (!dbgCurrentLineCanStop(line)) {
    TrovaMessage("Error!", kNeverStops);
    return;
  }
  // The target is set before the state changes, so that it is in place when the program goes on.
  dbgSetRunTo(line);
  dbgSetState(State::Running);
}

}  // namespace

int luaDebugBreakpoints(TrovaHandle *) {
  // Worked out at each press, so the three items that need an existing breakpoint are disabled
  // while the list is empty.
  const char *removable = breaks.count > 0 ? "ACTIVE=YES" : "ACTIVE=NO";
  TrovaHandle *add = TrovaItem("Add File...", "luaDebugAddBreakDlg");
  TrovaHandle *remove = TrovaItem("Remove...", "luaDebugRemoveBreakDlg");
  TrovaSetAttributes(remove, removable);
  TrovaHandle *removeAll = TrovaItem("Remove All", "luaDebugRemoveAllBreaks");
  TrovaSetAttributes(removeAll, removable);
  TrovaHandle *condition = TrovaItem("Condition...", "luaDebugConditionDlg");
  TrovaSetAttributes(condition, removable);
  TrovaHandle *menu = TrovaMenu(add, remove, removeAll, condition, nullptr);
  TrovaPopup(menu, -5, -5);  // at the mouse pointer
  TrovaDestroy(menu);
  return TROVA_DEFAULT;
}

int luaDebugAddBreakDlg(TrovaHandle *) {
  char name[UTL_LUAFILE_BUFSIZE] = "*.lua";
  if (!utlGetLuaFile(name, 0)) return TROVA_DEFAULT;
  int line = 1;
  if (TrovaScanf("Add Break\nline = %5.5%d\n", &line) != 1) return TROVA_DEFAULT;
  char *text = utlLoadTextFile(name);
  if (!text) {
    TrovaMessage("Error!", "Invalid filename.");
    return TROVA_DEFAULT;
  }
  const int lines = utlStrLines(text);
  // The range test comes first, so dbgLineHoldsCode is asked only about lines the text has. The
  // result is kept because text is freed before the error messages are chosen.
  const bool code = line >= 1 && line <= lines && dbgLineHoldsCode(text, line);
  free(text);
  if (line < 1 || line > lines) {
    TrovaMessage("Error!", "Invalid line number.");
    return TROVA_DEFAULT;
  }
  if (!code) {
    TrovaMessage("Error!", kNeverStops);
    return TROVA_DEFAULT;
  }
  // Breakpoints are matched to engine.currentFile by comparing names, so the path is brought to
  // its canonical form before it is stored.
  const std::string file = dbgCanonicalName(name);
  dbgAddBreak(file, true, line);
  if (file == engine.currentFile) dbgMarkBreakLine(line);
  return TROVA_DEFAULT;
}

int luaDebugRemoveBreakDlg(TrovaHandle *) {
  int choice = chooseBreak("Remove Break");
  if (choice != -1) dbgRemoveBreakAt(choice);
  return TROVA_DEFAULT;
}

int luaDebugRemoveAllBreaks(TrovaHandle *) {
  dbgFreeBreaks();
  const char *value = TrovaGetAttribute(views.sourceView, "VALUE");
  if (!value || !*value) {
    dbgColorLines();
    return TROVA_DEFAULT;
  }
  // The marks are blanked in a private copy, and one character replaces another, so the length
  // stays the same: "12:Bx = 1" becomes "12: x = 1". The listing is stored again only if a mark
  // was found.
  char *copy = utlStrDup(value);
  bool changed = false;
  for (char *line = copy; line && *line;) {
    char *p = line;
    while (*p >= '0' && *p <= '9') ++p;
    // At least one digit must precede the colon. Reading p[1] stays inside the text, since a colon
    // is not the terminator.
    if (p != line && *p == ':' && (p[1] == 'B' || p[1] == 'C')) {
      p[1] = ' ';
      changed = true;
    }
    char *next = std::strchr(line, '\n');
    line = next ? next + 1 : nullptr;
  }
  if (changed) dbgStoreMarkedListing(copy);
  free(copy);
  dbgColorLines();
  return TROVA_DEFAULT;
}

int luaDebugBreakAtCaretLine(TrovaHandle *) {
  const int line = caretLine();
  dbgToggleBreak(line);
  dbgMarkBreakLine(line);
  return TROVA_DEFAULT;
}

int luaDebugConditionDlg(TrovaHandle *) {
  // With a single breakpoint there is nothing to choose, so its condition opens at once.
  const int choice = breaks.count == 1 ? 0 : chooseBreak("Breakpoint Condition");
  editCondition(choice);
  return TROVA_DEFAULT;
}

int luaDebugRunToCursor(TrovaHandle *) {
  runTo(caretLine());
  return TROVA_DEFAULT;
}

namespace {

int toggleAtMenuLine(TrovaHandle *) {
  dbgToggleBreak(views.menuLine);
  dbgMarkBreakLine(views.menuLine);
  return TROVA_DEFAULT;
}

int conditionAtMenuLine(TrovaHandle *) {
  conditionAtLine(views.menuLine);
  return TROVA_DEFAULT;
}

int runToMenuLine(TrovaHandle *) {
  runTo(views.menuLine);
  return TROVA_DEFAULT;
}

}  // namespace

int luaDebugListingMenu(TrovaHandle *, int line) {
  // The menu callbacks receive no line, so it is stored before the popup for them to read.
  views.menuLine = line;
  TrovaSetFunction("luaDebugMenuToggle", toggleAtMenuLine);
  TrovaSetFunction("luaDebugMenuCondition", conditionAtMenuLine);
  TrovaSetFunction("luaDebugMenuRunTo", runToMenuLine);
  TrovaHandle *toggle = TrovaItem("Toggle Breakpoint", "luaDebugMenuToggle");
  TrovaHandle *condition = TrovaItem("Condition...", "luaDebugMenuCondition");
  TrovaHandle *run = TrovaItem("Run to Cursor", "luaDebugMenuRunTo");
  // This matches the test in runTo, which does nothing unless the program is paused.
  TrovaSetAttributes(run, engine.state == State::Paused ? "ACTIVE=YES" : "ACTIVE=NO");
  TrovaHandle *menu = TrovaMenu(toggle, condition, run, nullptr);
  TrovaPopup(menu, -5, -5);
  TrovaDestroy(menu);
  return TROVA_DEFAULT;
}
