// A fresh interpreter per test with two C functions of its own: out(...)
// records its arguments, and the error method records every message.
#ifndef CORE_FIXTURE_H
#define CORE_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "lua.h"
#include "../support/row_name.h"

class Core : public ::testing::Test {
 public:
  static std::string output;   // lines written by out()
  static std::string errors;   // messages given to the error method, one per line
  static std::string describe(lua_Object o);
  static void install_error_recorder();

 protected:

  void SetUp() override;
  void TearDown() override;

  // Runs a chunk; returns its status.
  int run(const std::string &chunk);
  // Runs a chunk and returns what out() wrote, or "<error: message>".
  std::string output_of(const std::string &chunk);
  // Runs a chunk that must fail and returns the reported message.
  std::string error_of(const std::string &chunk);
};

// One named chunk and what it must give; tests are named after the row.
struct ChunkCase {
  const char *name;
  const char *chunk;
  const char *expected;
};
void PrintTo(const ChunkCase &c, std::ostream *os);

#endif
