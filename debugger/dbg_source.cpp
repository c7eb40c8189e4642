// Source view: the numbered listing of the running function's source, its file
// label and the current line.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dbg_state.h"

using namespace dbg;

namespace {

int digitsOf(int n) {
  int digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

}  // namespace

void dbgSetSourceText(const char *name, const char *text, int isFile) {
  TrovaSetAttribute(views.breakButton, "ACTIVE", "YES");
  // name may be the text the listing shows now: copied before it changes.
  views.shownSource = name;
  views.shownIsFile = isFile != 0;
  dbgReplaceCurrentFile(name, isFile);

  char *firstLine = utlStrDupUntil(views.shownSource.c_str(), '\n');
  TrovaSetfAttribute(views.fileLabel, "TITLE", "[ %s ]", firstLine);
  free(firstLine);

  if (!text) return;
  if (!*text) {
    TrovaSetAttribute(views.sourceView, "VALUE", "");
    dbgColorLines();
    return;
  }

  // Every line gets a prefix of max(3, digits) + 4 characters and one LF; the
  // text's own CRs and LFs are not copied, so this bounds the listing.
  const int lines = utlStrLines(text);
  const int prefixMax = (digitsOf(lines) > 3 ? digitsOf(lines) : 3) + 4;
  const size_t size = std::strlen(text) + static_cast<size_t>(lines) * (prefixMax + 1) + 1;
  char *listing = static_cast<char *>(malloc(size));
  char *out = listing;
  const char *p = text;
  for (int number = 1;; ++number) {
    int len = 0;
    const char *next = utlGetLine(p, &len);
    out += std::snprintf(out, size - (out - listing), "%03d:%c| ", number, dbgMarkChar(number));
    for (const char *c = p; c < next && *c && *c != '\n'; ++c)
      if (*c != '\r') *out++ = *c;
    *out++ = '\n';
    if (!*next) break;
    p = next;
  }
  *out = '\0';
  TrovaStoreAttribute(views.sourceView, "VALUE", listing);
  free(listing);
  dbgColorLines();
}

// A new listing loses the selection, which shows the paused line: a listing
// that differs only in its marks takes the same selection again.
void dbgStoreMarkedListing(const char *listing) {
  const char *selection = TrovaGetAttribute(views.sourceView, "SELECTION");
  std::string kept = selection ? selection : "";
  TrovaStoreAttribute(views.sourceView, "VALUE", listing);
  if (!kept.empty()) TrovaStoreAttribute(views.sourceView, "SELECTION", kept.c_str());
}

void dbgLoadSource(const char *source, int linedefined) {
  if (linedefined == -1) {
    dbgSetSourceText("<cfunction>", nullptr, 0);
    return;
  }
  if (source[0] == '@') {
    const char *name = source + 1;
    if (views.shownSource == name) return;
    char *text = utlLoadTextFile(name);
    if (!text) {
      TrovaMessage("Error!", "Can not load file.");
      return;
    }
    dbgSetSourceText(name, text, 1);
    free(text);
    return;
  }
  dbgSetSourceText(source, source, 0);
}

void dbgShowCurrentLine(int line) { dbgShowLevelLine(0, line); }

void dbgShowLevelLine(int level, int line) {
  if (line <= 0) return;
  lua_Function func = lua_stackedfunction(level);
  if (func == LUA_NOOBJECT) return;
  char *source = nullptr;
  int linedefined = 0;
  lua_funcinfo(func, &source, &linedefined);
  dbgLoadSource(source ? source : "", linedefined);
  TrovaSetfAttribute(views.sourceView, "CARET", "%d,7", line);
  TrovaSetfAttribute(views.sourceView, "SELECTION", "%d,1:%d,7", line, line);
  TrovaSetFocus(views.sourceView);
  dbgLoopStepInHook();
}

int luaDebugCurLine(TrovaHandle *) {
  lua_Function func = lua_stackedfunction(0);
  if (func == LUA_NOOBJECT) return TROVA_DEFAULT;
  int line = lua_currentline(func);
  if (line > 0) dbgShowCurrentLine(line);
  return TROVA_DEFAULT;
}
