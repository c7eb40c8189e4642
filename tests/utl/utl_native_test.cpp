// Loading a native library built with the tests, and calling its entry.
#include <gtest/gtest.h>

#include <string>

#include <dlfcn.h>
#include <unistd.h>

#include "velmorakit.h"

namespace {

const std::string kLibFile = UTL_TESTLIB_FILE;                       // ".../utl_testlib.so"
const std::string kLibName = kLibFile.substr(0, kLibFile.size() - 3); // without ".so"

// The entry's call count, read through a handle of the general interface.
int entryCalls()
{
  void *lib = utlLoadLib(kLibFile.c_str());
  if (!lib)
    return -1;
  auto calls = reinterpret_cast<int (*)(void)>(utlGetFunc(lib, "utl_testlib_calls"));
  int n = calls ? calls() : -1;
  utlUnLoadLib(lib);
  return n;
}

bool isLoaded()
{
  void *module = dlopen(kLibFile.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (module)
    dlclose(module);
  return module != nullptr;
}

// One test, in order: the call count lives in the library for the whole run.
TEST(UtlNative, LoadFuncLoadsCallsAndKeepsTheLibrary)
{
  ASSERT_EQ(utlLoadFunc((kLibName + "_missing").c_str(), "utl_testlib_entry"), -1);
  ASSERT_EQ(utlLoadFunc("no_such_library_anywhere", "utl_testlib_entry"), -1);
  ASSERT_EQ(utlLoadFunc(std::string(10240, 'x').c_str(), "f"), -1);
  EXPECT_FALSE(isLoaded());

  EXPECT_EQ(utlLoadFunc(kLibName.c_str(), "no_such_function"), -2);
  EXPECT_TRUE(isLoaded());
  EXPECT_EQ(entryCalls(), 0);

  EXPECT_EQ(utlLoadFunc(kLibName.c_str(), "utl_testlib_entry"), 0);
  EXPECT_EQ(entryCalls(), 1);
  EXPECT_EQ(utlLoadFunc(kLibName.c_str(), "utl_testlib_entry"), 0);
  EXPECT_EQ(entryCalls(), 2);
  EXPECT_TRUE(isLoaded()); // the handles of entryCalls are gone, the library stays

  // A bare name is found in the current directory.
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  std::string folder = kLibFile.substr(0, kLibFile.rfind('/'));
  ASSERT_EQ(chdir(folder.c_str()), 0);
  int bare = utlLoadFunc("utl_testlib", "utl_testlib_entry");
  int bareMissing = utlLoadFunc("utl_testlib_absent", "utl_testlib_entry");
  ASSERT_EQ(chdir(saved), 0);
  EXPECT_EQ(bare, 0);
  EXPECT_EQ(bareMissing, -1);
  EXPECT_EQ(entryCalls(), 3);
}

TEST(UtlNative, GeneralInterfaceFailures)
{
  EXPECT_EQ(utlLoadLib("/nonexistent/utl_none.so"), nullptr);
  // The file name is used unchanged: no suffix is added.
  EXPECT_EQ(utlLoadLib(kLibName.c_str()), nullptr);
  void *lib = utlLoadLib(kLibFile.c_str());
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(utlGetFunc(lib, "no_such_function"), nullptr);
  EXPECT_NE(utlGetFunc(lib, "utl_testlib_entry"), nullptr);
  utlUnLoadLib(lib);
}

} // namespace
