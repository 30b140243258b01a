// What the tests of the Windows builds share: one Wine prefix for the whole
// test program, made in a folder of its own, and a fixture that runs a copy
// of a Windows build under Wine beside a copy of the Linux build made from
// the same sources, each in a folder of the test's own.
//
// As root the Windows programs run as nobody (Wine and all), as the Linux
// tests run the cases that file modes decide: root may write a read-only
// file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child.h"
#include "support/expected_texts.h"

namespace marquil::test {

struct Builds {
  std::string linux_program;
  std::string windows_program;
};

// marquil and marquil.exe, marq286 and marq286.exe.
const std::vector<Builds>& both_builds();

// The Windows name of a path under Wine, whose drive Z: is the root.
std::string windows_path(const std::string& path);

// Runs a Windows program under Wine, in the test program's prefix.
RunResult run_windows(const std::string& program, RunOptions o);

// Lets nobody, as whom the Windows programs run under root, use the path.
void open_to_windows_programs(const std::string& path);

// A Windows program and its Linux build, each with a folder to run in.
class WineFolder : public ::testing::Test {
 protected:
  void install(const Builds& builds);

  // Each program runs in its own folder: the Windows one in dir, the Linux
  // one in dir/linux. A file for both goes into both.
  void write_both(const std::string& name, const std::string& bytes) const;
  RunResult run(const std::vector<std::string>& args, RunOptions o = {});
  RunResult run_linux(const std::vector<std::string>& args, RunOptions o = {});
  std::string echo(const std::vector<std::string>& words) const;
  std::string echo_linux(const std::vector<std::string>& words) const;

  TempDir dir;
  std::string program, linux_program;
};

// Each build of MARQUIL in turn.
class UnderWine : public WineFolder, public ::testing::WithParamInterface<Builds> {
 protected:
  void SetUp() override { install(GetParam()); }
};

inline std::string build_name(const ::testing::TestParamInfo<Builds>& info) {
  return info.index == 0 ? "marquil" : "marq286";
}

}  // namespace marquil::test

#define MARQUIL_WINDOWS_BUILDS(fixture)                                                          \
  INSTANTIATE_TEST_SUITE_P(Builds, fixture, ::testing::ValuesIn(::marquil::test::both_builds()), \
                           ::marquil::test::build_name)
