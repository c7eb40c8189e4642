// A fresh Lua state per test with every library open, the error reports
// collected instead of printed, and helpers that run Lua code and describe
// its results.
#ifndef LUA32_LIB_FIXTURE_H
#define LUA32_LIB_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "lua.h"
#include "../support/row_name.h"

class LuaLib : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs "return EXPR" (or EXPR itself when it contains a return) and joins the results with "|": nil, numbers as %.16g,
  // strings as they are, other values through tostring.
  std::string eval(const std::string &expr);
  // Runs a chunk and returns its status (0 ok).
  int run(const std::string &chunk);
  // Runs a chunk that must fail and returns the messages reported for it
  // ("" for a silent error, "<no error>" if it succeeded).
  std::string error_of(const std::string &chunk);

 public:
  // Every message passed to _ERRORMESSAGE, separated by newlines.
  static std::string errors;
  // Every text passed to _ALERT.
  static std::string alerts;
};

// Describes the results of the last call, joined with "|".
std::string describe_results();

// One named expression and the text eval must give for it.
struct EvalCase {
  const char *name;
  const char *expr;
  const char *expected;
};

// One named chunk and the error message it must report.
struct ErrorCase {
  const char *name;
  const char *chunk;
  const char *message;
};

// A row prints as its name.
void PrintTo(const EvalCase &c, std::ostream *os);
void PrintTo(const ErrorCase &c, std::ostream *os);

#endif
