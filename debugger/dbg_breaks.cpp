// Breakpoints: a table indexed by line number holding the names of the sources
// that break at that line, the marks in the listing and the breakpoint menu.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dbg_state.h"

using namespace dbg;

namespace {

bool lineHasSlot(int line) { return line >= 1 && line < kBreakLines; }

// Removes entry i of the line's slot: the slot's last name takes its place.
void removeFromSlot(int line, int i) {
  BreakSlot &slot = breaks.table[line];
  free(slot.files[i]);
  if (slot.fileCount == 1) {
    slot.files[i] = nullptr;
  } else {
    slot.files[i] = slot.files[slot.fileCount - 1];
    slot.files[slot.fileCount - 1] = nullptr;
  }
  slot.fileCount -= 1;
  breaks.count -= 1;
}

// Adds a copy of name at the line; 0 when the line has no room left.
int addToSlot(int line, const char *name) {
  BreakSlot &slot = breaks.table[line];
  if (slot.fileCount >= kBreakFilesPerLine) return 0;
  slot.files[slot.fileCount] = utlStrDup(name);
  slot.fileCount += 1;
  breaks.count += 1;
  return 1;
}

// Position of the mark character of a line in a listing, or NULL.
char *findMark(char *listing, int line) {
  if (line == 1) return std::strncmp(listing, "001:", 4) == 0 ? listing + 4 : nullptr;
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "\n%03d:", line);
  char *at = std::strstr(listing, prefix);
  return at ? at + std::strlen(prefix) : nullptr;
}

const char *kTooMany = "Too many breakpoints at this line.";

}  // namespace

int dbgFindBreak(const char *file, int line) {
  if (!lineHasSlot(line)) return -1;
  const BreakSlot &slot = breaks.table[line];
  for (int i = 0; i < slot.fileCount; ++i)
    if (std::strcmp(slot.files[i], file) == 0) return i;
  return -1;
}

int dbgIsBreakLine(int line) {
  if (breaks.count == 0 || !lineHasSlot(line) || breaks.table[line].fileCount == 0) return 0;
  return dbgFindBreak(engine.currentFile.c_str(), line) != -1;
}

void dbgToggleBreak(int line) {
  if (!lineHasSlot(line)) return;
  int i = dbgFindBreak(engine.currentFile.c_str(), line);
  if (i == -1) {
    if (!addToSlot(line, engine.currentFile.c_str())) TrovaMessage("Error!", kTooMany);
  } else {
    removeFromSlot(line, i);
  }
}

namespace {

// A new listing loses the selection, which shows the paused line: a listing
// that differs only in its marks takes the same selection again.
void storeMarkedListing(const char *listing) {
  const char *selection = TrovaGetAttribute(views.sourceView, "SELECTION");
  char *kept = selection ? utlStrDup(selection) : nullptr;
  TrovaStoreAttribute(views.sourceView, "VALUE", listing);
  if (kept) TrovaStoreAttribute(views.sourceView, "SELECTION", kept);
  free(kept);
}

}  // namespace

void dbgMarkBreakLine(int line) {
  const char *value = TrovaGetAttribute(views.sourceView, "VALUE");
  if (!value) return;
  char *copy = utlStrDup(value);
  char *mark = findMark(copy, line);
  if (mark && *mark) {
    *mark = dbgIsBreakLine(line) ? 'B' : ' ';
    storeMarkedListing(copy);
  }
  free(copy);
}

void dbgFreeBreaks() {
  int freed = 0;
  for (int line = 0; line < kBreakLines && freed < breaks.count; ++line) {
    BreakSlot &slot = breaks.table[line];
    for (int i = 0; i < slot.fileCount; ++i) {
      free(slot.files[i]);
      slot.files[i] = nullptr;
      ++freed;
    }
    slot.fileCount = 0;
  }
  breaks.count = 0;
}

void dbgListBreaks(char **out) {
  int k = 0;
  for (int line = 0; line < kBreakLines && k < breaks.count; ++line) {
    const BreakSlot &slot = breaks.table[line];
    for (int i = 0; i < slot.fileCount && k < breaks.count; ++i) {
      // The title of a string chunk's name can be long: no fixed buffer.
      char *title = utlGetFileTitle(slot.files[i]);
      char number[16];
      std::snprintf(number, sizeof number, "%03d", line);
      std::string text = std::string("Line ") + number + " of " + title;
      out[k++] = utlStrDup(text.c_str());
      free(title);
    }
  }
}

void dbgRemoveBreakAt(int index) {
  if (index < 0) return;
  int k = 0;
  for (int line = 0; line < kBreakLines && k < breaks.count; ++line) {
    const BreakSlot &slot = breaks.table[line];
    if (index >= k + slot.fileCount) {
      k += slot.fileCount;
      continue;
    }
    int i = index - k;
    bool current = std::strcmp(slot.files[i], engine.currentFile.c_str()) == 0;
    removeFromSlot(line, i);
    if (current) dbgMarkBreakLine(line);
    return;
  }
}

int luaDebugBreakpoints(TrovaHandle *) {
  const char *removable = breaks.count > 0 ? "ACTIVE=YES" : "ACTIVE=NO";
  TrovaHandle *add = TrovaItem("Add File...", "luaDebugAddBreakDlg");
  TrovaHandle *remove = TrovaItem("Remove...", "luaDebugRemoveBreakDlg");
  TrovaSetAttributes(remove, removable);
  TrovaHandle *removeAll = TrovaItem("Remove All", "luaDebugRemoveAllBreaks");
  TrovaSetAttributes(removeAll, removable);
  TrovaHandle *menu = TrovaMenu(add, remove, removeAll, nullptr);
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
  int lines = utlStrLines(text);
  free(text);
  // Lines past the table cannot carry a breakpoint.
  if (line < 1 || line > lines || !lineHasSlot(line)) {
    TrovaMessage("Error!", "Invalid line number.");
    return TROVA_DEFAULT;
  }
  if (!addToSlot(line, name)) {
    TrovaMessage("Error!", kTooMany);
    return TROVA_DEFAULT;
  }
  if (std::strcmp(name, engine.currentFile.c_str()) == 0) dbgMarkBreakLine(line);
  return TROVA_DEFAULT;
}

int luaDebugRemoveBreakDlg(TrovaHandle *) {
  int count = breaks.count;
  std::vector<char *> list(count > 0 ? count : 1, nullptr);
  dbgListBreaks(list.data());
  int choice = TrovaListDialog(1, "Remove Break", count, const_cast<const char **>(list.data()),
                               0, 30, 10, nullptr);
  for (int i = 0; i < count; ++i) free(list[i]);
  if (choice != -1) dbgRemoveBreakAt(choice);
  return TROVA_DEFAULT;
}

int luaDebugRemoveAllBreaks(TrovaHandle *) {
  dbgFreeBreaks();
  const char *value = TrovaGetAttribute(views.sourceView, "VALUE");
  if (!value || !*value) return TROVA_DEFAULT;
  char *copy = utlStrDup(value);
  bool changed = false;
  for (char *line = copy; line && *line;) {
    char *p = line;
    while (*p >= '0' && *p <= '9') ++p;
    if (p != line && *p == ':' && p[1] == 'B') {
      p[1] = ' ';
      changed = true;
    }
    char *next = std::strchr(line, '\n');
    line = next ? next + 1 : nullptr;
  }
  if (changed) storeMarkedListing(copy);
  free(copy);
  return TROVA_DEFAULT;
}

int luaDebugBreakAtCaretLine(TrovaHandle *) {
  int line = 1;
  const char *caret = TrovaGetAttribute(views.sourceView, "CARET");
  if (!caret || std::sscanf(caret, "%d", &line) != 1) line = 1;
  dbgToggleBreak(line);
  dbgMarkBreakLine(line);
  return TROVA_DEFAULT;
}
