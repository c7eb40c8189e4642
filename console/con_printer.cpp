// The value printer: one "name = value" line per value, tables expanded entry
// by entry through the Lua walker lcPrintTable, functions described by where
// they were defined; and the Lua functions lcPrintVar and lcPrintFuncVar.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "con_guards.h"
#include "con_state.h"
#include "luadebug.h"

using console::state;

const char *const conPrintTableSource =
    "function lcPrintTable(t)\n"
    "  local n,v = next(t, nil)\n"
    "  while n ~= nil do\n"
    "    lcPrintVar(n, v, 1)\n"
    "    n,v = next(t, n)\n"
    "  end\n"
    "end\n";

namespace {

// The source of a global list: it gathers the names of the globals whose type
// passes the test, sorts them, and writes each one with the writer.
std::string globalListSource(const char *name, const char *typeTest, const char *writer) {
  std::string source = "function ";
  source += name;
  source +=
      "()\n"
      "  local names = {}\n"
      "  local n,v = nextvar(nil)\n"
      "  while n ~= nil do\n"
      "    if type(v) ";
  source += typeTest;
  source +=
      " then\n"
      "      tinsert(names, n)\n"
      "    end\n"
      "    n,v = nextvar(n)\n"
      "  end\n"
      "  sort(names)\n"
      "  lcHoldCaret(1)\n"
      "  print()\n"
      "  local i = 1\n"
      "  while i <= getn(names) do\n"
      "    ";
  source += writer;
  source +=
      "(names[i], rawgetglobal(names[i]))\n"
      "    i = i + 1\n"
      "  end\n"
      "  lcHoldCaret(0)\n"
      "end\n";
  return source;
}

}  // namespace

std::string conListFuncSource() {
  return globalListSource("lcListFunc", "== \"function\"", "lcPrintFuncVar");
}

std::string conListVarSource() { return globalListSource("lcListVar", "~= \"function\"", "lcPrintVar"); }

namespace {

const char *indentation(int level) {
  static const char blanks[] = "            ";   // 12 blanks, two per level
  if (level < 1 || level > 6) return "";
  return blanks + sizeof blanks - 1 - 2 * level;
}

// Whole numbers print as integers; every other number as the interpreter
// writes it ("%.16g", what tostring and print give), so that no digit that
// tells two values apart is hidden.
void printNumber(const char *indent, const char *name, double x) {
  if (std::floor(x) == x) {
    if (x >= INT_MIN && x <= INT_MAX)
      luaConsoleEnterMessagef("%s%s = %d", indent, name, static_cast<int>(x));
    else
      luaConsoleEnterMessagef("%s%s = %.0f", indent, name, x);   // whole, but past 32 bits
  } else {
    luaConsoleEnterMessagef("%s%s = %.16g", indent, name, x);
  }
}

void printTable(const char *name, lua_Object table) {
  if (state.printLevel == 6) {
    luaConsoleEnterMessagef("%s{table too deep}", indentation(state.printLevel));
    return;
  }
  luaConsoleEnterMessagef("%s%s = ", indentation(state.printLevel), name);
  luaConsoleEnterMessagef("%s{", indentation(state.printLevel));
  ++state.printLevel;
  {
    console::CaretHold hold;
    lua_Object walker = lua_getref(state.printTableRef);
    lua_pushobject(table);
    lua_callfunction(walker);   // an error ends the walk; the brace still closes
  }
  --state.printLevel;
  luaConsoleEnterMessagef("%s}", indentation(state.printLevel));
}

void printFunction(const char *indent, const char *name, lua_Object function) {
  char *source = nullptr;
  int linedefined = 0;
  lua_funcinfo(function, &source, &linedefined);
  char *event = nullptr;
  const char *kind = lua_getobjname(function, &event);
  const bool tagMethod = kind && kind[0] == 't' && event;

  if (lua_iscfunction(function)) {
    if (tagMethod)
      luaConsoleEnterMessagef("%s%s = <cfunction> (\"%s\" tag method)", indent, name, event);
    else
      luaConsoleEnterMessagef("%s%s = <cfunction>", indent, name);
    return;
  }

  if (source && source[0] == '@') {
    char *file = utlGetFileTitle(source + 1);
    if (tagMethod)
      luaConsoleEnterMessagef(
          "%s%s = <function> (\"%s\" tag method) [defined in the file \"%s\" at line %d]", indent,
          name, event, file, linedefined);
    else
      luaConsoleEnterMessagef("%s%s = <function> [defined in the file \"%s\" at line %d]", indent,
                              name, file, linedefined);
    free(file);
  } else if (tagMethod) {
    luaConsoleEnterMessagef("%s%s = <function> (\"%s\" tag method) [defined in a string at line %d]",
                            indent, name, event, linedefined);
  } else {
    luaConsoleEnterMessagef("%s%s = <function> [defined in a string at line %d]", indent, name,
                            linedefined);
  }
}

// The text shown for a table key or name: its string form, or for keys that
// have none the kind of value in angle brackets, as print shows them.
std::string keyText(lua_Object key) {
  if (key == LUA_NOOBJECT) return std::string();
  if (const char *s = lua_getstring(key)) return s;
  if (lua_isnil(key)) return "nil";
  if (lua_istable(key)) return "<table>";
  if (lua_iscfunction(key)) return "<cfunction>";
  if (lua_isfunction(key)) return "<function>";
  if (lua_isuserdata(key)) return "<userdata>";
  return "<unknown>";
}

// A key as an index: ["name"] for strings, [key] for the rest.
std::string bracketed(const std::string &key, bool quoted) {
  std::string out;
  out.reserve(key.size() + 4);
  out.push_back('[');
  if (quoted) out.push_back('"');
  out.append(key);
  if (quoted) out.push_back('"');
  out.push_back(']');
  return out;
}

}  // namespace

int lua_rawisstring(lua_Object object) {
  if (state.stringTag == -1) {
    console::LuaBlock block;
    lua_pushstring("");
    state.stringTag = lua_tag(lua_pop());
  }
  return lua_tag(object) == state.stringTag ? 1 : 0;
}

void luaConsolePrintObject(const char *name, lua_Object object) {
  const char *indent = indentation(state.printLevel);
  if (lua_rawisstring(object))
    luaConsoleEnterMessagef("%s%s = \"%s\"", indent, name, lua_getstring(object));
  else if (lua_isnumber(object))
    printNumber(indent, name, lua_getnumber(object));
  else if (lua_istable(object))
    printTable(name, object);
  else if (lua_isuserdata(object))
    luaConsoleEnterMessagef("%s%s = <userdata> (tag = %d)", indent, name, lua_tag(object));
  else if (lua_isnil(object))
    luaConsoleEnterMessagef("%s%s = nil", indent, name);
  else if (lua_isfunction(object))
    printFunction(indent, name, object);
  else
    luaConsoleEnterMessagef("%s%s = <unknown>", indent, name);
}

void conLcPrintVar() {
  console::LuaBlock block;
  lua_Object key = lua_lua2C(1);
  lua_Object value = lua_lua2C(2);
  std::string shown;
  if (lua_lua2C(3) == LUA_NOOBJECT) {
    shown = keyText(key);
  } else if (lua_rawisstring(key)) {
    shown = bracketed(keyText(key), true);
  } else {
    shown = bracketed(keyText(key), false);
  }
  luaConsolePrintObject(shown.c_str(), value);
}

void conLcPrintFuncVar() {
  lua_Object name = lua_lua2C(1);
  lua_Object function = lua_lua2C(2);
  if (name == LUA_NOOBJECT || function == LUA_NOOBJECT || !lua_isstring(name) ||
      !lua_isfunction(function))
    lua_error("lcPrintFuncVar: invalid parameters.");
  if (lua_iscfunction(function))
    luaConsoleEnterMessagef("%s  (C)", lua_getstring(name));
  else
    luaConsoleEnterMessage(lua_getstring(name));
}
