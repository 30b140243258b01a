// Device names open a character device that is there and never create
// anything. The programs look for their devices in a directory of the
// test's own (the platform's test-only override of /dev), so no test
// touches the machine's /dev; the cases run as root, who could create a
// file anywhere, and as an unprivileged user.
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "e2e/harness.h"

namespace marquil::test {
namespace {

namespace fs = std::filesystem;

class Devices : public E2E {
 protected:
  void SetUp() override {
    E2E::SetUp();
    // Open to all, so that an unprivileged user could create a file in it.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    fs::create_directory(devices);
    fs::permissions(devices, fs::perms::all);
    dir.write("in.txt", "Hello");
  }

  // Root runs as is, and also as nobody through setpriv.
  std::vector<RunOptions> users() const {
    RunOptions o;
    o.env = {"MARQUIL_TEST_DEVICE_DIR=" + devices};
    std::vector<RunOptions> all = {o};
    if (::geteuid() == 0) {
      o.wrapper = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
      all.push_back(o);
    }
    return all;
  }

  const std::string devices = dir.file("dev");
};

TEST_P(Devices, MissingOrNonCharDeviceIsNotReadyAndNothingIsCreated) {
  dir.write("dev/lp1", "a file, not a printer\n");  // what LPT2 names
  fs::create_directory(dir.file("dev/ttyS3"));      // COM4
  struct Case {
    std::vector<std::string> words;
    int kind;  // the report: 2 for INFILE, 3 for OUTFILE
  };
  const Case cases[] = {
      {{"in.txt", "LPT1"}, 3}, {{"in.txt", "PRN"}, 3},   {{"in.txt", "COM2"}, 3},  {{"in.txt", "AUX:"}, 3},
      {{"in.txt", "nul"}, 3},  {{"in.txt", "CON"}, 3},   {{"in.txt", "LPT2"}, 3},  {{"in.txt", "COM4"}, 3},
      {{"NUL", "out.ans"}, 2}, {{"COM1", "out.ans"}, 2}, {{"LPT2", "out.ans"}, 2}, {{"COM4", "out.ans"}, 2},
  };
  for (const RunOptions& o : users()) {
    for (const Case& c : cases) {
      SCOPED_TRACE((o.wrapper.empty() ? "root: " : "nobody: ") + c.words[0] + " " + c.words[1]);
      RunResult r = run(c.words, o);
      const std::string& word = c.words[c.kind - 2];
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_EQ(r.out,
                echo(c.words) + (c.kind == 2 ? report_2(word, "Disk not ready") : report_3(word, "Disk not ready")));
    }
  }
  EXPECT_EQ(files_under(devices), std::vector<std::string>{"lp1"});
  EXPECT_EQ(dir.read("dev/lp1"), "a file, not a printer\n");
  EXPECT_FALSE(fs::exists(dir.file("out.ans")));
}

// A null device of the test's own: making one takes root.
TEST_P(Devices, CharacterDeviceThatIsThereTakesTheStream) {
  if (!make_character_device(dir.file("dev/null"), 1, 3)) GTEST_SKIP() << "no device node can be made here";
  for (const RunOptions& o : users()) {
    SCOPED_TRACE(o.wrapper.empty() ? "root" : "nobody");
    RunResult r = run({"in.txt", "NUL"}, o);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, echo({"in.txt", "NUL"}));
  }
  EXPECT_EQ(files_under(devices), std::vector<std::string>{"null"});
}

// Reading and writing one character device at once loses nothing, so no
// such pair is refused: a null device of the test's own as NUL, as standard
// input or output, and a zero device named by its path, which gives a run
// with no end.
TEST_P(Devices, OneCharacterDeviceAsBothFilesRuns) {
  if (!make_character_device(dir.file("dev/null"), 1, 3) || !make_character_device(dir.file("dev/zero"), 1, 5))
    GTEST_SKIP() << "no device node can be made here";
  struct Case {
    std::vector<std::string> words;
    bool null_stdin, null_stdout, endless;
  };
  const Case cases[] = {
      {{"NUL", "NUL"}, false, false, false},
      {{"-", "NUL"}, true, false, false},
      {{"-", "-"}, true, true, false},
      {{"dev/zero", "dev/zero"}, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.words[1]);
    RunOptions o = users().front();
    if (c.null_stdin) o.stdin_path = dir.file("dev/null");
    if (c.null_stdout) o.stdout_path = dir.file("dev/null");
    if (c.endless) o.timeout_seconds = 1;
    RunResult r = run(c.words, o);
    EXPECT_EQ(r.err, "");
    if (c.endless) {
      EXPECT_EQ(r.signal, SIGKILL) << "the run ended by itself";
    } else {
      EXPECT_EQ(r.exit_code, 0);
    }
    if (!c.null_stdout) {
      EXPECT_EQ(r.out, echo(c.words));
    }
  }
}

// NUL on the system's null device writes none of the stream; another
// character device under the name (the zero device, which takes bytes too)
// gets all of it. Beside the stream, a run writes its echo, and under the
// sanitizers a few bytes of theirs: the same in both runs.
TEST_P(Devices, NullDeviceIsWrittenNothing) {
  const std::vector<std::string> to_file = {"in.txt", "out.ans", "4", "/F"};
  ASSERT_EQ(run(to_file).exit_code, 0);
  const long long stream = static_cast<long long>(dir.read("out.ans").size());
  const std::vector<std::string> words = {"in.txt", "NUL", "4", "/F"};
  long long written[2] = {};
  for (unsigned minor : {3u, 5u}) {
    SCOPED_TRACE(minor == 3 ? "null device" : "zero device");
    std::filesystem::remove(dir.file("dev/null"));
    if (!make_character_device(dir.file("dev/null"), 1, minor)) GTEST_SKIP() << "no device node can be made here";
    RunResult r = run(words, users().front());
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, echo(words));
    written[minor == 5] = r.bytes_written;
  }
  EXPECT_LT(written[0], stream);
  EXPECT_EQ(written[1] - written[0], stream);
}

// The null device by any other name, a path or standard output, is
// written none of the stream either: beside their echoes, the same bytes
// as for NUL.
TEST_P(Devices, NullDeviceByAnyNameIsWrittenNothing) {
  if (!make_character_device(dir.file("dev/null"), 1, 3)) GTEST_SKIP() << "no device node can be made here";
  const RunOptions as_is = users().front();
  RunOptions to_null = as_is;
  to_null.stdout_path = dir.file("dev/null");
  const std::vector<std::string> words = {"in.txt", "NUL", "4", "/F"};
  const auto beside_echo = [&](const RunResult& r, const std::vector<std::string>& w) {
    return r.bytes_written - static_cast<long long>(echo(w).size());
  };
  const long long nul = beside_echo(run(words, to_null), words);
  struct Case {
    std::vector<std::string> words;
    RunOptions options;
  } cases[] = {
      {{"in.txt", "dev/null", "4", "/F"}, to_null},
      {{"in.txt", dir.file("dev/null"), "4", "/F"}, to_null},
      {{"in.txt", "-", "4", "/F"}, to_null},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[1]);
    RunResult r = run(c.words, c.options);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(beside_echo(r, c.words), nul);
  }
}

MARQUIL_BOTH_BUILDS(Devices);

}  // namespace
}  // namespace marquil::test
