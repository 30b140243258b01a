// marqplay as a program: its output to files and pipes, its messages and
// exit codes, and its recordings as the real asciinema reads them. Every
// run is without a controlling terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness.h"
#include "player/screen/grid_view.h"
#include "support/child.h"
#include "support/device_nodes.h"
#include "support/page_ops_replay.h"
#include "support/page_parts.h"
#include "support/pc_grid.h"
#include "support/sauce_file.h"
#include "support/vt_screen.h"

namespace marquil::test {
namespace {

namespace fs = std::filesystem;

// Decodes a JSON string that starts at `at` (its opening quote) into
// UTF-8, and moves `at` past its closing quote.
std::string json_string(const std::string& line, std::size_t& at) {
  std::string out;
  auto put = [&](unsigned u) {
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (u >> 18));
      out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  };
  EXPECT_EQ(line[at], '"');
  for (++at; at < line.size() && line[at] != '"'; ++at) {
    if (line[at] != '\\') {
      out += line[at];
      continue;
    }
    char e = line[++at];
    static const std::string plain = "\"\\/bfnrt", meant = "\"\\/\b\f\n\r\t";
    if (e != 'u') {
      out += meant[plain.find(e)];
      continue;
    }
    unsigned u = std::stoul(line.substr(at + 1, 4), nullptr, 16);
    at += 4;
    if (u >= 0xD800 && u < 0xDC00) {  // a surrogate pair
      unsigned low = std::stoul(line.substr(at + 3, 4), nullptr, 16);
      at += 6;
      u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
    }
    put(u);
  }
  ++at;
  return out;
}

struct Event {
  double time;
  std::string text;
};

struct Cast {
  std::string header;
  std::vector<Event> events;
};

Cast read_cast(const std::string& text) {
  Cast cast;
  std::istringstream lines(text);
  std::getline(lines, cast.header);
  for (std::string line; std::getline(lines, line);) {
    Event e;
    std::size_t comma = line.find(',');
    e.time = std::stod(line.substr(1, comma - 1));
    std::size_t at = line.find("\"o\", ") + 5;
    e.text = json_string(line, at);
    EXPECT_EQ(line.substr(at), "]");
    cast.events.push_back(e);
  }
  return cast;
}

std::size_t code_points(const std::string& utf8) {
  std::size_t n = 0;
  for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Every cast header ends with the PC's colours, for asciinema's player.
const std::string theme = R"(, "theme": {"fg": "#aaaaaa", "bg": "#000000", "palette": )"
                          R"("#000000:#aa0000:#00aa00:#aa5500:#0000aa:#aa00aa:#00aaaa:#aaaaaa:)"
                          R"(#555555:#ff5555:#55ff55:#ffff55:#5555ff:#ff55ff:#55ffff:#ffffff"}})";

class Marqplay : public ::testing::Test {
 protected:
  void SetUp() override {
    player = install_copy(MARQPLAY_BIN, dir.file("bin"));
    marquil = install_copy(MARQUIL_BIN, dir.file("bin"));
  }

  RunResult play(const std::vector<std::string>& args, RunOptions o = {}) {
    o.args = args;
    o.cwd = dir.path();
    return run_child(player, o);
  }
  // Under a locale: auto goes by it.
  RunResult play_in(const std::string& locale, std::vector<std::string> args, RunOptions o = {}) {
    o.wrapper = {"/usr/bin/env", "LC_ALL=" + locale};
    return play(args, o);
  }

  // A MARQUIL recording of a text, with the delay and options given.
  std::string record(const std::string& name, const std::string& text, const std::vector<std::string>& extra) {
    dir.write("text.txt", text);
    RunOptions o;
    o.args = {"text.txt", name};
    o.args.insert(o.args.end(), extra.begin(), extra.end());
    o.cwd = dir.path();
    RunResult r = run_child(marquil, o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return dir.read(name);
  }

  // What iconv makes of a file's bytes: the yardstick for code page 437.
  std::string iconv(const std::string& name) {
    RunOptions o;
    o.args = {"-f", "CP437", "-t", "UTF-8", name};
    o.cwd = dir.path();
    RunResult r = run_child("/usr/bin/iconv", o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out;
  }

  // What `asciinema cat` prints of a recording. It opens /dev/tty, so it
  // runs under a pseudo-terminal of script's, with its output to a file;
  // its configuration goes under the test's folder.
  std::string asciinema_cat(const std::string& cast) {
    RunOptions o;
    o.wrapper = {"/usr/bin/env", "HOME=" + dir.path(), "ASCIINEMA_CONFIG_HOME=" + dir.file("asciinema")};
    o.args = {"-qec", "asciinema cat " + cast + " > cat.out", "/dev/null"};
    o.cwd = dir.path();
    RunResult r = run_child("/usr/bin/script", o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return dir.read("cat.out");
  }

  TempDir dir;
  std::string player, marquil;
};

const std::string story = "MARQUIL plays this text through its bar.\r\nA second line, and \xDB blocks.\r\n";

TEST_F(Marqplay, ConvertsMarquilRecordingsAsIconvDoes) {
  for (const std::vector<std::string>& mode : std::vector<std::vector<std::string>>{{}, {"4", "/F"}, {"0", "/D"}}) {
    const std::string rec = record("rec.ans", story, mode);
    const std::string glyphs = iconv("rec.ans");
    ASSERT_NE(glyphs, rec);
    SCOPED_TRACE(mode.empty() ? "plain" : mode.back());
    struct Case {
      std::string locale;
      std::vector<std::string> args;
      std::string out;
    } cases[] = {
        {"C", {"-e", "cp437", "rec.ans"}, glyphs},
        {"C.UTF-8", {"rec.ans"}, glyphs},  // auto: code page 437
        {"C", {"rec.ans"}, rec},           // auto, no UTF-8 locale: as it is
        {"C.UTF-8", {"-e", "utf8", "rec.ans"}, rec},
    };
    for (const Case& c : cases) {
      RunResult r = play_in(c.locale, c.args);
      EXPECT_EQ(r.exit_code, 0) << r.err;
      EXPECT_EQ(r.err, "");
      EXPECT_TRUE(r.out == c.out) << c.locale << " " << c.args[0];
    }
  }
}

TEST_F(Marqplay, Utf8FilesPassAsTheyAre) {
  const std::string art = "\x1b[1;31m\xE2\x96\x88\xE2\x96\x88 caf\xC3\xA9\x1b[0m\r\n";
  dir.write("art.ans", art);
  RunResult r = play_in("C.UTF-8", {"art.ans"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, art);
}

TEST_F(Marqplay, StandardInputPipesAndSeveralFilesInTurn) {
  const std::string sauce = "\x1A" + sauce_record({});
  dir.write("a.ans", "first\xDB\r\n" + sauce);
  dir.write("b.ans", "second\r\n");
  dir.write("c.ans", "third\xB0\r\n" + sauce);
  RunOptions o;
  o.stdin_path = dir.file("c.ans");
  RunResult files = play({"-e", "cp437", "a.ans", "-", "b.ans"}, o);
  EXPECT_EQ(files.exit_code, 0) << files.err;
  EXPECT_EQ(files.out, "first\xE2\x96\x88\r\nthird\xE2\x96\x91\r\nsecond\r\n");
  RunResult none = play({"-e", "cp437"}, o);
  EXPECT_EQ(none.out, "third\xE2\x96\x91\r\n");

  // Through a pipe, which cannot be read twice: the record is still found
  // at the end and stripped.
  RunOptions shell;
  shell.args = {"-c", "cat a.ans a.ans | '" + player + "' -e cp437"};
  shell.cwd = dir.path();
  RunResult piped = run_child("/bin/sh", shell);
  EXPECT_EQ(piped.exit_code, 0) << piped.err;
  EXPECT_EQ(piped.out, "first\xE2\x96\x88\r\n" + sauce + "first\xE2\x96\x88\r\n");
}

// Each pass of a loop starts on a clear screen; a pipe is played from a
// copy on every pass, standard input from its start.
TEST_F(Marqplay, ALoopStartsEachPassAfresh) {
  dir.write("art.ans", "\xDB art\r\n");
  const std::string pass = "\x1b[0m\x1b[2J\x1b[H\xE2\x96\x88 art\r\n";
  const std::string head = " | head -c " + std::to_string(3 * pass.size());
  for (const std::string& command :
       {"'" + player + "' -e cp437 -l art.ans" + head, "cat art.ans | '" + player + "' -e cp437 -l" + head,
        "'" + player + "' -e cp437 -l - < art.ans" + head}) {
    RunOptions shell;
    shell.args = {"-c", command};
    shell.cwd = dir.path();
    RunResult r = run_child("/bin/sh", shell);
    EXPECT_EQ(r.out, pass + pass + pass) << command;
  }
}

TEST_F(Marqplay, SauceIsStrippedKeptOrShown) {
  SauceFields f;
  f.title = "The marquee";
  f.comments = 1;
  const std::string tail = "\x1A" + comment_block({"Made with MARQUIL"}) + sauce_record(f);
  dir.write("art.ans", "ART\r\n" + tail);
  dir.write("plain.ans", "no record");
  EXPECT_EQ(play({"art.ans"}).out, "ART\r\n");
  EXPECT_EQ(play({"--sauce=keep", "art.ans"}).out, "ART\r\n" + tail);
  RunResult show = play({"--sauce=show", "art.ans"});
  EXPECT_EQ(show.exit_code, 0);
  EXPECT_EQ(show.out,
            "title: The marquee\nauthor: Dora\ngroup: Zandervin\ndate: 19921024\nwidth: 80\nheight: 25\n"
            "flags: 0x00\ncomment: Made with MARQUIL\n");
  RunResult none = play({"--sauce=show", "plain.ans"});
  EXPECT_EQ(none.exit_code, 0);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "marqplay: plain.ans: no SAUCE record\n");
  RunResult both = play({"--sauce=show", "art.ans", "art.ans"});
  EXPECT_EQ(both.out.substr(0, 19), "file: art.ans\ntitle");
  EXPECT_NE(both.out.find("\n\nfile: art.ans\ntitle: The marquee\n"), std::string::npos);
}

// A C1 control (0x9B is CSI to a terminal that takes 8-bit controls, and
// C2 9B is U+009B in UTF-8) reaches the terminal in no listing, message or
// recording's title: as bytes it shows as \xNN, as code page 437 as its
// glyph (0x9B is the cent sign, C2 a box piece), in every locale.
TEST_F(Marqplay, C1ControlsShowAsHexOrAsGlyphs) {
  SauceFields f;
  f.title =
      "Hi\x9B"
      "2J \xC2\x9B"
      "31m";
  const std::string name =
      "a\xC2\x9B"
      "1m.ans";
  dir.write(name, "ART\r\n\x1A" + sauce_record(f));
  const std::string hex = "Hi\\x9B2J \\xC2\\x9B31m", glyphs =
                                                         "Hi\xC2\xA2"
                                                         "2J \xE2\x94\xAC\xC2\xA2"
                                                         "31m";
  const std::string shown_name = "a\\xC2\\x9B1m.ans";
  struct Case {
    std::string locale;
    std::vector<std::string> words;
    std::string title;
  } cases[] = {
      {"C", {"-e", "utf8"}, hex},     {"C.UTF-8", {"-e", "utf8"}, hex}, {"C", {}, hex},
      {"C", {"-e", "cp437"}, glyphs}, {"C.UTF-8", {}, glyphs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale + " " + ::testing::PrintToString(c.words));
    std::vector<std::string> show = c.words;
    show.insert(show.end(), {"--sauce=show", name, name});
    RunResult r = play_in(c.locale, show);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find("\nauthor")), "file: " + shown_name + "\ntitle: " + c.title);
    std::vector<std::string> rec = c.words;
    rec.insert(rec.end(), {"-c", "t.cast", name});
    r = play_in(c.locale, rec);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // A recording is UTF-8 whatever the locale, and auto goes by the file
    // alone (here code page 437); as UTF-8, the lone 0x9B is no character
    // (U+FFFD) and U+009B shows as \xNN.
    const bool utf8 = !c.words.empty() && c.words[1] == "utf8";
    const std::string cast_title = utf8 ? "Hi\xEF\xBF\xBD"
                                          "2J \\\\xC2\\\\x9B31m"
                                        : glyphs;
    EXPECT_NE(read_cast(dir.read("t.cast")).header.find("\"title\": \"" + cast_title + "\""), std::string::npos)
        << read_cast(dir.read("t.cast")).header;
    r = play_in(c.locale, {"missing\x9B"
                           "2J",
                           "--sauce=show",
                           "a\x9B"
                           "1m"});
    EXPECT_EQ(r.err,
              "marqplay: missing\\x9B2J: No such file or directory\n"
              "marqplay: a\\x9B1m: No such file or directory\n");
  }
}

// Each a one-line message and exit code 1; the files after a bad one
// still play.
TEST_F(Marqplay, BadInputGetsAOneLineMessage) {
  dir.write("good.ans", "good");
  dir.write("locked.ans", "secret");
  fs::permissions(dir.file("locked.ans"), fs::perms::none);
  fs::create_directory(dir.file("sub"));
  RunOptions as_nobody;
  if (::geteuid() == 0) as_nobody.wrapper = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  // The folder must be open to nobody for the good file to play.
  fs::permissions(dir.path(), fs::perms::all);
  fs::permissions(dir.file("good.ans"), fs::perms::all);
  struct Case {
    std::vector<std::string> args;
    std::string out, err;
  } cases[] = {
      {{"sub", "good.ans"}, "good", "marqplay: sub: Is a directory\n"},
      {{"missing.ans", "good.ans"}, "good", "marqplay: missing.ans: No such file or directory\n"},
      {{"good.ans", "locked.ans", "good.ans"}, "goodgood", "marqplay: locked.ans: Permission denied\n"},
      {{"missing.ans", "sub", "good.ans"},
       "good",
       "marqplay: missing.ans: No such file or directory\nmarqplay: sub: Is a directory\n"},
      {{"--sauce=show", "sub", "missing.ans"},
       "",
       "marqplay: sub: Is a directory\nmarqplay: missing.ans: No such file or directory\n"},
      {{"-c", "x.cast", "missing.ans", "sub"},
       "",
       "marqplay: missing.ans: No such file or directory\nmarqplay: sub: Is a directory\n"},
      {{"-b", "fast", "good.ans"}, "", "marqplay: invalid baud rate 'fast' (try 'marqplay --help')\n"},
      {{"--size=80by25", "-c", "x.cast", "good.ans"},
       "",
       "marqplay: invalid size '80by25': COLSxROWS, 1 to 65535 each (try 'marqplay --help')\n"},
      {{"--frobnicate"}, "", "marqplay: unrecognized or ambiguous option '--frobnicate' (try 'marqplay --help')\n"},
  };
  for (const Case& c : cases) {
    RunResult r = play(c.args, as_nobody);
    EXPECT_EQ(r.exit_code, 1) << c.args[0];
    EXPECT_EQ(r.out, c.out) << c.args[0];
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_FALSE(fs::exists(dir.file("x.cast")));
}

TEST_F(Marqplay, AFileThatShrinksWhileItPlays) {
  dir.write("big.ans", std::string(4 << 20, 'x'));
  // Once the first bytes are out (a whole read's worth has been taken),
  // the file is cut short; the next read finds its end too soon.
  std::thread cut([&] {
    for (int i = 0; i < 20000; ++i) {
      struct stat st;
      if (::stat(dir.file("out.txt").c_str(), &st) == 0 && st.st_size > 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    fs::resize_file(dir.file("big.ans"), 1000);
  });
  RunOptions o;
  o.stdout_path = dir.file("out.txt");
  RunResult r = play({"-b", "1000000", "big.ans", "big.ans"}, o);
  cut.join();
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "marqplay: big.ans: file truncated while it played\n");
  // The second time round it is a file of 1000 bytes, and plays whole.
  EXPECT_EQ(dir.read("out.txt").substr(dir.read("out.txt").size() - 1000), std::string(1000, 'x'));
}

// Past the file-size limit (ulimit -f) a write fails: a one-line message
// and exit status 1, where SIGXFSZ would end the program without a word.
// A recording that fails leaves the file of its name as it was, and no
// piece of itself beside it.
TEST_F(Marqplay, AFileSizeLimitFailsTheWriteWithAMessage) {
  dir.write("big.ans", std::string(300'000, 'x'));
  dir.write("o.cast", "a good old recording");
  dir.write("o.html", "a good old page");
  dir.write("o.png", "a good old picture");
  dir.write("o.gif", "a good old animation");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"-c", "o.cast", "big.ans"}, "marqplay: o.cast: File too large\n"},
      {{"--html=o.html", "big.ans"}, "marqplay: o.html: File too large\n"},
      {{"--png=o.png", "--scale=4", "big.ans"}, "marqplay: o.png: File too large\n"},
      {{"--gif=o.gif", "big.ans"}, "marqplay: o.gif: File too large\n"},
      {{"big.ans"}, "marqplay: write error: File too large\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    RunOptions o;
    o.file_size_limit = 100'000;
    o.stdout_path = dir.file("out.txt");
    RunResult r = play(c.args, o);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_EQ(dir.read("o.cast"), "a good old recording");
  EXPECT_EQ(dir.read("o.html"), "a good old page");
  EXPECT_EQ(dir.read("o.png"), "a good old picture");
  EXPECT_EQ(dir.read("o.gif"), "a good old animation");
  EXPECT_EQ(files_under(dir.path()), (std::vector<std::string>{"big.ans", "bin/marqplay", "bin/marquil", "o.cast",
                                                               "o.gif", "o.html", "o.png", "out.txt"}));
}

// A recording that a signal ends, part-way into its file (the second input
// is a named pipe with no writer, so the run waits there for good), leaves
// the file of its name as it was, and nothing beside it: SIGKILL included.
TEST_F(Marqplay, ARecordingEndedByASignalLeavesTheOldFile) {
  dir.write("art.ans", std::string(100'000, 'x'));
  ASSERT_EQ(::mkfifo(dir.file("never").c_str(), 0600), 0);
  const std::vector<std::string> files = files_under(dir.path());
  for (const auto& [mode, sig] : {std::pair{"--cast=o", "TERM"},
                                  {"--html=o", "HUP"},
                                  {"--html=o", "KILL"},
                                  {"--gif=o", "TERM"},
                                  {"--png=o", "KILL"}}) {
    SCOPED_TRACE(std::string(mode) + " " + sig);
    dir.write("o", "old");
    RunOptions o;
    o.wrapper = {"/usr/bin/timeout", "-s", sig, "1"};
    RunResult r = play({mode, "art.ans", "never"}, o);
    // timeout(1) passes SIGKILL on to itself.
    EXPECT_TRUE(r.exit_code == 124 || r.signal == SIGKILL) << r.exit_code << r.err;
    EXPECT_EQ(dir.read("o"), "old");
    ::unlink(dir.file("o").c_str());
    EXPECT_EQ(files_under(dir.path()), files);
  }
}

// The recording replaces the file of its name once it is whole: through a
// symbolic link, what the link points to, with its modes.
TEST_F(Marqplay, ARecordingReplacesTheFileWhenWhole) {
  dir.write("art.ans", "art\r\n");
  dir.write("old.cast", "old");
  ::chmod(dir.file("old.cast").c_str(), 0640);
  fs::create_symlink("old.cast", dir.file("link.cast"));
  RunResult r = play({"-c", "link.cast", "art.ans"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(dir.file("link.cast")));
  EXPECT_EQ(dir.read("old.cast").substr(0, 13), "{\"version\": 2");
  struct stat st;
  ASSERT_EQ(::stat(dir.file("old.cast").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // art.ans, bin, link.cast and old.cast, and nothing else.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 4);
}

TEST_F(Marqplay, PacedOnlyWhenASpeedIsGiven) {
  dir.write("art.ans", std::string(1920, 'x'));  // 2 s at 9600 baud
  auto start = std::chrono::steady_clock::now();
  RunResult r = play({"-b", "9600", "art.ans"});
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out.size(), 1920u);
  EXPECT_GE(took, std::chrono::seconds(2));
}

// MARQUIL_BAUD is the speed when -b is not given, as the times of a
// recording show; a word that is no rate is noted and changes nothing.
TEST_F(Marqplay, MarquilBaudStandsInForTheSpeedOption) {
  record("rec.ans", story, {"4"});
  const std::string note = "marqplay: MARQUIL_BAUD='9600 baud' is not a baud rate, so it is ignored\n";
  struct Case {
    std::string setting;
    std::vector<std::string> options;
    std::uint32_t baud;  // what the times follow
    std::string err;
  } cases[] = {
      {"2400", {}, 2400, ""},
      {"115200", {}, 115200, ""},
      {"2400", {"-b", "9600"}, 9600, ""},
      {"0", {}, 38400, ""},
      {"", {}, 38400, ""},
      {"9600 baud", {}, 38400, note},
      {"9600 baud", {"-b", "1200"}, 1200, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("MARQUIL_BAUD=" + c.setting);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--screen=raw", "-c", "rec.cast", "rec.ans"});
    RunOptions o;
    o.env = {"MARQUIL_BAUD=" + c.setting};
    RunResult r = play(args, o);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, c.err);
    Cast cast = read_cast(dir.read("rec.cast"));
    ASSERT_GE(cast.events.size(), 2u);
    std::size_t bytes = 0;  // of the stream before the last event
    for (std::size_t i = 0; i + 1 < cast.events.size(); ++i) bytes += code_points(cast.events[i].text);
    EXPECT_NEAR(cast.events.back().time, static_cast<double>(bytes) * 10 / c.baud, 0.001);
  }
}

TEST_F(Marqplay, CtrlCEndsItBySigint) {
  dir.write("art.ans", std::string(100000, 'x'));
  RunOptions o;
  o.args = {"--preserve-status", "-s", "INT", "0.5", player, "-b", "300", "art.ans"};
  o.cwd = dir.path();
  RunResult r = run_child("/usr/bin/timeout", o);
  EXPECT_EQ(r.exit_code, 128 + SIGINT);
}

// asciinema reads the recordings back: what `asciinema cat` prints is the
// converted stream, and every event's time is its place in the stream at
// the line's speed (the stream as it is: see below for the PC's screen).
TEST_F(Marqplay, AsciinemaPlaysTheRecordingsBack) {
  record("plain.ans", story, {"2"});
  record("fancy.ans", story, {"10", "/F"});
  record("drop.ans", story, {"0", "/D"});
  SauceFields f;
  f.title = "Caf\x82";  // code page 437, as a SAUCE title is
  f.width = 132;
  f.height = 40;
  dir.write("sauce.ans", "\x1b[0m\xDB\xDB SAUCE art\r\n\x1A" + sauce_record(f));
  dir.write("sauce.art", "\x1b[0m\xDB\xDB SAUCE art\r\n");
  // UTF-8 art with comments: auto leaves it as it is, whatever the locale.
  SauceFields g;
  g.title = "";
  g.comments = 1;
  g.file_type = 2;
  g.width = 40;
  g.height = 0;
  const std::string utf8_art = "\x1b[1;33m\xE2\x96\x88 caf\xC3\xA9 \xE2\x94\x80\x1b[0m\r\n";
  dir.write("utf8.ans", utf8_art + "\x1A" + comment_block({"UTF-8 art"}) + sauce_record(g));
  struct Case {
    std::string file;
    std::vector<std::string> options;
    std::uint32_t baud;  // what the times follow
    std::string header;
  } cases[] = {
      {"plain.ans", {"-b", "9600"}, 9600, R"({"version": 2, "width": 80, "height": 25, "title": "plain.ans")"},
      {"fancy.ans", {"-b", "0"}, 38400, R"({"version": 2, "width": 80, "height": 25, "title": "fancy.ans")"},
      {"drop.ans",
       {"-b", "2400", "-s", "100x30"},
       2400,
       R"({"version": 2, "width": 100, "height": 30, "title": "drop.ans")"},
      {"sauce.ans", {}, 38400, "{\"version\": 2, \"width\": 132, \"height\": 40, \"title\": \"Caf\xC3\xA9\""},
      {"utf8.ans", {"-b", "9600"}, 9600, R"({"version": 2, "width": 40, "height": 25, "title": "utf8.ans")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--screen=raw", "-c", "rec.cast", c.file});
    RunResult r = play(args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string stream = c.file == "utf8.ans" ? utf8_art : iconv(c.file == "sauce.ans" ? "sauce.art" : c.file);
    EXPECT_TRUE(asciinema_cat("rec.cast") == stream);

    Cast cast = read_cast(dir.read("rec.cast"));
    EXPECT_EQ(cast.header, c.header + theme);
    // The line bytes of an event: a code point each in code page 437, the
    // bytes themselves in UTF-8.
    auto line_bytes = [&](const std::string& text) { return c.file == "utf8.ans" ? text.size() : code_points(text); };
    std::string joined;
    std::size_t bytes = 0;  // of the stream before the event
    for (const Event& e : cast.events) {
      EXPECT_NEAR(e.time, static_cast<double>(bytes) * 10 / c.baud, 0.001) << "after " << bytes << " bytes";
      EXPECT_LE(line_bytes(e.text) * 10.0 / c.baud, 1.0 / 60 + 1e-9);
      bytes += line_bytes(e.text);
      joined += e.text;
    }
    EXPECT_TRUE(joined == stream);
  }
}

TEST_F(Marqplay, ARecordingNeverOverwritesItsInput) {
  const std::string art = "keep me\r\n";
  dir.write("art.ans", art);
  fs::create_hard_link(dir.file("art.ans"), dir.file("link.ans"));
  for (const std::string mode : {"--cast=link.ans", "--html=link.ans", "--png=link.ans", "--gif=link.ans"}) {
    RunResult r = play({mode, "other.ans", "art.ans"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "marqplay: link.ans: input file is output file\n");
    EXPECT_EQ(dir.read("art.ans"), art);
  }
}

// A picture is one file, made only when an input could be read; a font
// that a SAUCE record names and that is not here is a note, and the
// picture is drawn in the VGA's. So is a page's.
TEST_F(Marqplay, PicturesAreMadeOfWhatCouldBeRead) {
  SauceFields f;
  f.font = "Amiga Topaz 1+";
  dir.write("amiga.ans", "\x1b[1;32mHello\r\n\x1a" + sauce_record(f));
  for (const std::string picture : {"png", "gif"}) {
    SCOPED_TRACE(picture);
    const std::string out = "out." + picture, option = "--" + picture + "=" + out;
    RunResult r = play({option, "missing.ans"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "marqplay: missing.ans: No such file or directory\n");
    EXPECT_FALSE(fs::exists(dir.file(out)));
    r = play({option, "missing.ans", "amiga.ans"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err,
              "marqplay: missing.ans: No such file or directory\n"
              "marqplay: amiga.ans: no font \"Amiga Topaz 1+\", drawn in IBM VGA\n");
    EXPECT_EQ(dir.read(out).substr(0, 4), picture == "png" ? "\x89PNG" : "GIF8");
  }
  RunResult r = play({"--html=out.html", "amiga.ans"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "marqplay: amiga.ans: no font \"Amiga Topaz 1+\", drawn in IBM VGA\n");
  EXPECT_NE(dir.read("out.html").find("\"font\": \"ibmvga-8\""), std::string::npos);
}

// The size of a picture in cells, from its header: a PNG's IHDR, a GIF's
// logical screen.
struct Cells {
  unsigned columns, rows;
};
Cells picture_cells(const std::string& file, unsigned cell_width, unsigned cell_height) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(file.at(i))); };
  if (file.substr(0, 4) == "\x89PNG") {
    auto big = [&](std::size_t i) { return byte(i) << 24 | byte(i + 1) << 16 | byte(i + 2) << 8 | byte(i + 3); };
    return {big(16) / cell_width, big(20) / cell_height};
  }
  return {(byte(6) | byte(7) << 8) / cell_width, (byte(8) | byte(9) << 8) / cell_height};
}

// A PNG is the whole art, as tall as the rows it reaches; a GIF keeps the
// screen's size, or in the canvas view (the default for an ANSi that its
// record makes taller than the screen) the rows the record gives.
TEST_F(Marqplay, APicturesSizeIsTheArtsOrTheScreens) {
  std::string art;
  for (int i = 1; i <= 40; ++i) art += "row " + std::to_string(i) + "\r\n";
  SauceFields tall;
  tall.height = 40;
  tall.width = 60;
  dir.write("plain.ans", art);
  dir.write("tall.ans", art + "\x1a" + sauce_record(tall));
  struct Case {
    std::vector<std::string> args;
    Cells cells;
  };
  const std::vector<Case> cases = {
      {{"--png=out.png", "plain.ans"}, {80, 40}},
      {{"--png=out.png", "--view=screen", "tall.ans"}, {60, 40}},
      {{"--png=out.png", "--size=40x25", "plain.ans"}, {40, 40}},
      {{"--gif=out.gif", "plain.ans"}, {80, 25}},
      {{"--gif=out.gif", "--size=80x30", "plain.ans"}, {80, 30}},
      {{"--gif=out.gif", "tall.ans"}, {60, 40}},
      {{"--gif=out.gif", "--view=screen", "tall.ans"}, {60, 25}},
      {{"--gif=out.gif", "--view=canvas", "plain.ans"}, {80, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::vector<std::string> args = {"-e", "cp437", "-b", "0"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = play(args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Cells got = picture_cells(dir.read(c.args[0].substr(2, 3) == "png" ? "out.png" : "out.gif"), 8, 16);
    EXPECT_EQ(got.columns, c.cells.columns);
    EXPECT_EQ(got.rows, c.cells.rows);
  }
}

// A web page of MARQUIL's recordings of the bundled sample, in each mode
// and at the delays of the README's example and of scripts/play.sh: one
// file under a megabyte that carries exactly the stream marqplay plays
// through the PC's screen, up to the farewell, which a page has no use
// for.
// The page carries the art's drawing as about a byte a cell: MARQUIL's
// recordings make pages of a few dozen kilobytes, whose operations make
// the PC screen's cells.
TEST_F(Marqplay, AWebPageOfTheSampleIsSmallAndDrawsItsScreen) {
  std::ifstream sample(MARQUIL_SOURCE_DIR "/sample/marquil.txt", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  for (const std::vector<std::string>& options :
       std::vector<std::vector<std::string>>{{"40"}, {"40", "/D"}, {"328"}, {"328", "/F"}}) {
    SCOPED_TRACE(options.back());
    record("demo.ans", text, options);
    RunResult r = play({"-b", "9600", "--html=demo.html", "demo.ans"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    const std::string page = dir.read("demo.html"), art = dir.read("demo.ans");
    // The page's own 24 KiB, and the operations at most 1.4 bytes a byte.
    EXPECT_LE(page.size(), 24 * 1024 + art.size() * 14 / 10);
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
    const std::vector<test::PageFilePart> files = test::page_files(page);
    ASSERT_EQ(files.size(), 1u);
    const test::Replayed replayed = test::replay(files[0].ops, 80, 25);
    EXPECT_EQ(replayed.length, art.size());
    player::GridScreen screen(80, 25);
    screen.feed(art);
    screen.end_file();
    for (unsigned y = 0; y < 25; ++y) {
      for (unsigned x = 0; x < 80; ++x) {
        ASSERT_EQ(replayed.grid.at(y, x).glyph, screen.grid().at(y, x).glyph) << y << ", " << x;
        ASSERT_EQ(replayed.grid.at(y, x).rendition, screen.grid().at(y, x).rendition) << y << ", " << x;
      }
    }
    EXPECT_NE(page_data(page, "settings").find("\"baud\": 9600"), std::string::npos);
  }
}

// The rule MARQUIL keeps for a file named twice: a regular file or a named
// pipe that is an input, by any name, is refused as the recording or the
// web page, and the input is left as it was.
TEST_F(Marqplay, ARecordingIsRefusedWhereverItWouldLoseAnInput) {
  const std::string art = "keep me\r\n";
  dir.write("art.ans", art);
  fs::create_symlink("art.ans", dir.file("sym.ans"));
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Both ends held here, so that no opening of the program's waits.
  int fifo_fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fifo_fd, 0);
  struct Case {
    std::vector<std::string> words;  // the recording's name first
    bool art_on_stdin;
  };
  const Case cases[] = {
      {{"sym.ans", "art.ans"}, false},
      {{"./art.ans", "art.ans"}, false},
      {{"art.ans", "-"}, true},
      {{"/proc/self/fd/0", "other.ans", "-"}, true},
      {{dir.file("art.ans"), "sym.ans"}, false},
      {{"fifo", "fifo"}, false},
  };
  for (const std::string mode : {"--cast=", "--html="}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(mode + c.words[0] + " " + c.words.back());
      std::vector<std::string> args = {mode + c.words[0]};
      args.insert(args.end(), c.words.begin() + 1, c.words.end());
      RunOptions o;
      o.timeout_seconds = 20;
      if (c.art_on_stdin) o.stdin_path = dir.file("art.ans");
      RunResult r = play(args, o);
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_EQ(r.err, "marqplay: " + c.words[0] + ": input file is output file\n");
      EXPECT_EQ(dir.read("art.ans"), art);
    }
  }
  char byte;
  EXPECT_EQ(::read(fifo_fd, &byte, 1), -1) << "the FIFO got a byte";
  ::close(fifo_fd);
}

// With standard output and error closed, the recording is the one made
// with them open: the message about the missing file goes nowhere, rather
// than into the recording, which takes the lowest free descriptor.
TEST_F(Marqplay, ClosedStandardDescriptorsAreNoPlaceForARecording) {
  dir.write("art.ans", "art\r\n");
  RunResult r = play({"-c", "open.cast", "art.ans", "missing.ans"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "marqplay: missing.ans: No such file or directory\n");
  RunOptions closed;
  closed.close_stdout = closed.close_stderr = true;
  r = play({"-c", "closed.cast", "art.ans", "missing.ans"}, closed);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(dir.read("closed.cast"), dir.read("open.cast"));
}

// A name or an option word that holds bytes which drive a terminal shows
// them as \xNN in a message, so it can neither retitle the window nor
// change the colours; a UTF-8 name shows as it is.
TEST_F(Marqplay, MessagesShowControlBytesSafely) {
  const std::string title = "\x1b]0;TITLE\a\x1b[31mred";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{title}, "marqplay: \\x1B]0;TITLE\\x07\\x1B[31mred: No such file or directory\n"},
      {{"line\r\nend"}, "marqplay: line\\x0D\\x0Aend: No such file or directory\n"},
      {{"caf\xC3\xA9.ans"}, "marqplay: caf\xC3\xA9.ans: No such file or directory\n"},
      {{"-b", "\x1b[2J"}, "marqplay: invalid baud rate '\\x1B[2J' (try 'marqplay --help')\n"},
      {{"--\x1b[31m"}, "marqplay: unrecognized or ambiguous option '--\\x1B[31m' (try 'marqplay --help')\n"},
  };
  for (const Case& c : cases) {
    RunResult r = play(c.args);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, c.err);
  }
}

// A block device through a second node for it, and a loop device as the
// file it is over, with loop devices of the test's own; skipped where none
// can be attached.
TEST_F(Marqplay, ARecordingOverAnInputDeviceIsRefused) {
  const std::string image(65536, 'i');
  dir.write("disk.img", image);
  LoopDevice loop(dir.file("disk.img"), {dir.file("disk"), dir.file("other")});
  if (!loop.ready()) GTEST_SKIP() << loop.refusal();
  LoopDevice second(dir.file("disk.img"), {dir.file("second")});
  if (!second.ready()) GTEST_SKIP() << second.refusal();
  // The output, then the input: the same device by another node, a loop
  // device over the input, the file a loop device input is over, and a
  // second loop device over that file.
  const std::pair<std::string, std::string> cases[] = {
      {"other", "disk"}, {"disk", "disk.img"}, {"disk.img", "disk"}, {"second", "disk"}};
  for (const std::string mode : {"--cast=", "--html="}) {
    for (const auto& [output, input] : cases) {
      SCOPED_TRACE(mode + output + " " + input);
      RunResult r = play({mode + output, input});
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_EQ(r.err, "marqplay: " + output + ": input file is output file\n");
      EXPECT_EQ(dir.read("disk.img"), image);
    }
  }
}

// Where nothing can be lost, the recording is made: a null device as both,
// one socket as standard input and output; and standard output by another
// name is "-", appended to as the shell opened it, for a web page too.
TEST_F(Marqplay, ARecordingGoesWhereNothingIsLost) {
  dir.write("art.ans", "art\r\n");
  dir.write("log", "old\n");
  RunOptions append;
  append.stdout_path = dir.file("log");
  append.stdout_append = true;
  RunResult r = play({"-c", "/dev/stdout", "art.ans"}, append);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(dir.read("log").substr(0, 17), "old\n{\"version\": 2");
  dir.write("log", "old\n");
  r = play({"--html=/proc/self/fd/1", "art.ans"}, append);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(dir.read("log").substr(0, 19), "old\n<!DOCTYPE html>");

  RunOptions socket;
  socket.stdout_socket = socket.stdin_socket = true;
  socket.stdin_bytes = "art\r\n";
  r = play({"-c", "-", "-"}, socket);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, 13), "{\"version\": 2");

  if (!make_character_device(dir.file("null"), 1, 3)) GTEST_SKIP() << "no device node can be made here";
  r = play({"-c", "null", "null"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

// A recording through the PC's screen, as asciinema prints it to a
// terminal of the recording's size, shows what the PC showed: lines that
// wrap at the SAUCE record's width, bright and iCE colours, the low bytes'
// glyphs. Then it leaves autowrap on and the scroll region whole.
TEST_F(Marqplay, ThroughThePcScreenAsciinemaShowsWhatThePcShowed) {
  SauceFields f;
  f.width = 40;
  f.flags = 1;  // iCE colour
  std::string art = "\x1b[0;1;33;44m";
  for (int i = 0; i < 3; ++i) art += std::string(40, static_cast<char>('a' + i));  // no line ends
  art += "\x1b[0;5;41m\x03\x19\x1b[0m ok\r\n\x1b[24;99Hx";
  dir.write("art.ans", art + "\x1A" + sauce_record(f));
  RunResult r = play({"-b", "19200", "-c", "rec.cast", "art.ans"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  Cast cast = read_cast(dir.read("rec.cast"));
  EXPECT_EQ(cast.header, R"({"version": 2, "width": 40, "height": 25, "title": "Test art")" + theme);

  PcGrid pc(40, 25, true);
  pc.feed(art);
  VtScreen vt(25, 40);
  vt.feed_utf8(asciinema_cat("rec.cast"));
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 40; ++col) {
      EXPECT_EQ(describe(vt.pc_cell(row, col)), describe(pc.cell(row, col))) << "row " << row << ", column " << col;
    }
  }
  EXPECT_EQ(vt.text(4, 1, 5), "\u2665\u2193 ok");
  // Autowrap: a line longer than the terminal goes on in the next row; the
  // scroll region: a line feed in the last row scrolls the first away.
  vt.feed_utf8("\x1b[2J\x1b[HQ\x1b[25;1H\n\x1b[2;1H" + std::string(41, 'W'));
  EXPECT_EQ(vt.cell(1, 1).glyph, U' ');
  EXPECT_EQ(vt.cell(3, 1).glyph, U'W');
}

}  // namespace
}  // namespace marquil::test
