// Runs that fail: the reports on an opening, the runtime errors of a failed
// write, and what each leaves behind.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <thread>

#include "e2e/harness.h"
#include "support/source_site.h"

namespace marquil::test {
namespace {

namespace fs = std::filesystem;

using Failure = E2E;

struct ReportCase {
  std::vector<std::string> words;
  int kind;  // 2: the input failed to open, 3: the output
  std::string reason;
};

// The whole of standard output after a report, and what else must hold.
void expect_report(const RunResult& r, const std::string& echo, const ReportCase& c) {
  const std::string& word = c.words[c.kind - 2];
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, echo + (c.kind == 2 ? report_2(word, c.reason) : report_3(word, c.reason)));
  EXPECT_EQ(r.err, "");
}

TEST_P(Failure, OpeningsThatFailGiveTheirReport) {
  dir.write("in.txt", "Hello");
  fs::create_directory(dir.file("sub"));
  const std::string long_name(300, 'n');
  const ReportCase cases[] = {
      {{"missing.txt", "out.ans"}, 2, "File not found"},
      {{"nodir/in.txt", "out.ans"}, 2, "Path not found"},
      {{"in.txt/in.txt", "out.ans"}, 2, "Path not found"},
      {{"sub", "out.ans"}, 2, "File access denied"},
      {{long_name, "out.ans"}, 2, "Path not found"},
      {{"in.txt", "nodir/out.ans"}, 3, "Path not found"},
      {{"in.txt", "sub"}, 3, "File access denied"},
      {{"in.txt", long_name}, 3, "Path not found"},
      // No controlling terminal here, so the console device is not ready.
      {{"CON", "out.ans"}, 2, no_tty_reason},
      {{"in.txt", "CON"}, 3, no_tty_reason},
      {{"in.txt", "con:"}, 3, no_tty_reason},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.words[0].substr(0, 20) + " " + c.words[1].substr(0, 20));
    RunResult r = run(c.words);
    expect_report(r, echo(c.words), c);
    EXPECT_FALSE(fs::exists(dir.file("out.ans")));
  }
}

// The same file as input and output, of any kind and however it is named,
// is refused before anything is written to it or emptied.
TEST_P(Failure, OutputThatIsTheInputIsRefusedAndTheInputKept) {
  const std::string text = "Do not lose me\r\n";
  dir.write("in.txt", text);
  fs::create_symlink("in.txt", dir.file("link.txt"));
  fs::create_hard_link(dir.file("in.txt"), dir.file("hard.txt"));
  fs::create_directory(dir.file("sub"));
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Both ends held here, so that neither of the program's openings waits.
  int fifo_fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fifo_fd, 0);
  // No one else has this one open: an opening for reading that waited for
  // a writer would wait for ever.
  ASSERT_EQ(::mkfifo(dir.file("lonely").c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> words;
    bool input_on_stdin;  // standard input is in.txt
  };
  const Case cases[] = {
      {{"in.txt", "./in.txt"}, false},
      {{"in.txt", "sub/../in.txt"}, false},
      {{"in.txt", "link.txt"}, false},
      {{"in.txt", "hard.txt"}, false},
      {{"in.txt", dir.file("in.txt")}, false},
      {{"in.txt", "/proc/self/fd/0"}, true},
      {{"-", "in.txt"}, true},
      {{"fifo", "fifo"}, false},
      {{"lonely", "lonely"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.words[1]);
    RunOptions o;
    o.timeout_seconds = 20;  // a FIFO that is not refused feeds the run its own output until it blocks
    if (c.input_on_stdin) o.stdin_path = dir.file("in.txt");
    RunResult r = run(c.words, o);
    expect_report(r, echo(c.words), {c.words, 3, "File access denied"});
    EXPECT_EQ(dir.read("in.txt"), text);
  }
  char byte;
  EXPECT_EQ(::read(fifo_fd, &byte, 1), -1) << "the FIFO got a byte";
  ::close(fifo_fd);
}

// A block device as both files, through a loop device over a file of the
// test's own and nodes for it in the test's directory; and a loop device is
// the file it is over, both ways, as a second loop device over that file
// is. Attaching one takes root and a kernel that allows it; elsewhere the
// test is skipped.
TEST_P(Failure, BlockDeviceAsBothIsRefused) {
  const std::string image(65536, 'i');
  dir.write("disk.img", image);
  // Two nodes for the one device: what they share is the device they stand for.
  LoopDevice loop(dir.file("disk.img"), {dir.file("disk"), dir.file("other")});
  if (!loop.ready()) GTEST_SKIP() << loop.refusal();
  LoopDevice second(dir.file("disk.img"), {dir.file("second")});
  if (!second.ready()) GTEST_SKIP() << second.refusal();

  const std::vector<std::string> cases[] = {
      {"disk", "disk"}, {"disk", "other"}, {"disk.img", "disk"}, {"disk", "disk.img"}, {"second", "disk"},
  };
  for (const std::vector<std::string>& words : cases) {
    SCOPED_TRACE(words[0] + " " + words[1]);
    RunResult r = run(words);
    expect_report(r, echo(words), {words, 3, "File access denied"});
    EXPECT_EQ(dir.read("disk.img"), image);
  }
}

// Root ignores file modes, so as root these run as nobody.
TEST_P(Failure, FilesAPlainUserMayNotUse) {
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  dir.write("in.txt", "Hello");
  dir.write("secret.txt", "Hello");
  dir.write("readonly.ans", "keep");
  fs::permissions(dir.file("secret.txt"), fs::perms::owner_read);
  fs::permissions(dir.file("readonly.ans"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_directory(dir.file("locked"));
  fs::permissions(dir.file("locked"), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);

  RunOptions as_nobody;
  if (::geteuid() == 0) as_nobody.wrapper = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  const ReportCase cases[] = {
      {{"secret.txt", "out.ans"}, 2, "File access denied"},
      {{"in.txt", "readonly.ans"}, 3, "File access denied"},
      {{"in.txt", "locked/out.ans"}, 3, "File access denied"},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.words[1]);
    RunResult r = run(c.words, as_nobody);
    expect_report(r, echo(c.words), c);
  }
  EXPECT_EQ(dir.read("readonly.ans"), "keep");
  EXPECT_FALSE(fs::exists(dir.file("locked/out.ans")));
}

// Descriptors run out after start-up: with none to spare the input cannot
// be opened, with one the output cannot.
TEST_P(Failure, NoFileDescriptorsLeft) {
  dir.write("in.txt", "Hello");
  const ReportCase cases[] = {
      {{"in.txt", "out.ans"}, 2, "To many open files"},
      {{"in.txt", "out.ans"}, 3, "To many open files"},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.kind);
    RunOptions o;
    o.spare_files_after_first_write = c.kind - 2;
    RunResult r = run(c.words, o);
    expect_report(r, echo(c.words), c);
    EXPECT_FALSE(fs::exists(dir.file("out.ans")));
  }
}

// "Runtime error NNN at SSSS:OOOO." and CR LF; returns the location as one
// number, or -1 when the line is not there.
long runtime_error_location(const std::string& line, const std::string& code) {
  std::smatch m;
  if (!std::regex_match(line, m, std::regex("Runtime error " + code + " at ([0-9A-F]{4}):([0-9A-F]{4})\\.\r\n")))
    return -1;
  return std::stol(m[1].str(), nullptr, 16) << 16 | std::stol(m[2].str(), nullptr, 16);
}

// A write that fails ends the run at the I/O check that follows it, and the
// runtime error's location names that check's line.
TEST_P(Failure, FailedWriteEndsTheRunAtItsCheck) {
  struct Case {
    const char* what;
    std::string outfile;
    long file_size_limit;
    std::string written_before_check;  // in the lines just before the check
    bool full_device;                  // the case needs the full device
  };
  // A full device of the test's own, as /dev/full is; making one takes root.
  const bool full = make_character_device(dir.file("full"), 1, 7);
  const Case cases[] = {
      {"a full device fails the opening sequence", "full", -1, "[2J", true},
      // The stream stays in the output buffer until the close, where the
      // file may grow no further: the last check of the closing step. The
      // write fails with EFBIG, rather than SIGXFSZ ending the process.
      {"a disk file that cannot grow fails at the close", "out.ans", 100, "close(state.output_stream)", false},
  };
  dir.write("in.txt", "Hello");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.full_device && !full) continue;
    RunOptions o;
    o.file_size_limit = c.file_size_limit;
    RunResult r = run({"in.txt", c.outfile}, o);
    EXPECT_EQ(r.exit_code, 101);
    EXPECT_EQ(r.err, "");
    const std::string echo_text = echo({"in.txt", c.outfile});
    ASSERT_EQ(r.out.substr(0, echo_text.size()), echo_text);
    long location = runtime_error_location(r.out.substr(echo_text.size()), "101");
    ASSERT_GE(location, 0) << r.out;
    SourceSite site = source_site(program, static_cast<std::uintptr_t>(location), "src/driver/setup.cc", 3);
    EXPECT_NE(site.line.find("io_check"), std::string::npos) << "not an I/O check: " << site.line;
    EXPECT_NE(site.before.find(c.written_before_check), std::string::npos) << "not the check meant:\n" << site.before;
  }

  // A full standard output fails the echo; its error line is lost with it.
  if (!full) GTEST_SKIP() << "no device node can be made here for the full device";
  RunOptions full_stdout;
  full_stdout.stdout_path = dir.file("full");
  RunResult r = run({"in.txt", "other.ans"}, full_stdout);
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(fs::exists(dir.file("other.ans")));
}

TEST_P(Failure, ReaderThatGoesAwayEndsTheRunWithDeviceWriteFault) {
  // Far more ticker output than a pipe holds, so the program is still
  // writing when the reader leaves.
  dir.write("in.txt", std::string(65536, 'x'));
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opened before the program starts, so its opening does not wait; the
  // reader takes the opening sequence and leaves.
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::string taken;
  std::thread leave([&] {
    pollfd p = {reader, POLLIN, 0};
    if (::poll(&p, 1, 30000) == 1) {
      char bytes[8];
      ssize_t n = ::read(reader, bytes, sizeof bytes);
      if (n > 0) taken.assign(bytes, static_cast<std::size_t>(n));
    }
    ::close(reader);
  });
  RunResult r = run({"in.txt", "fifo"});
  leave.join();
  EXPECT_EQ(taken, opening_sequence);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, 160);
  const std::string echo_text = echo({"in.txt", "fifo"});
  ASSERT_EQ(r.out.substr(0, echo_text.size()), echo_text);
  EXPECT_GE(runtime_error_location(r.out.substr(echo_text.size()), "160"), 0) << r.out;
}

MARQUIL_BOTH_BUILDS(Failure);

}  // namespace
}  // namespace marquil::test
