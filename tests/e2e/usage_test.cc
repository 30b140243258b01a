// The usage screen of a command line with fewer than two words.
#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace marquil::test {
namespace {

using Usage = E2E;

const std::string usage_text =
    "\r\n"
    "Marquil v .00003\xE1 - plays a text file as an ANSI marquee\r\n"
    "\r\n"
    "   Usage: MARQUIL [INFILE] [OUTFILE] <DELAY> <options>\r\n"
    "\r\n"
    "      Example: MARQUIL \\AUTOEXEC.BAT CON 3 /F\r\n"
    "\r\n"
    "         INFILE.............................. File to be read in\r\n"
    "         OUTFILE............................. File to make\r\n"
    "         delay............................... Delay (in nulls) between lines\r\n"
    "         /f.................................. FancyAnsi (Insert/delete used)\r\n"
    "         /d.................................. Drop from top\r\n";

TEST_P(Usage, FewerThanTwoWordsShowTheUsageAndOpenNothing) {
  ASSERT_EQ(usage_text.size(), 512u);
  for (const auto& words : std::vector<std::vector<std::string>>{{}, {"out.ans"}, {"/F"}}) {
    SCOPED_TRACE(words.size());
    RunOptions to_file;
    to_file.stdout_path = dir.file("stdout.txt");
    RunResult r = run(words, to_file);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.read("stdout.txt"), usage_text);
    EXPECT_EQ(files_under(dir.path()), (std::vector<std::string>{program_file(), "stdout.txt"}));

    r = run(words);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, usage_text);
  }
}

TEST_P(Usage, TwoWordsAreFileNamesEvenWhenTheyLookLikeOptions) {
  RunResult r = run({"/F", "/D"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, echo({"/F", "/D"}) + report_2("/F", "File not found"));
}

MARQUIL_BOTH_BUILDS(Usage);

}  // namespace
}  // namespace marquil::test
