// A folder of the test's own under the system's temporary folder, made
// for the test that runs and removed after it, with its files by UTF-8
// names as a command line gives them.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/win32/wide.h"

namespace marquil::test {

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("marquil-" + std::to_string(GetCurrentProcessId()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // The UTF-8 name of a file in the folder, as a command line gives it.
  std::string name(const std::string& utf8) const { return rt::utf16_to_utf8(dir.wstring()) + "\\" + utf8; }
  std::filesystem::path path(const std::string& utf8) const { return dir / rt::utf8_to_utf16(utf8); }
  void write_file(const std::string& utf8, const std::string& bytes) const {
    std::ofstream(path(utf8), std::ios::binary) << bytes;
  }
  std::string read_file(const std::string& utf8) const {
    std::ifstream in(path(utf8), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path dir;
};

}  // namespace marquil::test
