// Call stack view: the list of active functions, innermost first, and the
// reports of one level or of the whole stack written to the console.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dbg_guards.h"
#include "dbg_state.h"

using namespace dbg;

namespace {

// The list's text for one level.
std::string shortName(lua_Function func) {
  char *name = nullptr;
  const char *kind = lua_getobjname(func, &name);
  // The interpreter's name counts only when it also gives a kind; without one, a definition line
  // of 0 marks a main chunk, and everything else, C functions (-1) included, is listed as
  // <noname>.
  if (kind && *kind && name) return name;
  char *source = nullptr;
  int linedefined = -1;
  lua_funcinfo(func, &source, &linedefined);
  return linedefined == 0 ? "<main>" : "<noname>";
}

// Holds 63 characters at most and cuts the rest, so it serves only short formats with one int;
// names and titles of unknown length are appended to the string directly.
void appendf(std::string &out, const char *format, int value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  out += buffer;
}

ShownLevel levelOf(lua_Function func) {
  char *source = nullptr;
  int linedefined = -1;
  lua_funcinfo(func, &source, &linedefined);
  return {source, linedefined};
}

// Whether the stack still holds the functions that the list names.
bool stackAsShown(int depth) {
  const std::vector<ShownLevel> &shown = views.shownLevels;
  // Depth is the index of the outermost level, not a count: three functions give depth 2 and three
  // entries.
  if (depth != views.shownDepth || static_cast<int>(shown.size()) != depth + 1) return false;
  for (int level = 0; level <= depth; ++level) {
    ShownLevel now = levelOf(lua_stackedfunction(level));
    // Sources are compared by address, not by text, so the check stays cheap for long string
    // chunks.
    if (now.source != shown[level].source || now.linedefined != shown[level].linedefined)
      return false;
  }
  return true;
}

void setItem(TrovaHandle *list, int item, const char *text) {
  char name[16];
  std::snprintf(name, sizeof name, "%d", item);
  if (text)
    TrovaStoreAttribute(list, name, text);
  else
    TrovaSetAttribute(list, name, nullptr);
}

}  // namespace

int dbgSelectedLevel() {
  int value = TrovaGetInt(views.stackList, "VALUE");
  // List items count from 1 and levels from 0: item 3 is level 2, and a value of 0 or 1 gives
  // level 0.
  return value - 1 > 0 ? value - 1 : 0;
}

void dbgUpdateStack() {
  int depth = dbgStackDepth();
  // Same depth is not enough: another function at the same depth (a call
  // that followed the one listed) must not keep the old name in the list.
  if (stackAsShown(depth)) {
    // The list and its selection stay as they are; only the locals are read again, as their values
    // may have changed.
    LuaBlock block;
    dbgUpdateLocals(lua_stackedfunction(dbgSelectedLevel()));
    return;
  }
  int n = 0;
  // Refilled in step with the list, so that entry i describes item i + 1.
  views.shownLevels.clear();
  for (;; ++n) {
    LuaBlock block;
    lua_Function func = lua_stackedfunction(n);
    if (func == LUA_NOOBJECT) break;
    views.shownLevels.push_back(levelOf(func));
    setItem(views.stackList, n + 1, shortName(func).c_str());
  }
  // A null item just past the last one cuts off what a deeper stack left there.
  setItem(views.stackList, n + 1, nullptr);
  if (n >= 1) {
    TrovaSetAttribute(views.printLevelButton, "ACTIVE", "YES");
    TrovaSetAttribute(views.printStackButton, "ACTIVE", "YES");
    TrovaSetAttribute(views.stackList, "VALUE", "1");
    LuaBlock block;
    dbgUpdateLocals(lua_stackedfunction(0));
  } else {
    TrovaSetAttribute(views.printLevelButton, "ACTIVE", "NO");
    TrovaSetAttribute(views.printStackButton, "ACTIVE", "NO");
    dbgClearLocals();
  }
  // An empty stack gives -1, the same value dbgResetViews sets.
  views.shownDepth = n - 1;
}

void dbgResetViews() {
  views.shownLevels.clear();
  dbgClearLocals();
  views.shownDepth = -1;
  TrovaSetAttribute(views.printLevelButton, "ACTIVE", "NO");
  TrovaSetAttribute(views.printStackButton, "ACTIVE", "NO");
  TrovaSetAttribute(views.stackList, "1", nullptr);
}

void dbgSelectLevel(int level) {
  TrovaSetfAttribute(views.stackList, "VALUE", "%d", level + 1);
  LuaBlock block;
  dbgUpdateLocals(lua_stackedfunction(level));
}

int dbgPrintLevel(lua_Object func, std::string &out) {
  const size_t start = out.size();
  char *source = nullptr;
  int linedefined = -1;
  lua_funcinfo(func, &source, &linedefined);
  char *name = nullptr;
  const char *kind = lua_getobjname(func, &name);
  // Only the first letter of the kind is tested; a kind other than these two falls through to the
  // definition line, so its name is not printed.
  const char k = kind ? kind[0] : '\0';
  const bool isC = linedefined == -1;

  if (k == 'g') {
    out += name ? name : "";
    if (isC) out += " (C)";
  } else if (k == 't') {
    out += '"';
    out += name ? name : "";
    out += isC ? "\" tag method (C)" : "\" tag method";
  } else if (linedefined == 0) {
    out += "<main>";
  } else {
    out += isC ? "<no name> (C)" : "<no name>";
  }

  int current = lua_currentline(func);
  if (current > 0)
    appendf(out, ", at line %d\n", current);
  else
    out += "\n";

  // A source starting with '@' names a file; otherwise it is the chunk's own text, quoted by its
  // first line only for a main chunk, whose definition line is 0.
  if (!isC) {
    const char *src = source ? source : "";
    if (src[0] == '@') {
      char *title = utlGetFileTitle(src + 1);
      out += "    [defined in the file \"";
      out += title;
      out += '"';
      if (linedefined > 0) appendf(out, " at line %d", linedefined);
      out += "]\n";
      free(title);
    } else if (linedefined > 0) {
      appendf(out, "    [defined in a string at line %d]\n", linedefined);
    } else {
      char *first = utlStrDupUntil(src, '\n');
      if (*first) {
        out += "    [defined in the string \"";
        out += first;
        out += "\"...]\n";
      } else {
        out += "    [defined in a string]\n";
      }
      free(first);
    }
  }
  return static_cast<int>(out.size() - start);
}

void dbgPrintStack(int firstLevel) {
  std::string report = "Stack:\n";
  bool any = false;
  for (int level = firstLevel;; ++level) {
    LuaBlock block;
    lua_Function func = lua_stackedfunction(level);
    if (func == LUA_NOOBJECT) break;
    // The number is padded to three places, so level 2 starts with "  2| " and the bars line up.
    appendf(report, "% 3d| ", level);
    dbgPrintLevel(func, report);
    any = true;
  }
  if (!any) report += "  (empty)";
  luaConsoleEnterMessage(report.c_str());
}

int luaDebugSelectFunc(TrovaHandle *, char *, int item, int state) {
  if (state == 1) {
    {
      // The block closes before the watches are evaluated, so the function object is not held
      // during that.
      LuaBlock block;
      dbgUpdateLocals(lua_stackedfunction(item - 1));
    }
    dbgUpdateWatches();
  }
  return TROVA_DEFAULT;
}

int luaDebugPrintLevel(TrovaHandle *) {
  int level = dbgSelectedLevel();
  std::string report;
  appendf(report, "Stack Level %d:\n", level);
  {
    LuaBlock block;
    lua_Function func = lua_stackedfunction(level);
    // A level that no longer exists leaves just the heading in the report.
    if (func != LUA_NOOBJECT) dbgPrintLevel(func, report);
  }
  luaConsoleEnterMessage(report.c_str());
  return TROVA_DEFAULT;
}

int luaDebugPrintStack(TrovaHandle *) {
  dbgPrintStack(0);
  return TROVA_DEFAULT;
}
