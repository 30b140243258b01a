// The usage screen of a command line with fewer than two words.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/harness.h"

namespace marquil::test {
namespace {

using Usage = E2E;

const std::string usage = usage_text();

TEST_P(Usage, FewerThanTwoWordsShowTheUsageAndOpenNothing) {
  ASSERT_EQ(usage.size(), 512u);
  for (const auto& words : std::vector<std::vector<std::string>>{{}, {"out.ans"}, {"/F"}}) {
    SCOPED_TRACE(words.size());
    RunOptions to_file;
    to_file.stdout_path = dir.file("stdout.txt");
    RunResult r = run(words, to_file);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.read("stdout.txt"), usage);
    EXPECT_EQ(files_under(dir.path()), (std::vector<std::string>{program_file(), "stdout.txt"}));

    r = run(words);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, usage);
  }
}

// The words stay inside the test's directory, under one that is not there:
// "/F" and "/D" themselves would name files at the root of the machine.
TEST_P(Usage, TwoWordsAreFileNamesEvenWhenTheyLookLikeOptions) {
  RunResult r = run({"none/F", "none/D"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, echo({"none/F", "none/D"}) + report_2("none/F", "Path not found"));
  EXPECT_EQ(files_under(dir.path()), std::vector<std::string>{program_file()});
}

// What GNU users and tools (help2man, package checks) ask of a program:
// exit code 0, the usage screen for help, and a version line named after
// the build.
TEST_P(Usage, HelpAndVersionEndWithZero) {
  const std::string name = std::filesystem::path(GetParam()).filename().string();
  for (std::string word : {"--help", "-h", "--version", "-V"}) {
    SCOPED_TRACE(word);
    RunResult r = run({word});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, word.find('h') != std::string::npos ? usage : name + " " + MARQUIL_VERSION + "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(files_under(dir.path()), std::vector<std::string>{program_file()});
  }
}

MARQUIL_BOTH_BUILDS(Usage);

}  // namespace
}  // namespace marquil::test
