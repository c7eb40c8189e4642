// A fresh temporary folder per test, removed with everything in it afterwards.
#ifndef UTL_TEST_DIR_H
#define UTL_TEST_DIR_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

class TempDirTest : public testing::Test {
protected:
  void SetUp() override
  {
    char pattern[] = "/tmp/utl-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }

  void TearDown() override
  {
    // Give back write permission first, so that read-only folders go too.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->is_directory(ec) && !it->is_symlink(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
  }

  std::string path(const std::string &name) const { return dir_ + "/" + name; }

  static void write(const std::string &file, const std::string &content)
  {
    std::ofstream out(file, std::ios::binary);
    out << content;
  }

  static std::string read(const std::string &file)
  {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Names in a folder, to show that nothing was left behind.
  static std::set<std::string> entries(const std::string &folder)
  {
    std::set<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(folder))
      names.insert(e.path().filename().string());
    return names;
  }

  std::string dir_;
};

#endif
