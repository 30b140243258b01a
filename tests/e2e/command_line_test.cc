// What the command line sets end to end: the options past the 255 bytes of
// the command string, names longer than that, the pacing word, and the
// arguments that the split into words would cut.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "e2e/harness.h"

namespace marquil::test {
namespace {

namespace fs = std::filesystem;

using CommandLine = E2E;

TEST_P(CommandLine, OptionsCountOnlyInTheFirst255Bytes) {
  struct Case {
    std::vector<std::string> words;
    std::size_t title_size;
    std::size_t step_size;
  };
  const std::string filler(255, 'x');
  const Case cases[] = {
      {{"in.txt", "out.ans", "0", filler, "/F", "/D"}, standard_title_size, 56},
      {{"in.txt", "out.ans", "0", "/F", filler}, standard_title_size, 22},
      {{"in.txt", "out.ans", "0", "/D", filler, "/F"}, drop_title_size, 56},
  };
  dir.write("in.txt", "AB");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[3].substr(0, 2) + " " + c.words[4].substr(0, 2));
    RunResult r = run(c.words);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out.size(), 257u);
    EXPECT_EQ(r.out, echo(c.words));
    EXPECT_EQ(dir.read("out.ans").size(), 8 + c.title_size + c.step_size + 12);
  }
}

// The command string stops at 255 bytes; the names do not.
TEST_P(CommandLine, NamesOf300BytesOpenWhatTheyName) {
  const std::string seg(100, 'a');
  const std::string in_word = seg + "/" + seg + "/" + std::string(98, 'i');
  const std::string out_word = seg + "/" + seg + "/" + std::string(98, 'o');
  ASSERT_EQ(in_word.size(), 300u);
  fs::create_directories(dir.file(seg + "/" + seg));
  dir.write(in_word, "AB");

  RunResult r = run({in_word, out_word});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, echo({in_word, out_word}));
  std::string out = dir.read(out_word);
  ASSERT_EQ(out.size(), 8 + standard_title_size + 56 + 12);
  EXPECT_EQ(out.substr(8 + standard_title_size, 56), plain_step(std::string(38, ' ') + "AB"));

  EXPECT_EQ(files_under(dir.path()), (std::vector<std::string>{in_word, out_word, program_file()}));
  EXPECT_EQ(dir.read(in_word), "AB");
}

// Word 3 as typed, and the space-backspace pairs that follow every step.
TEST_P(CommandLine, PacingWordGivesPairsAfterEveryStep) {
  struct Case {
    const char* word;  // nullptr: no word 3
    int pairs;
  };
  // clang-format off
  const Case cases[] = {
      // How the word is read.
      {nullptr, 0}, {"5", 2}, {"+5", 2}, {"-3", 255}, {"007", 3}, {"$1f", 15}, {"32768", 0},
      {"40000", 32}, {"65538", 1}, {"70000", 184}, {"$FFFF", 0}, {"$FFFFFFFF", 0},
      {"2147483647", 0}, {"2147483648", 0}, {"$100000000", 0}, {"5X", 0}, {"+", 0}, {"-", 0},
      {"$", 0}, {"/F", 0},
      // How the delay becomes pairs: halved toward zero, kept to 8 bits.
      {"0", 0}, {"1", 0}, {"2", 1}, {"3", 1}, {"100", 50}, {"510", 255}, {"511", 255},
      {"512", 0}, {"600", 44}, {"-1", 0}, {"-2", 255}, {"-5", 254},
  };
  // clang-format on
  dir.write("in.txt", "ABCD");  // two steps
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word ? c.word : "(none)");
    std::vector<std::string> words = {"in.txt", "out.ans"};
    if (c.word) words.push_back(c.word);
    RunResult r = run(words);
    ASSERT_EQ(r.exit_code, 0);
    bool fancy = c.word && std::string(c.word) == "/F";
    std::string pacing;
    for (int i = 0; i < c.pairs; ++i) pacing += " \b";
    std::string ticker =
        fancy ? fancy_step("AB") + pacing + fancy_step("CD") + pacing
              : plain_step(std::string(38, ' ') + "AB") + pacing + plain_step(std::string(36, ' ') + "ABCD") + pacing;
    std::string out = dir.read("out.ans");
    ASSERT_EQ(out.size(), 8 + standard_title_size + ticker.size() + 12);
    EXPECT_EQ(out.substr(8 + standard_title_size, ticker.size()), ticker);
  }
}

// Every file under a directory with its bytes.
std::map<std::string, std::string> snapshot(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : files_under(dir.path())) files[name] = dir.read(name);
  return files;
}

// An argument with a byte up to 32 in it would be split into words that
// name other files: one read in its place, another written over. Nothing
// is opened, nothing is written, and one line on standard error says why.
TEST_P(CommandLine, AnArgumentWithABlankLeavesEveryFileAsItWas) {
  struct Case {
    std::vector<std::string> args;
    std::string shown;  // the argument as the line names it
  };
  const Case cases[] = {
      {{"chapter 1.txt", "chapter1.ans"}, "\"chapter 1.txt\""},  // would read chapter, write over 1.txt
      {{"story.txt", "out 1.ans"}, "\"out 1.ans\""},             // would write over out
      {{"story.txt", "out.ans", "1 00"}, "\"1 00\""},
      {{"chapter\t1.txt", "out.ans"}, "\"chapter\\x091.txt\""},
      {{"story.txt", "out\n1.ans"}, "\"out\\x0A1.ans\""},
      {{"story.txt", " ", "out.ans"}, "\" \""},  // would write over out.ans
  };
  dir.write("1.txt", "DATA\n");
  dir.write("chapter", "x\n");
  dir.write("chapter 1.txt", "the story");
  dir.write("story.txt", "the story");
  dir.write("out", "kept\n");
  dir.write("1.ans", "kept\n");
  dir.write("out.ans", "kept\n");
  const auto before = snapshot(dir);
  const std::string name = fs::path(GetParam()).filename().string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    RunResult r = run(c.args);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, name.size() + c.shown.size() + 4), name + ": " + c.shown + ": ");
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_NE(r.err.find("nothing was opened"), std::string::npos) << r.err;
    EXPECT_EQ(snapshot(dir), before);
  }
  // The way around it for INFILE, as the line gives it, plays the file.
  RunOptions redirected;
  redirected.stdin_path = dir.file("chapter 1.txt");
  RunResult r = run({"-", "played.ans"}, redirected);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(dir.read("played.ans").find("th"), std::string::npos);
}

MARQUIL_BOTH_BUILDS(CommandLine);

}  // namespace
}  // namespace marquil::test
