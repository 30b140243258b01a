// The reports of the Windows builds on the openings that fail, and the
// runtime error's location in the .exe.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>

#include "windows/harness.h"

namespace marquil::test {
namespace {

namespace fs = std::filesystem;

using WindowsReports = UnderWine;

TEST_P(WindowsReports, OpeningsThatFailGiveTheirReport) {
  dir.write("in.txt", "Do not lose me");
  dir.write("readonly.ans", "keep");
  ::chmod(dir.file("readonly.ans").c_str(), 0444);
  fs::create_directory(dir.file("sub"));
  fs::create_hard_link(dir.file("in.txt"), dir.file("hard.txt"));
  struct Case {
    std::vector<std::string> words;
    int kind;  // 2: the input failed to open, 3: the output
    std::string reason;
    bool input_on_stdin = false;
  };
  const Case cases[] = {
      {{"missing.txt", "out.ans"}, 2, "File not found"},
      {{"Gr\xC3\xBC\xC3\x9F"
        "e.txt",
        "out.ans"},
       2,
       "File not found"},  // shown as typed, in UTF-8
      {{"nodir\\in.txt", "out.ans"}, 2, "Path not found"},
      {{"in.txt", "nodir/out.ans"}, 3, "Path not found"},
      {{"sub", "out.ans"}, 2, "File access denied"},
      {{"in.txt", "sub"}, 3, "File access denied"},
      {{"in.txt", "readonly.ans"}, 3, "File access denied"},
      // The same file twice, however it is named.
      {{"in.txt", "in.txt"}, 3, "File access denied"},
      {{"in.txt", ".\\IN.TXT"}, 3, "File access denied"},
      {{"in.txt", "sub\\..\\in.txt"}, 3, "File access denied"},
      {{"in.txt", "hard.txt"}, 3, "File access denied"},
      {{"-", "in.txt"}, 3, "File access denied", true},
      // Ports that are not there, and no console to be had.
      {{"in.txt", "COM4"}, 3, "Disk not ready"},
      {{"COM4", "out.ans"}, 2, "Disk not ready"},
      {{"in.txt", "LPT3"}, 3, "Disk not ready"},
      {{"in.txt", "lpt3:"}, 3, "Disk not ready"},
      {{"in.txt", "CON"}, 3, no_tty_reason},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.words[1]);
    RunOptions o;
    if (c.input_on_stdin) o.stdin_path = dir.file("in.txt");
    RunResult r = run(c.words, o);
    const std::string& word = c.words[c.kind - 2];
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, echo(c.words) + (c.kind == 2 ? report_2(word, c.reason) : report_3(word, c.reason)));
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(fs::exists(dir.file("out.ans")));
  }
  EXPECT_EQ(dir.read("in.txt"), "Do not lose me");
  EXPECT_EQ(dir.read("readonly.ans"), "keep");
}

// An argument that holds a space is one argument on Windows too, and is
// refused as the Linux build refuses it, before anything is opened.
TEST_P(WindowsReports, AnArgumentHoldingASpaceIsRefused) {
  write_both("chapter 1.txt", "Do not lose me");
  write_both("1.txt", "keep");
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"chapter 1.txt", "out.ans"}, {"1.txt", "chapter 1.txt"}, {"1.txt", "out.ans", "4 /F"}}) {
    SCOPED_TRACE(words[0] + " " + words[1]);
    RunResult windows = run(words);
    RunResult linux = run_linux(words);
    EXPECT_EQ(windows.exit_code, 1);
    EXPECT_EQ(windows.out, "");
    EXPECT_EQ(windows.err, linux.err);
    EXPECT_FALSE(fs::exists(dir.file("out.ans")));
    EXPECT_EQ(dir.read("chapter 1.txt"), "Do not lose me");
    EXPECT_EQ(dir.read("1.txt"), "keep");
  }
}

// The lines of a mingw-w64 tool's output.
std::vector<std::string> tool_lines(const std::string& tool, const std::vector<std::string>& args) {
  RunOptions o;
  o.args = args;
  RunResult r = run_child("/usr/bin/x86_64-w64-mingw32-" + tool, o);
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The base the .exe was linked for, which a location is an offset from.
long image_base(const std::string& exe) {
  for (const std::string& l : tool_lines("objdump", {"-p", exe})) {
    std::smatch m;
    if (std::regex_match(l, m, std::regex("ImageBase\\s+([0-9a-fA-F]+)"))) return std::stol(m[1].str(), nullptr, 16);
  }
  return -1;
}

// A write that fails (here past the file-size limit, at the close that
// writes the stream out) ends the run with a runtime error whose location,
// added to the image base, is where addr2line finds the close's check.
TEST_P(WindowsReports, RuntimeErrorLocationIsAnOffsetIntoTheExe) {
  dir.write("in.txt", "Hello");
  RunOptions o;
  o.file_size_limit = 100;
  RunResult r = run({"in.txt", "out.ans"}, o);
  const std::string echo_text = echo({"in.txt", "out.ans"});
  ASSERT_EQ(r.out.substr(0, echo_text.size()), echo_text);
  std::smatch m;
  const std::string line = r.out.substr(echo_text.size());
  ASSERT_TRUE(std::regex_match(line, m, std::regex("Runtime error (\\d{3}) at ([0-9A-F]{4}):([0-9A-F]{4})\\.\r\n")))
      << line;
  EXPECT_EQ(r.exit_code, std::stoi(m[1].str()));
  const long offset = std::stol(m[2].str(), nullptr, 16) << 16 | std::stol(m[3].str(), nullptr, 16);
  const long base = image_base(program);
  ASSERT_GT(base, 0);
  char address[32];
  std::snprintf(address, sizeof address, "0x%lx", base + offset);
  std::string frames;
  for (const std::string& l : tool_lines("addr2line", {"-i", "-e", program, address})) frames += l + "\n";
  EXPECT_NE(frames.find("src/runtime/text_stream.h"), std::string::npos) << frames;
  EXPECT_NE(frames.find("src/driver/setup.cc"), std::string::npos) << frames;
}

MARQUIL_WINDOWS_BUILDS(WindowsReports);

}  // namespace
}  // namespace marquil::test
