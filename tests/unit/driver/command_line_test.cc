// An argument that the split at bytes up to 32 would cut into other words:
// the line that says so, and a set-up that opens and writes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/command_line.h"
#include "support/expected_texts.h"
#include "support/fake_platform.h"

namespace marquil::test {
namespace {

using Calls = std::vector<std::string>;

const std::string split = "a space, a tab or a line end splits an argument into other words, so nothing was opened; ";

TEST(SplitArgument, TheLineNamesTheArgumentAndTheWayAroundIt) {
  struct Case {
    std::size_t n;
    std::string argument;
    std::string line;
  };
  const Case cases[] = {
      {1, "chapter 1.txt",
       "marquil: \"chapter 1.txt\": " + split +
           "give such a file as standard input: marquil - OUTFILE < \"chapter 1.txt\""},
      {2, "out 1.ans",
       "marquil: \"out 1.ans\": " + split +
           "write under a name without one, then rename: marquil INFILE out.tmp && mv out.tmp \"out 1.ans\""},
      {3, "1 00", "marquil: \"1 00\": " + split + "the delay and the options never need one"},
      {5, "/F ", "marquil: \"/F \": " + split + "the delay and the options never need one"},
      // Control bytes cannot reach the terminal as they are.
      {3, "\x1b[2J\t\r\n",
       "marquil: \"\\x1B[2J\\x09\\x0D\\x0A\": " + split + "the delay and the options never need one"},
  };
  for (const Case& c : cases) EXPECT_EQ(split_argument_message(c.n, c.argument), c.line) << c.argument;
}

// Arguments as Linux hands them, and the line as their join.
FakePlatform with_arguments(const std::vector<std::string>& args) {
  FakePlatform p;
  p.args = args;
  for (const std::string& a : args) p.line += (p.line.empty() ? "" : " ") + a;
  return p;
}

TEST(SplitArgument, SetUpOpensAndWritesNothingAndEndsWithOne) {
  struct Case {
    std::vector<std::string> args;
    std::size_t n;  // the argument named
  };
  const Case cases[] = {
      {{"chapter 1.txt", "chapter1.ans"}, 1},
      {{"story.txt", "out 1.ans", "100", "/F"}, 2},
      {{"story.txt", "out.ans", "1\t00"}, 3},
      {{"story.txt", "out.ans", "100", "/F\n"}, 4},
      {{"story.txt", "a b", " "}, 2},  // the first one is named
      {{"a b"}, 1},                    // one argument, but two words
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    FakePlatform p = with_arguments(c.args);
    p.files["story.txt"].bytes = "story";
    p.files["chapter"].bytes = "x";
    EXPECT_EQ(run(p), 1);
    EXPECT_EQ(p.error_output, split_argument_message(c.n, c.args[c.n - 1]) + "\n");
    EXPECT_EQ(p.calls, Calls{"close <screen>"});  // the runtime's own screen stream, unwritten
    EXPECT_TRUE(p.stdout_file().writes.empty());
    EXPECT_TRUE(p.screen.writes.empty());
    EXPECT_TRUE(p.direct_output.empty());
    EXPECT_EQ(p.files.size(), 4u);  // story.txt, chapter, and the standard streams
    EXPECT_EQ(p.files["story.txt"].bytes, "story");
  }
}

TEST(SplitArgument, TooFewWordsStillGetTheUsageScreen) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{" "}, {"in.txt "}, {"\t", ""}}) {
    FakePlatform p = with_arguments(args);
    EXPECT_EQ(run(p), 1);
    EXPECT_EQ(p.stdout_file().bytes, usage_text());
    EXPECT_TRUE(p.error_output.empty());
  }
}

TEST(SplitArgument, ArgumentsWithoutABlankRunAsBefore) {
  FakePlatform p = with_arguments({"in.txt", "out.ans", "3", "/f"});
  p.files["in.txt"];
  EXPECT_EQ(run(p), 0);
  EXPECT_EQ(p.stdout_file().writes, Calls{"/usr/bin/marquil in.txt out.ans 3 /f \r\n"});
  EXPECT_TRUE(p.error_output.empty());
}

}  // namespace
}  // namespace marquil::test
