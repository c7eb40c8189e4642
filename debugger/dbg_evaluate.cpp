// Evaluation of an expression in the context of a stack level, as conditions
// and watches need it: the level's locals become the parameters of a small
// function whose body returns the expression, so the expression reads them by
// name. It runs silently, without the hooks, and never changes the
// debugger's state.
#include <vector>

#include "dbg_guards.h"
#include "dbg_state.h"

using namespace dbg;

namespace {

std::string caughtError;

// The error method while an expression runs: it keeps the message.
void keepError() {
  lua_Object message = lua_getparam(1);
  caughtError = lua_isstring(message) ? lua_getstring(message) : "error";
}

// The hooks are not called for the expression's own lines and calls.
class HooksOff {
 public:
  HooksOff() : line_(lua_setlinehook(nullptr)), call_(lua_setcallhook(nullptr)) {}
  ~HooksOff() {
    lua_setlinehook(line_);
    lua_setcallhook(call_);
    engine.levelChanged = true;
  }
  HooksOff(const HooksOff &) = delete;
  HooksOff &operator=(const HooksOff &) = delete;

 private:
  lua_LineHookFunction line_;
  lua_CHFunction call_;
};

// Errors raised meanwhile are the expression's, never a reason to break.
class Quiet {
 public:
  Quiet() { ++engine.quietEvaluations; }
  ~Quiet() { --engine.quietEvaluations; }
  Quiet(const Quiet &) = delete;
  Quiet &operator=(const Quiet &) = delete;
};

bool isName(const std::string &s) {
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
  for (char c : s)
    if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

}  // namespace

bool dbgEvaluate(int level, const std::string &expression, lua_Object *value, std::string *error, int *ref,
                 std::string *key) {
  std::vector<std::string> names;
  std::vector<lua_Object> values;
  lua_Function func = level >= 0 ? lua_stackedfunction(level) : LUA_NOOBJECT;
  if (func != LUA_NOOBJECT) {
    for (int i = 1;; ++i) {
      char *name = nullptr;
      lua_Object v = lua_getlocal(func, i, &name);
      if (v == LUA_NOOBJECT) break;
      names.push_back(name ? name : "");
      values.push_back(v);
    }
  }
  // A later local hides an earlier one of the same name: the earlier one
  // takes a name nobody writes.
  std::string params;
  for (size_t i = 0; i < names.size(); ++i) {
    bool hidden = !isName(names[i]);
    for (size_t j = i + 1; j < names.size() && !hidden; ++j) hidden = names[j] == names[i];
    if (hidden) names[i] = "_dbg_hidden_" + std::to_string(i);
    params += (i ? ", " : "") + names[i];
  }

  Quiet quiet;
  HooksOff hooksOff;
  ErrorMethodSwap swap(keepError);
  caughtError.clear();
  lua_Object function = LUA_NOOBJECT;
  const std::string wanted = params + "\n" + expression;
  if (ref && key && *ref != -1 && *key == wanted) function = lua_getref(*ref);
  if (function == LUA_NOOBJECT) {
    // Line ends around the expression: a trailing comment cannot swallow the end.
    const std::string chunk = "return function(" + params + ")\nreturn (\n" + expression + "\n)\nend";
    if (lua_dostring(chunk.c_str()) != 0 || !lua_isfunction(function = lua_getresult(1))) {
      *error = caughtError.empty() ? "syntax error" : caughtError;
      return false;
    }
    if (ref && key) {
      if (*ref != -1) lua_unref(*ref);
      lua_pushobject(function);
      *ref = lua_ref(1);
      *key = wanted;
    }
  }
  for (lua_Object v : values) lua_pushobject(v);
  if (lua_callfunction(function) != 0) {
    *error = caughtError.empty() ? "error" : caughtError;
    return false;
  }
  *value = lua_getresult(1);
  if (*value == LUA_NOOBJECT) {
    *error = "no value";
    return false;
  }
  return true;
}
