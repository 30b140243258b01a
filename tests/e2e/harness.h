// What the end-to-end tests share: a fixture that runs a copy of each build
// in a directory of its own, and the program's fixed texts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/child.h"

namespace marquil::test {

inline const std::string opening_sequence = "\x1b[0m\x1b[2J";
inline const std::string closing_sequence = "\x1b[0m\x1b[25;80H";
inline constexpr std::size_t standard_title_size = 976;
inline constexpr std::size_t drop_title_size = 1034;
inline const std::string no_tty_reason = "Disk not ready";

// What a plain ticker step writes for a bar, and what a fancy one writes for
// the step's two characters.
inline std::string plain_step(const std::string& bar) { return "\x1b[11;20H\x1b[34;47m" + bar; }
inline std::string fancy_step(const std::string& pair) { return "\x1b[11;20H\x1b[2P\x1b[11;58H" + pair; }

// The echo: the program's path and every word, each followed by one space,
// cut at 255 bytes, then CR LF.
inline std::string echo_line(const std::string& path, const std::vector<std::string>& words) {
  std::string s = path + " ";
  for (const std::string& w : words) s += w + " ";
  return s.substr(0, 255) + "\r\n";
}

inline std::string report_1(const std::string& reason) {
  return "Sorry, but I wasn't able to open the CONSOL device for\r\n"
         "output. Execution will continue normally (hopefully).\r\n"
         "The reason for this error was: " +
         reason +
         "\r\n"
         "make any sence?\r\n"
         "Anyway, if any other error occures, I won't be able to\r\n"
         "notify ya.. (Arn't you glad you didn't drink that third cup of coffee??\r\n";
}

inline std::string report_2(const std::string& word, const std::string& reason) {
  return "Sorry, I was unable to open '" + word + "' for input.\r\n" + "The reason being: " + reason +
         "\r\n"
         "Without the infile, not much we can do here, so I'm\r\n"
         "gonna have to quit prematurely.. try try again\r\n";
}

inline std::string report_3(const std::string& word, const std::string& reason) {
  return "Oooops, couldn't open '" + word + "' for output\r\n" + "probible cause seems to be: " + reason +
         "\r\n"
         "check with the docs for trouble shooting help (hopefully)\r\n"
         "\r\n"
         "Shutting down before ya got to see anything.. *SIGH*\r\n";
}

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
