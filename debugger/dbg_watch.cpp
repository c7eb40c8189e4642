// The watch list: expressions evaluated at every pause in the context of the
// stack level selected, shown as "expression = value" with the console's
// value text (a table one level deep), or the error of an expression that
// fails. Evaluating them never changes the program's state by itself.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "dbg_guards.h"
#include "dbg_state.h"

using namespace dbg;

namespace {

// Keeps the rows of the watch list in step with views.watches. dbgUpdateWatches rewrites the rows
// through itemText, which evaluates an expression at the selected stack level while paused and
// otherwise shows it alone; valueText and numberText turn the result into text. The add, edit and
// remove actions change the vector first and then call dbgUpdateWatches. Rows count from 1 and the
// vector from 0, so indexes are converted wherever the two meet.
std::string numberText(double d) {
  char text[64];
  // The range test comes before the cast, since converting a double outside int is undefined. 3.0
  // gives 3, 1e10 gives 10000000000 by the second branch, and 0.5, 1e18 and infinities fall to the
  // last.
  if (std::floor(d) == d && d >= -2147483648.0 && d <= 2147483647.0)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(d));
  else if (std::floor(d) == d && std::fabs(d) < 1e18)
    std::snprintf(text, sizeof text, "%.0f", d);
  else
    std::snprintf(text, sizeof text, "%.16g", d);
  return text;
}

std::string functionText(lua_Object value) {
  return lua_iscfunction(value) ? "<cfunction>" : "<function>";
}

// A value as the console's printer writes it on one line; a table inside a
// table is not opened.
std::string valueText(lua_Object value, bool open) {
  // Strings are tested first because lua_isnumber also accepts a string that converts to a number;
  // the string "12" keeps its quotes this way.
  if (lua_rawisstring(value)) return std::string("\"") + lua_getstring(value) + "\"";
  if (lua_isnumber(value)) return numberText(lua_getnumber(value));
  if (lua_isnil(value)) return "nil";
  if (lua_isfunction(value)) return functionText(value);
  if (lua_isuserdata(value)) return "<userdata> (tag = " + std::to_string(lua_tag(value)) + ")";
  if (!lua_istable(value)) return "<unknown>";
  if (!open) return "{...}";
  std::string text = "{";
  bool first = true;
  // Keys and items are printed closed, so a table that contains itself ends too: t with t[1] = t
  // gives {[1] = {...}}.
  for (int i = lua_next(value, 0); i != 0; i = lua_next(value, i)) {
    LuaBlock block;
    lua_Object key = lua_getresult(1);
    lua_Object item = lua_getresult(2);
    text += first ? "" : ", ";
    first = false;
    text += "[" + valueText(key, false) + "] = " + valueText(item, false);
  }
  return text + "}";
}

std::string itemText(const std::string &expression, bool paused) {
  if (!paused) return expression;
  LuaBlock block;
  lua_Object value = LUA_NOOBJECT;
  std::string error;
  if (!dbgEvaluate(dbgSelectedLevel(), expression, &value, &error)) return expression + " = " + error;
  return expression + " = " + valueText(value, true);
}

void setItem(int item, const char *text) {
  char name[16];
  std::snprintf(name, sizeof name, "%d", item);
  if (text)
    TrovaStoreAttribute(views.watchList, name, text);
  else
    TrovaSetAttribute(views.watchList, name, nullptr);
}

// Turns the row number into a vector index, or -1 when it names no watch: with 3 watches, 3 gives
// 2, while 0 and 4 give -1.
int selectedWatch() {
  const int value = TrovaGetInt(views.watchList, "VALUE");
  return value >= 1 && value <= static_cast<int>(views.watches.size()) ? value - 1 : -1;
}

void showButtons() {
  const char *any = views.watches.empty() ? "NO" : "YES";
  TrovaSetAttribute(views.editWatchButton, "ACTIVE", any);
  TrovaSetAttribute(views.removeWatchButton, "ACTIVE", any);
}

// Asks for an expression; false when cancelled or empty.
bool askExpression(const char *title, std::string *expression) {
  char entry[512];
  // Text past 511 characters is cut here to leave room for the terminator.
  std::snprintf(entry, sizeof entry, "%s", expression->c_str());
  // The title becomes part of the format string, so it must hold no percent sign.
  const std::string format = std::string(title) + "\nexpression = %200.30%s\n";
  if (TrovaScanf(format.c_str(), entry) != 1) return false;
  std::string text = entry;
  if (text.find_first_not_of(" \t") == std::string::npos) return false;
  *expression = text;
  return true;
}

}  // namespace

void dbgUpdateWatches() {
  const bool paused = engine.state == State::Paused && lua_stackedfunction(0) != LUA_NOOBJECT;
  for (size_t i = 0; i < views.watches.size(); ++i)
    setItem(static_cast<int>(i) + 1, itemText(views.watches[i], paused).c_str());
  // Clears the row left over after a removal: when 3 watches become 2, row 3 still holds its old
  // text.
  setItem(static_cast<int>(views.watches.size()) + 1, nullptr);
  showButtons();
}

int luaDebugAddWatch(TrovaHandle *) {
  std::string expression;
  if (!askExpression("Add Watch", &expression)) return TROVA_DEFAULT;
  views.watches.push_back(expression);
  dbgUpdateWatches();
  // Selected after the update, once the new row has been written.
  TrovaSetfAttribute(views.watchList, "VALUE", "%d", static_cast<int>(views.watches.size()));
  return TROVA_DEFAULT;
}

int luaDebugEditWatch(TrovaHandle *) {
  const int i = selectedWatch();
  if (i < 0) return TROVA_DEFAULT;
  std::string expression = views.watches[i];
  if (!askExpression("Edit Watch", &expression)) return TROVA_DEFAULT;
  views.watches[i] = expression;
  dbgUpdateWatches();
  TrovaSetfAttribute(views.watchList, "VALUE", "%d", i + 1);
  return TROVA_DEFAULT;
}

int luaDebugRemoveWatch(TrovaHandle *) {
  const int i = selectedWatch();
  if (i < 0) return TROVA_DEFAULT;
  views.watches.erase(views.watches.begin() + i);
  dbgUpdateWatches();
  return TROVA_DEFAULT;
}
