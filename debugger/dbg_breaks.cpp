// Breakpoints: a list ordered by line, with per source the number of stops
// at each line, which is what the line hook tests; conditions and hit counts;
// the marks and colours of the listing.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <algorithm>

#include "dbg_guards.h"
#include "dbg_state.h"

using namespace dbg;

namespace {

// Colours of the listing's lines.
const char *const kPausedColor = "255 236 140";
const char *const kBreakColor = "255 200 200";
const char *const kConditionColor = "255 218 170";

// Adds n stops at the line of the source (n may be negative).
void countStops(const std::string &file, int line, int n) {
  std::vector<int> &lines = breaks.stops[file];
  if (static_cast<size_t>(line) >= lines.size()) lines.resize(static_cast<size_t>(line) + 1, 0);
  lines[line] += n;
  if (n < 0 && std::all_of(lines.begin(), lines.end(), [](int c) { return c == 0; })) breaks.stops.erase(file);
  // Adding or erasing an entry can leave breaks.current missing or dangling, so it is looked up
  // again after every change of the counts.
  dbgRefreshCurrentBreaks();
}

bool ofCurrentFile(const Breakpoint &b) { return b.file == engine.currentFile; }

// Position of the mark character of a line in a listing, or NULL.
char *findMark(char *listing, int line) {
  // The first line has no line end before it for the search below to match.
  if (line == 1) return std::strncmp(listing, "001:", 4) == 0 ? listing + 4 : nullptr;
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "\n%03d:", line);
  char *at = std::strstr(listing, prefix);
  return at ? at + std::strlen(prefix) : nullptr;
}

void forget(Breakpoint &b) {
  // Without a Lua state there is nothing to release the reference from, so it is only dropped.
  if (b.compiledRef != -1 && lua_state) lua_unref(b.compiledRef);
  b.compiledRef = -1;
}

// Whether one breakpoint holds at this arrival; a failing condition holds and
// leaves its error as the note of the pause.
bool holds(Breakpoint &b, int line) {
  if (!b.condition.empty()) {
    LuaBlock block;
    lua_Object value = LUA_NOOBJECT;
    std::string error;
    // The compiled function stays in compiledRef for later arrivals; dbgEvaluate compiles again
    // when the condition or the names of the locals differ from compiledFor.
    if (!dbgEvaluate(0, b.condition, &value, &error, &b.compiledRef, &b.compiledFor)) {
      char where[64];
      std::snprintf(where, sizeof where, "Condition at line %d failed: ", line);
      engine.pauseNote = where + error;
      return true;
    }
    // Only nil is false here, so a condition that yields 0 holds.
    if (lua_isnil(value)) return false;
  }
  // Counted only once the condition has held. With a hitTarget of 3 the third such arrival stops
  // and the fourth does not; 0 stops at each.
  b.hits += 1;
  return b.hitTarget == 0 || b.hits == b.hitTarget;
}

}  // namespace

std::string dbgCanonicalName(const char *name) {
  char *full = utlFullPath(name ? name : "");
  std::string result = full ? full : "";
  free(full);
  if (result.empty()) return result;
  // realpath fails for a path that does not exist; the name from utlFullPath is kept then.
  if (char *real = realpath(result.c_str(), nullptr)) {
    result = real;
    free(real);
  }
  return result;
}

void dbgRefreshCurrentBreaks() {
  auto it = breaks.stops.find(engine.currentFile);
  breaks.current = it == breaks.stops.end() ? nullptr : &it->second;
}

// The count alone is not enough, since a run-to-cursor target raises it too; the list tells
// whether a breakpoint is there.
int dbgIsBreakLine(int line) {
  if (!breaks.stopsAt(line)) return 0;
  for (const Breakpoint &b : breaks.list)
    if (b.line == line && ofCurrentFile(b)) return 1;
  return 0;
}

// A run-to target or a plain breakpoint answers at once, leaving the conditions and hits not yet
// reached untouched. Conditional ones do not end the loop, so that each of them counts this
// arrival.
bool dbgStopHolds(int line) {
  if (breaks.runTo && breaks.runToLine == line && breaks.runToFile == engine.currentFile) return true;
  bool any = false;
  for (Breakpoint &b : breaks.list) {
    if (b.line != line || !ofCurrentFile(b)) continue;
    if (b.plain()) return true;
    if (holds(b, line)) any = true;
  }
  return any;
}

char dbgMarkChar(int line) {
  char mark = ' ';
  if (!breaks.stopsAt(line)) return mark;
  for (const Breakpoint &b : breaks.list) {
    if (b.line != line || !ofCurrentFile(b)) continue;
    if (!b.plain()) return 'C';
    mark = 'B';
  }
  return mark;
}

void dbgColorLines() {
  TrovaClearLineColors(views.sourceView);
  // Only a listing of the current file shows its breakpoints.
  if (views.shownSource.empty()) return;
  for (const Breakpoint &b : breaks.list)
    if (ofCurrentFile(b))
      TrovaSetLineColor(views.sourceView, b.line, dbgMarkChar(b.line) == 'C' ? kConditionColor : kBreakColor);
  // Set last, so the paused line's colour wins over a breakpoint's.
  if (views.pausedLine > 0) TrovaSetLineColor(views.sourceView, views.pausedLine, kPausedColor);
}

void dbgAddBreak(const std::string &file, bool isFile, int line) {
  Breakpoint b;
  b.file = file;
  b.isFile = isFile;
  b.line = line;
  // Keeps the list ordered by line, a new entry going after those of the same line.
  auto at = std::upper_bound(breaks.list.begin(), breaks.list.end(), line,
                             [](int l, const Breakpoint &e) { return l < e.line; });
  breaks.list.insert(at, std::move(b));
  breaks.count = static_cast<int>(breaks.list.size());
  countStops(file, line, 1);
}

void dbgRemoveBreakAt(int index) {
  if (index < 0 || index >= breaks.count) return;
  Breakpoint &b = breaks.list[index];
  const bool current = ofCurrentFile(b);
  const int line = b.line;
  // Copied because the erase below ends the life of what b refers to.
  const std::string file = b.file;
  forget(b);
  breaks.list.erase(breaks.list.begin() + index);
  breaks.count = static_cast<int>(breaks.list.size());
  countStops(file, line, -1);
  // Comes after the counts are lowered, because dbgMarkChar reads them to choose the new mark.
  if (current) dbgMarkBreakLine(line);
}

int dbgFindBreakIndex(const std::string &file, int line) {
  for (int i = 0; i < breaks.count; ++i)
    if (breaks.list[i].line == line && breaks.list[i].file == file) return i;
  return -1;
}

bool dbgCurrentLineCanStop(int line) {
  // Nothing shown: nothing to judge the line by.
  if (engine.currentFile.empty()) return true;
  if (views.shownIsFile) {
    char *text = utlLoadTextFile(engine.currentFile.c_str());
    // A file that cannot be read does not forbid the breakpoint.
    if (!text) return true;
    bool code = dbgLineHoldsCode(text, line);
    free(text);
    return code;
  }
  // For a source that is not a file, currentFile holds the Lua text itself.
  return dbgLineHoldsCode(engine.currentFile.c_str(), line);
}

void dbgToggleBreak(int line) {
  if (line < 1) return;
  // Removal comes before the code check, so a breakpoint can be taken off even a line that holds
  // no code now.
  int i = dbgFindBreakIndex(engine.currentFile, line);
  if (i != -1) {
    dbgRemoveBreakAt(i);
    return;
  }
  if (!dbgCurrentLineCanStop(line)) {
    TrovaMessage("Error!", kNeverStops);
    return;
  }
  dbgAddBreak(engine.currentFile, views.shownIsFile, line);
}

void dbgMarkBreakLine(int line) {
  const char *value = TrovaGetAttribute(views.sourceView, "VALUE");
  if (value) {
    // The mark is changed in a copy, which is stored only if the character really differs; the
    // colours are renewed either way.
    char *copy = utlStrDup(value);
    char *mark = findMark(copy, line);
    if (mark && *mark && *mark != dbgMarkChar(line)) {
      *mark = dbgMarkChar(line);
      dbgStoreMarkedListing(copy);
    }
    free(copy);
  }
  dbgColorLines();
}

// References are released before the list that holds them is cleared. The run-to target needs no
// countdown, as all counts go with it.
void dbgFreeBreaks() {
  for (Breakpoint &b : breaks.list) forget(b);
  breaks.list.clear();
  breaks.count = 0;
  breaks.stops.clear();
  breaks.runTo = false;
  dbgRefreshCurrentBreaks();
}

void dbgResetHits() {
  for (Breakpoint &b : breaks.list) b.hits = 0;
}

void dbgClearRunTo() {
  // Makes a repeated call harmless: the target's stop is taken back only once.
  if (!breaks.runTo) return;
  breaks.runTo = false;
  countStops(breaks.runToFile, breaks.runToLine, -1);
}

void dbgSetRunTo(int line) {
  // The old target's count must be given back before its file and line are overwritten.
  dbgClearRunTo();
  breaks.runTo = true;
  breaks.runToFile = engine.currentFile;
  breaks.runToLine = line;
  countStops(breaks.runToFile, line, 1);
}
