// What the end-to-end tests share: a fixture that runs a copy of each build
// in a directory of its own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/device_nodes.h"
#include "support/expected_texts.h"

namespace marquil::test {

// Every file under a directory, by its path relative to it, sorted.
inline std::vector<std::string> files_under(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (!e.is_directory()) names.push_back(std::filesystem::relative(e.path(), dir).string());
  std::sort(names.begin(), names.end());
  return names;
}

// Each test runs a copy of the build in bin/ of a fresh directory, which is
// also the program's working directory. The program searches its own path
// for "/F" and "/D" too, so a copy keeps the checkout's path out of the
// results.
class E2E : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    program = install_copy(GetParam(), dir.file("bin"));
    std::string upper = program;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    ASSERT_EQ(upper.find("/F"), std::string::npos) << "a /f in " << program << " would turn fancy mode on";
    ASSERT_EQ(upper.find("/D"), std::string::npos) << "a /d in " << program << " would turn drop mode on";
  }

  RunResult run(const std::vector<std::string>& args, RunOptions o = {}) {
    o.args = args;
    if (o.cwd.empty()) o.cwd = dir.path();
    return run_child(program, o);
  }

  std::string echo(const std::vector<std::string>& words) const { return echo_line(program, words); }
  // The copy of the program, as files_under(dir.path()) lists it.
  std::string program_file() const { return "bin/" + std::filesystem::path(program).filename().string(); }

  TempDir dir;
  std::string program;
};

inline std::string build_name(const ::testing::TestParamInfo<std::string>& info) {
  return info.index == 0 ? "marquil" : "marq286";
}

}  // namespace marquil::test

#define MARQUIL_BOTH_BUILDS(fixture)                                                                \
  INSTANTIATE_TEST_SUITE_P(Builds, fixture, ::testing::ValuesIn(::marquil::test::program_builds()), \
                           ::marquil::test::build_name)
