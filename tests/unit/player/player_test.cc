// marqplay's run through the in-memory host: the modes over the same
// files, failures that let the run go on, the refusal of a recording over
// an input, the copy of a pipe for --loop, and a key while a pipe is read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "player/player.h"
#include "support/fake_host.h"
#include "support/player_options.h"
#include "support/sauce_file.h"

namespace marquil::player {
namespace {

using test::FakeHost;
using test::HostFile;

const std::string block = "\xE2\x96\x88";  // U+2588, the glyph of byte 219
const std::string new_pass = "\x1b[0m\x1b[2J\x1b[H";

// Runs the command line `words` on the host; the exit status.
int run(FakeHost& host, const std::vector<std::string>& words) {
  ParsedOptions parsed = test::parse_player_options(words);
  EXPECT_EQ(parsed.error, "");
  return run_player(parsed.options, host);
}

std::string with_record(const std::string& art, const std::string& title) {
  test::SauceFields f;
  f.title = title;
  return art + "\x1A" + test::sauce_record(f);
}

// A file with a record, and a pipe on standard input, in every mode.
TEST(Player, EachModeOverTheSameFiles) {
  struct Case {
    const char* what;
    std::vector<std::string> words;
    std::string out, err;
    std::vector<std::string> calls;
    std::string cast;  // what rec.cast received
  } cases[] = {
      {"play", {"-e", "cp437"}, "A" + block + "\r\nB\r\n", "", {"open a.ans", "open -"}, ""},
      {"play, the record kept",
       {"-e", "utf8", "--sauce=keep"},
       with_record("A\xDB\r\n", "Alpha") + "B\r\n",
       "",
       {"open a.ans", "open -"},
       ""},
      {"show",
       {"--sauce=show"},
       "file: a.ans\ntitle: Alpha\nauthor: Dora\ngroup: Zandervin\ndate: 19921024\nwidth: 80\nheight: 25\n"
       "flags: 0x00\n",
       "marqplay: -: no SAUCE record\n",
       {"open a.ans", "open -"},
       ""},
      {"cast",
       {"-b", "9600", "-c", "rec.cast"},
       "",
       "",
       {"open a.ans", "create rec.cast", "open -", "spool"},
       "{\"version\": 2, \"width\": 80, \"height\": 25, \"title\": \"Alpha\"}\n"
       "[0.000000, \"o\", \"A" +
           block +
           "\\u000d\\u000a\"]\n"
           "[0.004166, \"o\", \"B\\u000d\\u000a\"]\n"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost host;
    host.files["a.ans"] = {with_record("A\xDB\r\n", "Alpha")};
    host.files["-"] = {"B\r\n", false};
    c.words.insert(c.words.end(), {"a.ans", "-"});
    EXPECT_EQ(run(host, c.words), 0);
    EXPECT_EQ(host.out, c.out);
    EXPECT_EQ(host.err, c.err);
    EXPECT_EQ(host.calls, c.calls);
    EXPECT_EQ(host.outputs.count("rec.cast") ? host.outputs["rec.cast"] : "", c.cast);
    EXPECT_FALSE(host.keyboard_taken);
  }
}

// A file that cannot be opened, and one whose read fails part-way, are
// reported; the files after them still play, or go into the recording.
TEST(Player, AFileThatFailsIsReportedAndTheRestGoOn) {
  for (bool cast : {false, true}) {
    SCOPED_TRACE(cast ? "cast" : "play");
    FakeHost host;
    host.files["a.ans"] = {"first\r\n"};
    host.files["bad.ans"] = {std::string(300'000, 'x'), true, 20, EIO};
    host.files["c.ans"] = {"third\r\n"};
    std::vector<std::string> words = {"-e", "utf8", "a.ans", "missing.ans", "bad.ans", "c.ans"};
    if (cast) words.insert(words.begin(), {"-c", "rec.cast"});
    EXPECT_EQ(run(host, words), 1);
    EXPECT_EQ(host.err,
              "marqplay: missing.ans: No such file or directory\n"
              "marqplay: bad.ans: Input/output error\n");
    const std::string& played = cast ? host.outputs["rec.cast"] : host.out;
    const std::size_t first = played.find("first"), x = played.find('x'), third = played.find("third");
    EXPECT_TRUE(first < x && x < third && third != std::string::npos) << played.substr(0, 200);
    const std::size_t xs = std::count(played.begin(), played.end(), 'x');
    EXPECT_GT(xs, 0u);
    EXPECT_LT(xs, 300'000u);
  }
}

TEST(Player, ARecordingNeverWritesOverAnInput) {
  FakeHost host;
  host.files["art.ans"] = {"keep me\r\n"};
  host.links["link.ans"] = "art.ans";
  EXPECT_EQ(run(host, {"-c", "link.ans", "other.ans", "art.ans"}), 1);
  EXPECT_EQ(host.err, "marqplay: link.ans: input file is output file\n");
  EXPECT_TRUE(host.calls.empty());

  // An output that cannot be created ends the run at its first write.
  FakeHost denied;
  denied.files["art.ans"] = {"art\r\n"};
  denied.files["more.ans"] = {"more\r\n"};
  denied.create_error = EACCES;
  EXPECT_EQ(run(denied, {"-c", "rec.cast", "art.ans", "more.ans"}), 1);
  EXPECT_EQ(denied.err, "marqplay: rec.cast: Permission denied\n");
  EXPECT_EQ(denied.calls, (std::vector<std::string>{"open art.ans", "create rec.cast"}));
}

// Standard input, a file or not, is opened once and a named pipe is read
// once, into a copy: every pass plays from those. A file is opened again
// for each pass. The key that ends the loop is taken, and the farewell
// said.
TEST(Player, ALoopPlaysPipesFromACopy) {
  for (bool sized : {false, true}) {
    SCOPED_TRACE(sized ? "standard input from a file" : "standard input from a pipe");
    FakeHost host;
    host.output_terminal = true;
    host.files["-"] = {"S\r\n", sized};
    host.files["fifo"] = {"P\r\n", false};
    host.files["a.ans"] = {"A\r\n"};
    host.keyboard.key_after = 12;  // one look before each write: 4 in a pass
    EXPECT_EQ(run(host, {"-e", "utf8", "-l", "-", "fifo", "a.ans"}), 0);
    const std::string pass = new_pass + "S\r\nP\r\nA\r\n";
    EXPECT_EQ(host.out, pass + pass + pass);
    std::vector<std::string> calls = {"open -",     "spool",      "open fifo", "spool",
                                      "open a.ans", "open a.ans", "open a.ans"};
    if (sized) calls.erase(calls.begin() + 1);
    EXPECT_EQ(host.calls, calls);
    EXPECT_TRUE(host.keyboard_taken);
    EXPECT_TRUE(host.keyboard.key_taken);
    EXPECT_EQ(host.keyboard.farewells, std::vector<std::string>{"at line start"});
  }
}

// A read that waits on a pipe gives way to a key: the playback ends there,
// as for a key between two slices, and the files after it are not opened.
TEST(Player, AKeyWhileAPipeIsReadEndsThePlayback) {
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "copied for --loop" : "played as it comes");
    FakeHost host;
    host.output_terminal = true;
    host.files["a.ans"] = {"A\r\n"};
    host.files["fifo"] = {"never read", false, 1, rt::key_pressed};
    host.keyboard.key_after = 50;  // should the read's key be missed, a loop still ends
    std::vector<std::string> words = {"a.ans", "fifo", "a.ans"};
    if (loop) words.insert(words.begin(), "-l");
    EXPECT_EQ(run(host, words), 0);
    EXPECT_EQ(host.out, (loop ? new_pass : "") + "A\r\n");
    EXPECT_EQ(host.err, "");
    std::vector<std::string> calls = {"open a.ans", "open fifo"};
    if (loop) calls.push_back("spool");
    EXPECT_EQ(host.calls, calls);
    EXPECT_TRUE(host.keyboard.key_taken);
    EXPECT_EQ(host.keyboard.farewells, std::vector<std::string>{"at line start"});
  }
}

// The keyboard is taken for a playback to the terminal, and left alone
// where no key is to end the run: output that is no terminal, and a
// terminal that is itself the input. A terminal without the keyboard
// still gets the colours reset and a line end, which the keyboard's
// farewell gives otherwise.
TEST(Player, TheKeyboardIsTakenOnlyForAPlaybackWatchedAtTheTerminal) {
  struct Case {
    bool output_terminal, input_terminal;
    std::vector<std::string> files;
    bool taken;
    std::string out;
  } cases[] = {
      {true, false, {"a.ans", "-"}, true, "Atyped"},
      {true, true, {"a.ans"}, true, "A"},
      {true, true, {"a.ans", "-"}, false, "Atyped\x1b[0m\r\n"},
      {false, false, {"a.ans"}, false, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    FakeHost host;
    host.output_terminal = c.output_terminal;
    host.input_terminal = c.input_terminal;
    host.files["a.ans"] = {"A"};
    host.files["-"] = {"typed", false};
    EXPECT_EQ(run(host, c.files), 0);
    EXPECT_EQ(host.keyboard_taken, c.taken);
    EXPECT_EQ(host.out, c.out);
    EXPECT_EQ(host.keyboard.farewells, c.taken ? std::vector<std::string>{"elsewhere"} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace marquil::player
