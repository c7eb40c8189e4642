// Errors raised by native libraries compiled as C.
#include "core_fixture.h"

extern "C" void native_lib_open(void);

namespace {

class Native : public Core {
 protected:
  void SetUp() override {
    Core::SetUp();
    native_lib_open();
  }
};

TEST_F(Native, ErrorsUnwindThroughCFrames) {
  EXPECT_EQ(error_of("c_fail()"), "error from C code");
  // the inner protected call inside a C frame catches; the C frame continues
  EXPECT_EQ(output_of("out(c_call(nil, c_fail))"), "survived\n");
  EXPECT_EQ(errors, "error from C code");
  // an error re-raised silently from C leaves the C frame and the outer chunk
  EXPECT_EQ(output_of("function f() c_fail() end x = c_raise(f) out('not reached')"), "<error: error from C code>");
  EXPECT_EQ(output_of("function g() return 1 end out(c_raise(g))"), "no error\n");
}

}  // namespace
