// Tab completion in the command line: the name in front of the caret is
// completed from the global names or, after `name.' or `name:' (or a chain
// `a.b.'), from the string keys of that table. Everything is read raw, so no
// tag method runs. One candidate completes at once; several are listed in the
// pane, sorted and at most kMaxListed of them, and their longest common prefix
// is filled in.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "con_guards.h"
#include "con_state.h"

using console::state;

namespace {

constexpr size_t kMaxListed = 50;

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool isName(const std::string &s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  return std::all_of(s.begin(), s.end(), isNameChar);
}

// What the text in front of the caret asks for: the names of the chain of
// tables (empty for globals) and the start of the name to complete.
struct Request {
  std::vector<std::string> tables;
  std::string prefix;
  size_t prefixStart = 0;
  bool valid = false;
};

Request readRequest(const std::string &text, size_t caret) {
  Request r;
  size_t start = caret;
  while (start > 0 && isNameChar(text[start - 1])) --start;
  r.prefixStart = start;
  r.prefix = text.substr(start, caret - start);
  if (!r.prefix.empty() && std::isdigit(static_cast<unsigned char>(r.prefix[0]))) return r;
  // `a.b.' or `a.b:' in front of the prefix; a colon only right before it.
  size_t at = start;
  bool first = true;
  while (at > 0 && (text[at - 1] == '.' || (first && text[at - 1] == ':'))) {
    if (at > 1 && text[at - 2] == '.') return r;   // `..' is concatenation, not a field
    size_t end = at - 1, begin = end;
    while (begin > 0 && isNameChar(text[begin - 1])) --begin;
    const std::string name = text.substr(begin, end - begin);
    if (!isName(name)) return r;
    r.tables.insert(r.tables.begin(), name);
    at = begin;
    first = false;
  }
  r.valid = true;
  return r;
}

std::vector<std::string> globalNames(const std::string &prefix) {
  std::vector<std::string> out;
  std::string name;
  for (bool more = true; more;) {
    console::LuaBlock block;
    const char *next = lua_nextvar(name.empty() ? nullptr : name.c_str());
    more = next != nullptr;
    if (!more) break;
    name = next;
    if (name.compare(0, prefix.size(), prefix) == 0) out.push_back(name);
  }
  return out;
}

// The string keys of the table the chain names that are names themselves
// (what may follow a dot); none when the chain does not lead to a table.
std::vector<std::string> fieldNames(const std::vector<std::string> &tables, const std::string &prefix) {
  std::vector<std::string> out;
  console::LuaBlock block;
  lua_Object value = lua_rawgetglobal(tables[0].c_str());
  for (size_t i = 1; i < tables.size(); ++i) {
    if (!lua_istable(value)) return out;
    lua_pushobject(value);
    lua_pushstring(tables[i].c_str());
    value = lua_rawgettable();
  }
  if (!lua_istable(value)) return out;
  for (int slot = 0;;) {
    console::LuaBlock step;
    slot = lua_next(value, slot);
    if (slot == 0) break;
    lua_Object key = lua_getresult(1);
    if (!lua_rawisstring(key)) continue;
    const std::string name = lua_getstring(key);
    if (isName(name) && name.compare(0, prefix.size(), prefix) == 0) out.push_back(name);
  }
  return out;
}

std::string commonPrefix(const std::vector<std::string> &names) {
  std::string common = names.front();
  for (const std::string &n : names) {
    size_t k = 0;
    while (k < common.size() && k < n.size() && common[k] == n[k]) ++k;
    common.resize(k);
  }
  return common;
}

void listInPane(const std::vector<std::string> &names) {
  std::string line;
  for (size_t i = 0; i < names.size() && i < kMaxListed; ++i) {
    if (i) line += "  ";
    line += names[i];
  }
  if (names.size() > kMaxListed) line += "  ...";
  luaConsoleEnterMessage(line.c_str());
}

// The caret's offset in the line ("1,<column>"), clamped to the text.
size_t caretOffset(const std::string &text) {
  const char *caret = TrovaGetAttribute(state.commandLine, "CARET");
  const char *comma = caret ? strchr(caret, ',') : nullptr;
  if (!comma) return text.size();
  const long column = strtol(comma + 1, nullptr, 10);
  if (column < 1) return 0;
  return std::min(text.size(), static_cast<size_t>(column - 1));
}

}  // namespace

int conCompleteName() {
  const char *value = TrovaGetAttribute(state.commandLine, "VALUE");
  const std::string text = value ? value : "";
  const size_t caret = caretOffset(text);
  const Request request = readRequest(text, caret);
  if (!request.valid) return TROVA_IGNORE;

  std::vector<std::string> names = request.tables.empty() ? globalNames(request.prefix)
                                                          : fieldNames(request.tables, request.prefix);
  if (names.empty()) return TROVA_IGNORE;
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());

  std::string completion = names.size() == 1 ? names.front() : commonPrefix(names);
  if (names.size() > 1) listInPane(names);
  if (completion.size() <= request.prefix.size()) return TROVA_IGNORE;
  const std::string completed = text.substr(0, request.prefixStart) + completion + text.substr(caret);
  TrovaStoreAttribute(state.commandLine, "VALUE", completed.c_str());
  const std::string newCaret = "1," + std::to_string(request.prefixStart + completion.size() + 1);
  TrovaStoreAttribute(state.commandLine, "CARET", newCaret.c_str());
  return TROVA_IGNORE;
}
