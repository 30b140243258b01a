// Whole runs that end normally: the stream in the output file, the echo,
// where the program's own path comes from, and the odd standard outputs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "e2e/harness.h"

namespace marquil::test {
namespace {

using NormalRun = E2E;

TEST_P(NormalRun, OutputFileHoldsOpeningTitleTickerAndClosing) {
  struct Case {
    std::vector<std::string> options;
    std::size_t title_size;
    std::size_t step_size;
  };
  const Case cases[] = {
      {{}, standard_title_size, 56},
      {{"/F"}, standard_title_size, 22},
      {{"/D"}, drop_title_size, 56},
      {{"/f", "/d"}, drop_title_size, 22},
  };
  dir.write("in.txt", "Hello\r\n");  // 7 bytes: 4 steps, the last one ends in the byte 26
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    std::vector<std::string> words = {"in.txt", "out.ans", "4"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    RunResult r = run(words);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, echo(words));
    EXPECT_EQ(r.err, "");
    std::string out = dir.read("out.ans");
    ASSERT_EQ(out.size(), 8 + c.title_size + 4 * (c.step_size + 4) + 12);
    EXPECT_EQ(out.substr(0, 8), opening_sequence);
    EXPECT_EQ(out.substr(out.size() - 12), closing_sequence);
  }
}

TEST_P(NormalRun, PlainTickerBytesFollowTheTitle) {
  dir.write("in.txt", "AB\r\nC");
  RunResult r = run({"in.txt", "out.ans"});
  ASSERT_EQ(r.exit_code, 0);
  std::string out = dir.read("out.ans");
  std::string ticker = plain_step(std::string(38, ' ') + "AB") + plain_step(std::string(36, ' ') + "AB* ") +
                       plain_step(std::string(34, ' ') + "AB* C\x1a");
  ASSERT_EQ(out.size(), 8 + standard_title_size + ticker.size() + 12);
  EXPECT_EQ(out.substr(8 + standard_title_size, ticker.size()), ticker);
}

TEST_P(NormalRun, EchoStartsWithTheFullPathOfTheExecutable) {
  dir.write("in.txt", "x");
  // Started by a relative name from its own directory, the program still
  // names itself by its full path.
  RunOptions from_bin;
  from_bin.cwd = dir.file("bin");
  from_bin.args = {"../in.txt", "NUL"};
  RunResult r = run_child("./" + std::filesystem::path(program).filename().string(), from_bin);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, echo({"../in.txt", "NUL"}));

  // A path longer than 255 bytes is cut there, and so is the command string.
  std::string deep = dir.file(std::string(120, 'a') + "/" + std::string(120, 'b'));
  std::string long_program = install_copy(program, deep);
  RunOptions o;
  o.cwd = dir.path();
  o.args = {"in.txt", "NUL"};
  r = run_child(long_program, o);
  EXPECT_EQ(r.exit_code, 0);
  ASSERT_GT(long_program.size(), 255u);
  EXPECT_EQ(r.out, long_program.substr(0, 255) + "\r\n");
}

TEST_P(NormalRun, EmptyInputGivesTheTitleAndNoStep) {
  RunResult r = run({"NUL", "out.ans", "9", "/F"});
  EXPECT_EQ(r.exit_code, 0);
  std::string out = dir.read("out.ans");
  ASSERT_EQ(out.size(), 8 + standard_title_size + 12);
  EXPECT_EQ(out.substr(out.size() - 12), closing_sequence);
}

// A named pipe as INFILE still waits for its writer, however late it comes,
// and plays what it writes.
TEST_P(NormalRun, NamedPipeInputWaitsForItsWriter) {
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    EXPECT_EQ(::write(fd, "AB", 2), 2);
    ::close(fd);
  });
  RunResult r = run({"fifo", "out.ans"});
  writer.join();
  EXPECT_EQ(r.exit_code, 0);
  std::string out = dir.read("out.ans");
  ASSERT_EQ(out.size(), 8 + standard_title_size + 56 + 12);
  EXPECT_EQ(out.substr(8 + standard_title_size, 56), plain_step(std::string(38, ' ') + "AB"));
}

TEST_P(NormalRun, NulTakesTheStreamAndNothingIsWritten) {
  dir.write("in.txt", "Hello");
  for (std::string nul : {"NUL", "nul:"}) {
    RunResult r = run({"in.txt", nul, "2"});
    EXPECT_EQ(r.exit_code, 0) << nul;
    EXPECT_EQ(r.out, echo({"in.txt", nul, "2"}));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(files_under(dir.path()), (std::vector<std::string>{program_file(), "in.txt"}));
  }
}

// A disk file as standard output takes the console stream's 128-byte blocks
// and, through the report's close, the rest.
TEST_P(NormalRun, DiskFileStandardOutput) {
  dir.write("in.txt", "Hi");
  RunOptions o;
  o.stdout_path = dir.file("stdout.txt");

  RunResult r = run({"missing.txt", "out.ans"}, o);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(dir.read("stdout.txt"), echo({"missing.txt", "out.ans"}) + report_2("missing.txt", "File not found"));

  // A normal run never closes the console stream: a short echo stays in its
  // buffer, a long one leaves its whole blocks.
  r = run({"in.txt", "out.ans"}, o);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(dir.read("stdout.txt"), "");
  std::string long_word(200, 'x');
  r = run({"in.txt", "out.ans", "0", long_word}, o);
  EXPECT_EQ(r.exit_code, 0);
  std::string long_echo = echo({"in.txt", "out.ans", "0", long_word});
  ASSERT_EQ(long_echo.size(), 257u);
  EXPECT_EQ(dir.read("stdout.txt"), long_echo.substr(0, 256));
}

TEST_P(NormalRun, ClosedStandardOutputGivesReportOneAndRunsOn) {
  dir.write("in.txt", "Hi");
  RunOptions o;
  o.close_stdout = true;
  RunResult r = run({"in.txt", "out.ans"}, o);
  EXPECT_EQ(r.exit_code, 0);
  // Without a terminal the screen is standard error.
  EXPECT_EQ(r.err, report_1("Invalid file handle"));
  std::string out = dir.read("out.ans");
  ASSERT_EQ(out.size(), 8 + standard_title_size + 56 + 12);
  EXPECT_EQ(out.substr(out.size() - 12), closing_sequence);

  // Reports 2 and 3 and the usage screen then have nowhere to go, and still
  // end the run.
  for (const auto& words : std::vector<std::vector<std::string>>{{"missing.txt", "out.ans"}, {}}) {
    r = run(words, o);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, report_1("Invalid file handle"));
  }
}

TEST_P(NormalRun, EachWriteToAPipeIsOneWriteGroup) {
  RunOptions o;
  o.stdout_writes = true;
  RunResult r = run({"missing.txt", "out.ans"}, o);
  EXPECT_EQ(r.exit_code, 1);
  std::string report = report_2("missing.txt", "File not found");
  std::vector<std::string> lines = split_lines(report);
  lines.insert(lines.begin(), echo({"missing.txt", "out.ans"}));
  EXPECT_EQ(r.out_writes, lines);
}

MARQUIL_BOTH_BUILDS(NormalRun);

}  // namespace
}  // namespace marquil::test
