// The Windows builds write the Linux builds' stream, byte for byte (but for
// the signature's colours, drawn at random in each run), to a file and to
// NUL.
#include <filesystem>

#include "support/stream_model.h"
#include "windows/harness.h"

namespace marquil::test {
namespace {

using WindowsStream = UnderWine;

// Every file under a folder, by its path relative to it, sorted.
std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (!e.is_directory()) names.push_back(std::filesystem::relative(e.path(), dir).string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_P(WindowsStream, TheLinuxBuildsStreamToAFileAndNothingToNul) {
  // Code page 437 bytes, a tab, CR LF and a byte 26 that ends the input
  // with bytes after it.
  const std::string input =
      "MARQUIL on Windows\r\n\tplays \xdb\xb1\xb0 this\r\n!\x1a"
      "after the end";
  struct Case {
    std::vector<std::string> options;
    std::string delay;
    bool fancy, drop;
    int pacing_units;
  };
  const Case cases[] = {
      {{}, "4", false, false, 2},        {{"/F"}, "0", true, false, 0},
      {{"/D"}, "$1F", false, true, 15},  {{"/f", "/d"}, "-5", true, true, 254},
      {{"x/F"}, "600", true, false, 44},
  };
  write_both("in.txt", input);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options) + " " + c.delay);
    const StreamModel model = expected_run(input, c.fancy, c.drop, c.pacing_units);
    std::vector<std::string> words = {"in.txt", "out.ans", c.delay};
    words.insert(words.end(), c.options.begin(), c.options.end());
    RunResult windows = run(words);
    RunResult linux = run_linux(words);
    EXPECT_EQ(windows.exit_code, 0);
    EXPECT_EQ(linux.exit_code, 0);
    EXPECT_EQ(windows.out, echo(words));
    EXPECT_EQ(windows.err, "");
    const std::string stream = mask_colours(dir.read("out.ans"), model);
    EXPECT_EQ(stream, mask_colours(dir.read("linux/out.ans"), model));
    EXPECT_EQ(stream, model.joined());

    const std::vector<std::string> before = files_in(dir.path());
    words[1] = "NUL";
    windows = run(words);
    EXPECT_EQ(windows.exit_code, 0);
    EXPECT_EQ(windows.out, echo(words));
    EXPECT_EQ(files_in(dir.path()), before);
  }
}

// Standard input and output as "-": a pipe each.
TEST_P(WindowsStream, DashIsTheStandardStreams) {
  const std::string input = "Hello\r\n";
  const StreamModel model = expected_run(input, false, false, 0);
  RunOptions o;
  o.stdin_bytes = input;
  RunResult r = run({"-", "-"}, o);
  EXPECT_EQ(r.exit_code, 0);
  const std::string echo_text = echo({"-", "-"});
  ASSERT_EQ(r.out.substr(0, echo_text.size()), echo_text);
  EXPECT_EQ(mask_colours(r.out.substr(echo_text.size()), model), model.joined());
}

TEST_P(WindowsStream, UsageHelpAndVersionAreTheLinuxBuilds) {
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{{}, {"one"}, {"--help"}, {"-V"}}) {
    SCOPED_TRACE(::testing::PrintToString(words));
    RunResult windows = run(words);
    RunResult linux = run_linux(words);
    EXPECT_EQ(windows.exit_code, linux.exit_code);
    EXPECT_EQ(windows.out, linux.out);
  }
}

MARQUIL_WINDOWS_BUILDS(WindowsStream);

}  // namespace
}  // namespace marquil::test
