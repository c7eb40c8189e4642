// Errors raised by native libraries compiled as C.
#include "core_fixture.h"

extern "C" void native_lib_open(void);
extern "C" const char *original_host_run(void);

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

// original_host.c uses every name of the four headers as a host written for
// the original does; each step it passes adds a word.
TEST(OriginalHost, CompilesLinksAndRuns) {
  ASSERT_EQ(lua_state, nullptr);
  EXPECT_STREQ(original_host_run(),
               "abab.ccc. buffer nofile failed with 7 kinds settable userdata ref next globals tags lua2C tests "
               "conv gc hooks debug funcinfo aux compat fields locks subscript fallback");
}

}  // namespace
