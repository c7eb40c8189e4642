// Call stack view: the list of active functions, innermost first, and the
// reports of one level or of the whole stack written to the console.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dbg_state.h"

namespace {

// The list's text for one level.
std::string shortName(lua_Function func) {
  char *name = nullptr;
  const char *kind = lua_getobjname(func, &name);
  if (kind && *kind && name) return name;
  char *source = nullptr;
  int linedefined = -1;
  lua_funcinfo(func, &source, &linedefined);
  return linedefined == 0 ? "<main>" : "<noname>";
}

void appendf(std::string &out, const char *format, int value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  out += buffer;
}

// The functions listed at the last refill, innermost first, told apart by
// their source and line of definition.
struct ShownLevel {
  const char *source;
  int linedefined;
};
std::vector<ShownLevel> shownLevels;

ShownLevel levelOf(lua_Function func) {
  char *source = nullptr;
  int linedefined = -1;
  lua_funcinfo(func, &source, &linedefined);
  return {source, linedefined};
}

// Whether the stack still holds the functions that the list names.
bool stackAsShown(int depth) {
  if (depth != dbgShownDepth || static_cast<int>(shownLevels.size()) != depth + 1) return false;
  for (int level = 0; level <= depth; ++level) {
    ShownLevel now = levelOf(lua_stackedfunction(level));
    if (now.source != shownLevels[level].source || now.linedefined != shownLevels[level].linedefined)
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
  int value = TrovaGetInt(dbgStackList, "VALUE");
  return value - 1 > 0 ? value - 1 : 0;
}

void dbgUpdateStack() {
  int depth = dbgStackDepth();
  // Same depth is not enough: another function at the same depth (a call
  // that followed the one listed) must not keep the old name in the list.
  if (stackAsShown(depth)) {
    lua_beginblock();
    dbgUpdateLocals(lua_stackedfunction(dbgSelectedLevel()));
    lua_endblock();
    return;
  }
  int n = 0;
  shownLevels.clear();
  for (;; ++n) {
    lua_beginblock();
    lua_Function func = lua_stackedfunction(n);
    if (func == LUA_NOOBJECT) {
      lua_endblock();
      break;
    }
    shownLevels.push_back(levelOf(func));
    setItem(dbgStackList, n + 1, shortName(func).c_str());
    lua_endblock();
  }
  setItem(dbgStackList, n + 1, nullptr);
  if (n >= 1) {
    TrovaSetAttribute(dbgPrintLevelButton, "ACTIVE", "YES");
    TrovaSetAttribute(dbgPrintStackButton, "ACTIVE", "YES");
    TrovaSetAttribute(dbgStackList, "VALUE", "1");
    lua_beginblock();
    dbgUpdateLocals(lua_stackedfunction(0));
    lua_endblock();
  } else {
    TrovaSetAttribute(dbgPrintLevelButton, "ACTIVE", "NO");
    TrovaSetAttribute(dbgPrintStackButton, "ACTIVE", "NO");
    dbgClearLocals();
  }
  dbgShownDepth = n - 1;
}

void dbgResetViews() {
  shownLevels.clear();
  dbgClearLocals();
  dbgShownDepth = -1;
  TrovaSetAttribute(dbgPrintLevelButton, "ACTIVE", "NO");
  TrovaSetAttribute(dbgPrintStackButton, "ACTIVE", "NO");
  TrovaSetAttribute(dbgStackList, "1", nullptr);
}

int dbgPrintLevel(lua_Object func, std::string &out) {
  const size_t start = out.size();
  char *source = nullptr;
  int linedefined = -1;
  lua_funcinfo(func, &source, &linedefined);
  char *name = nullptr;
  const char *kind = lua_getobjname(func, &name);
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
    lua_beginblock();
    lua_Function func = lua_stackedfunction(level);
    if (func == LUA_NOOBJECT) {
      lua_endblock();
      break;
    }
    appendf(report, "% 3d| ", level);
    dbgPrintLevel(func, report);
    any = true;
    lua_endblock();
  }
  if (!any) report += "  (empty)";
  luaConsoleEnterMessage(report.c_str());
}

int luaDebugSelectFunc(TrovaHandle *, char *, int item, int state) {
  if (state == 1) {
    lua_beginblock();
    dbgUpdateLocals(lua_stackedfunction(item - 1));
    lua_endblock();
  }
  return TROVA_DEFAULT;
}

int luaDebugPrintLevel(TrovaHandle *) {
  int level = dbgSelectedLevel();
  std::string report;
  appendf(report, "Stack Level %d:\n", level);
  lua_beginblock();
  lua_Function func = lua_stackedfunction(level);
  if (func != LUA_NOOBJECT) dbgPrintLevel(func, report);
  lua_endblock();
  luaConsoleEnterMessage(report.c_str());
  return TROVA_DEFAULT;
}

int luaDebugPrintStack(TrovaHandle *) {
  dbgPrintStack(0);
  return TROVA_DEFAULT;
}
