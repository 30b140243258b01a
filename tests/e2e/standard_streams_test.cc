// "-" names the standard streams: standard input as INFILE, standard output
// as OUTFILE, with every rule of the empty name (a pipe, a socket or a
// terminal there is a device, a regular file a disk file).
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/harness.h"
#include "support/stream_model.h"

namespace marquil::test {
namespace {

const std::string story = "Once upon a time\r\nthe end.\r\n";

class StandardStreams : public E2E {
 protected:
  // Standard output held the echo, then the stream.
  void expect_echo_then_stream(const RunResult& r, const std::vector<std::string>& words) {
    EXPECT_EQ(r.exit_code, 0);
    const std::string echo_text = echo(words);
    ASSERT_EQ(r.out.substr(0, echo_text.size()), echo_text);
    EXPECT_EQ(mask_colours(r.out.substr(echo_text.size()), stream), stream.joined());
  }

  const StreamModel stream = expected_run(story, false, false, 0);
};

TEST_P(StandardStreams, DashAsInfileIsStandardInput) {
  dir.write("story.txt", story);
  RunOptions from_pipe;
  from_pipe.stdin_bytes = story;
  RunOptions from_file;
  from_file.stdin_path = dir.file("story.txt");
  for (const RunOptions& o : {from_pipe, from_file}) {
    SCOPED_TRACE(o.stdin_path.empty() ? "a pipe" : "a file");
    RunResult r = run({"-", "out.ans"}, o);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, echo({"-", "out.ans"}));
    EXPECT_EQ(mask_colours(dir.read("out.ans"), stream), stream.joined());
  }
}

// The echo, then the stream that OUTFILE would hold, one write call for
// every write group.
TEST_P(StandardStreams, DashAsOutfileOnAPipeIsADevice) {
  dir.write("story.txt", story);
  RunOptions o;
  o.stdout_writes = true;
  RunResult r = run({"story.txt", "-"}, o);
  EXPECT_EQ(r.exit_code, 0);
  ASSERT_FALSE(r.out_writes.empty());
  EXPECT_EQ(r.out_writes.front(), echo({"story.txt", "-"}));
  std::vector<std::string> groups(r.out_writes.begin() + 1, r.out_writes.end());
  EXPECT_EQ(mask_colours(groups, stream), stream.groups);

  // The same stream as a file OUTFILE gets.
  r = run({"story.txt", "out.ans"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(mask_colours(dir.read("out.ans"), stream), stream.joined());
}

// A socket cannot be opened by a path (/dev/stdout on one fails with ENXIO);
// "-" is standard output itself.
TEST_P(StandardStreams, DashAsOutfileOnASocket) {
  dir.write("story.txt", story);
  RunOptions o;
  o.stdout_socket = true;
  expect_echo_then_stream(run({"story.txt", "-"}, o), {"story.txt", "-"});
}

// A regular file as standard output is a disk file: the stream goes out in
// blocks, and the short echo stays in the console stream's buffer. It is
// not emptied, so `>>` appends.
TEST_P(StandardStreams, DashAsOutfileOnARegularFileIsADiskFile) {
  dir.write("story.txt", story);
  dir.write("stdout.ans", "kept ");
  RunOptions o;
  o.stdout_path = dir.file("stdout.ans");
  o.stdout_append = true;
  RunResult r = run({"story.txt", "-"}, o);
  EXPECT_EQ(r.exit_code, 0);
  std::string out = dir.read("stdout.ans");
  ASSERT_EQ(out.substr(0, 5), "kept ");
  EXPECT_EQ(mask_colours(out.substr(5), stream), stream.joined());
}

// Standard output named by a path is "-" in every respect: a file there is
// appended to as the shell opened it, never emptied or written from its
// start, and the same file as INFILE is still refused. (The "/d" of
// /dev/stdout turns drop mode on, the "/f" of /proc/self/fd/1 fancy mode.)
TEST_P(StandardStreams, StandardOutputByAnyNameIsDash) {
  dir.write("story.txt", story);
  std::filesystem::create_symlink("log", dir.file("link"));
  struct Case {
    std::string outfile;
    bool fancy, drop;
  };
  const Case cases[] = {
      {"-", false, false},   {"/dev/stdout", false, true}, {"/proc/self/fd/1", true, false},
      {"log", false, false}, {"./link", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outfile);
    dir.write("log", "old\n");
    RunOptions o;
    o.stdout_path = dir.file("log");
    o.stdout_append = true;
    RunResult r = run({"story.txt", c.outfile}, o);
    EXPECT_EQ(r.exit_code, 0);
    std::string log = dir.read("log");
    ASSERT_EQ(log.substr(0, 4), "old\n");
    const StreamModel expected = expected_run(story, c.fancy, c.drop, 0);
    EXPECT_EQ(mask_colours(log.substr(4), expected), expected.joined());
  }
  for (const std::string outfile : {"/dev/stdout", "/proc/self/fd/1"}) {
    SCOPED_TRACE(outfile + " on INFILE");
    RunOptions o;
    o.stdout_path = dir.file("story.txt");
    o.stdout_append = true;
    RunResult r = run({"story.txt", outfile}, o);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(dir.read("story.txt").substr(0, story.size()), story);
  }
}

// A program run for a network connection has the connection as both
// standard input and output: reading and writing it at once loses nothing.
TEST_P(StandardStreams, OneSocketAsBoth) {
  RunOptions o;
  o.stdout_socket = true;
  o.stdin_socket = true;
  o.stdin_bytes = story;
  expect_echo_then_stream(run({"-", "-"}, o), {"-", "-"});
}

TEST_P(StandardStreams, BothAtOnce) {
  RunOptions o;
  o.stdin_bytes = story;
  expect_echo_then_stream(run({"-", "-"}, o), {"-", "-"});
}

TEST_P(StandardStreams, AFileNamedDashIsDotSlashDash) {
  dir.write("-", story);
  RunResult r = run({"./-", "out.ans"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(mask_colours(dir.read("out.ans"), stream), stream.joined());

  std::filesystem::remove(dir.file("-"));
  dir.write("story.txt", story);
  r = run({"story.txt", "./-"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, echo({"story.txt", "./-"}));
  EXPECT_EQ(mask_colours(dir.read("-"), stream), stream.joined());
}

MARQUIL_BOTH_BUILDS(StandardStreams);

}  // namespace
}  // namespace marquil::test
