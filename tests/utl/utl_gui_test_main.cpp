// Test runner for the utilities' GUI tests: the toolkit is opened once, when
// the tests run (not when they are only listed).
#include <gtest/gtest.h>

#include "trova_test.h"

namespace {

class TrovaEnvironment : public testing::Environment {
public:
  void SetUp() override { trovatest::init(); }
};

} // namespace

int main(int argc, char **argv)
{
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new TrovaEnvironment);
  return RUN_ALL_TESTS();
}
