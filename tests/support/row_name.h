// Names the tests of a table of rows after the rows: a row type whose first
// field is `const char *name' passes RowName() to INSTANTIATE_TEST_SUITE_P,
// so a failing row says what it checks and a new row renames no other.
#ifndef VELMORA_ROW_NAME_H
#define VELMORA_ROW_NAME_H

#include <gtest/gtest.h>

#include <string>

struct RowName {
  template <typename Row>
  std::string operator()(const ::testing::TestParamInfo<Row> &info) const {
    return info.param.name;
  }
};

#endif
