// marqplay's run through the in-memory host: the modes over the same
// files, failures that let the run go on, the refusal of a recording over
// an input, the copy of a pipe for --loop, and a key while a pipe is read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "player/player.h"
#include "player/raw_farewell.h"
#include "player/record/cast.h"
#include "support/fake_host.h"
#include "support/page_ops_replay.h"
#include "support/page_parts.h"
#include "support/player_options.h"
#include "support/sauce_file.h"

namespace marquil::player {
namespace {

using test::FakeHost;
using test::HostFile;

const std::string block = "\xE2\x96\x88";  // U+2588, the glyph of byte 219
const std::string new_pass = "\x1b[0m\x1b[2J\x1b[H";

std::string pc_theme() {
  std::string theme;
  append_pc_theme(theme);
  return theme;
}
const std::string theme = pc_theme();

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
       {"-b", "9600", "-c", "rec.cast", "--screen=raw"},
       "",
       "",
       {"open a.ans", "create rec.cast", "open -", "spool"},
       "{\"version\": 2, \"width\": 80, \"height\": 25, \"title\": \"Alpha\", \"theme\": " + theme +
           "}\n"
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

// A title's controls, C1 in UTF-8 among them, show as \xNN in a recording's
// header and a page's, as in a message: a player may show the title on a
// terminal.
TEST(Player, ATitlesControlsShowAsHexInTheRecording) {
  for (const std::string mode : {"--cast=rec", "--html=rec"}) {
    SCOPED_TRACE(mode);
    FakeHost host;
    host.files["a.ans"] = {with_record("A\r\n",
                                       "Hi\xC2\x9B"
                                       "2J\x1b]0;X")};
    EXPECT_EQ(run(host, {"-e", "utf8", mode, "a.ans"}), 0) << host.err;
    EXPECT_NE(host.outputs["rec"].find(R"("title": "Hi\\xC2\\x9B2J\\x1B]0;X")"), std::string::npos)
        << host.outputs["rec"].substr(0, 300);
    EXPECT_TRUE(host.committed["rec"]);
  }
}

// A file that cannot be opened, and one whose read fails part-way, are
// reported; the files after them still play, or go into the recording.
// The names in --sauce=show's listing and notes show control bytes as
// \xNN, as every message does.
TEST(Player, NamesInTheListingShowControlBytesSafely) {
  FakeHost host;
  host.files["\x1b[2Ja.ans"] = {with_record("A\r\n", "Alpha")};
  host.files["b\a.ans"] = {"B\r\n"};
  EXPECT_EQ(run(host, {"--sauce=show", "\x1b[2Ja.ans", "b\a.ans"}), 0);
  EXPECT_EQ(host.out.substr(0, host.out.find('\n')), "file: \\x1B[2Ja.ans");
  EXPECT_EQ(host.err, "marqplay: b\\x07.ans: no SAUCE record\n");
}

TEST(Player, AFileThatFailsIsReportedAndTheRestGoOn) {
  for (std::string mode : {"play", "-c", "--html=rec.html"}) {
    SCOPED_TRACE(mode);
    FakeHost host;
    host.files["a.ans"] = {"first\r\n"};
    host.files["bad.ans"] = {std::string(300'000, 'x'), true, 20, EIO};
    host.files["c.ans"] = {"third\r\n"};
    std::vector<std::string> words = {"-e", "utf8", "a.ans", "missing.ans", "bad.ans", "c.ans"};
    if (mode == "-c") words.insert(words.begin(), {"-c", "rec.cast"});
    if (mode != "play" && mode != "-c") words.insert(words.begin(), mode);
    EXPECT_EQ(run(host, words), 1);
    EXPECT_EQ(host.err,
              "marqplay: missing.ans: No such file or directory\n"
              "marqplay: bad.ans: Input/output error\n");
    const std::string played = mode == "play" ? host.out
                               : mode == "-c" ? host.outputs["rec.cast"]
                                              : test::page_text(host.outputs["rec.html"]);
    const std::size_t first = played.find("first"), x = played.find('x'), third = played.find("third");
    EXPECT_TRUE(first < x && x < third && third != std::string::npos) << played.substr(0, 200);
    const std::size_t xs = std::count(played.begin(), played.end(), 'x');
    EXPECT_GT(xs, 0u);
    EXPECT_LT(xs, 300'000u);
  }
}

TEST(Player, ARecordingNeverWritesOverAnInput) {
  for (std::string mode : {"--cast=", "--html="}) {
    SCOPED_TRACE(mode);
    FakeHost host;
    host.files["art.ans"] = {"keep me\r\n"};
    host.links["link.ans"] = "art.ans";
    EXPECT_EQ(run(host, {mode + "link.ans", "other.ans", "art.ans"}), 1);
    EXPECT_EQ(host.err, "marqplay: link.ans: input file is output file\n");
    EXPECT_TRUE(host.calls.empty());

    // An output that cannot be created ends the run at its first write: a
    // cast's at the end of each input, a page's at its end. No input that
    // can be read: no file.
    FakeHost denied;
    denied.files["art.ans"] = {"art\r\n"};
    denied.files["more.ans"] = {"more\r\n"};
    denied.create_error = EACCES;
    EXPECT_EQ(run(denied, {mode + "rec", "art.ans", "more.ans"}), 1);
    EXPECT_EQ(denied.err, "marqplay: rec: Permission denied\n");
    std::vector<std::string> calls = {"open art.ans", "create rec"};
    if (mode == "--html=") calls.insert(calls.begin() + 1, "open more.ans");
    EXPECT_EQ(denied.calls, calls);

    FakeHost none;
    EXPECT_EQ(run(none, {mode + "rec", "missing.ans"}), 1);
    EXPECT_EQ(none.calls, std::vector<std::string>{"open missing.ans"});
  }
}

// A web page of two inputs, one of them a pipe: the title of the first,
// the speed given (38400 baud for none or 0) and the loop switch in its
// settings; each input a file of its own, at the PC screen's size (the
// SAUCE record's width, --size's rows), through the PC's screen; and a
// speed code that sets the speed from the byte after it.
TEST(Player, AWebPagePlaysEveryInputInTurnThroughThePcScreen) {
  struct Case {
    std::vector<std::string> words;
    std::string settings;
    unsigned rows;
  } cases[] = {
      {{"-b", "9600", "-l"}, R"({"baud": 9600, "loop": true, )", 25},
      {{"-b", "0", "-s", "132x50"}, R"({"baud": 38400, "loop": false, )", 50},
  };
  for (Case& c : cases) {
    FakeHost host;
    host.files["a.ans"] = {with_record("A\xDB\r\n", "Alpha")};
    host.files["-"] = {"B\x1b[0;4*rC\r\n", false};
    c.words.insert(c.words.end(), {"--html=page.html", "-e", "cp437", "a.ans", "-"});
    EXPECT_EQ(run(host, c.words), 0);
    EXPECT_EQ(host.out, "");
    EXPECT_EQ(host.err, "");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"open a.ans", "open -", "spool", "create page.html"}));
    const std::string& page = host.outputs["page.html"];
    EXPECT_EQ(test::between(page, "<title>", "</title>"), "Alpha");
    EXPECT_EQ(test::page_data(page, "settings").substr(0, c.settings.size()), c.settings);
    const std::vector<test::PageFilePart> files = test::page_files(page);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(test::between(files[0].settings, "\"title\": ", ","), "\"Alpha\"");
    EXPECT_EQ(test::between(files[1].settings, "\"title\": ", ","), "null");
    const unsigned columns = c.rows == 50 ? 132 : 80;
    for (const test::PageFilePart& file : files) {
      EXPECT_NE(file.settings.find("\"rows\": " + std::to_string(c.rows)), std::string::npos) << file.settings;
      EXPECT_NE(file.settings.find("\"columns\": " + std::to_string(columns)), std::string::npos) << file.settings;
    }
    const test::Replayed a = test::replay(files[0].ops, columns, c.rows),
                         b = test::replay(files[1].ops, columns, c.rows);
    EXPECT_EQ(a.text + b.text,
              "A\xDB"
              "BC");
    EXPECT_EQ(b.grid.at(0, 1).glyph, 'C');
    using Marks = std::vector<std::pair<std::uint64_t, std::optional<std::uint32_t>>>;
    EXPECT_EQ(b.speeds, (Marks{{8, 2400}}));
    EXPECT_EQ(a.length + b.length, 15u);
  }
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
    EXPECT_EQ(run(host, {"-e", "utf8", "--screen=raw", "-l", "-", "fifo", "a.ans"}), 0);
    const std::string pass = new_pass + "S\r\nP\r\nA\r\n";
    EXPECT_EQ(host.out, std::string(raw_opening) + pass + pass + pass);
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
    std::vector<std::string> words = {"--screen=raw", "a.ans", "fifo", "a.ans"};
    if (loop) words.insert(words.begin(), "-l");
    EXPECT_EQ(run(host, words), 0);
    EXPECT_EQ(host.out, std::string(raw_opening) + (loop ? new_pass : "") + "A\r\n");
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
      {true, false, {"a.ans", "-"}, true, std::string(raw_opening) + "Atyped"},
      {true, true, {"a.ans"}, true, std::string(raw_opening) + "A"},
      {true, true, {"a.ans", "-"}, false, std::string(raw_opening) + "Atyped" + std::string(raw_farewell(false))},
      {false, false, {"a.ans"}, false, "A"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.out);
    FakeHost host;
    host.output_terminal = c.output_terminal;
    host.input_terminal = c.input_terminal;
    host.files["a.ans"] = {"A"};
    host.files["-"] = {"typed", false};
    c.files.insert(c.files.begin(), "--screen=raw");
    EXPECT_EQ(run(host, c.files), 0);
    EXPECT_EQ(host.keyboard_taken, c.taken);
    EXPECT_EQ(host.out, c.out);
    EXPECT_EQ(host.keyboard.farewells, c.taken ? std::vector<std::string>{"elsewhere"} : std::vector<std::string>{});
  }
}

// The screen: pc to a terminal, raw to a file or a pipe unless asked for;
// the set-up first, the farewell at the end, the keyboard's when there is
// one, so that a signal gets it too.
TEST(Player, ThePcScreenPlaysToATerminalAndAFileGetsTheStreamAsItIs) {
  const std::string opening = "\x1b[?7l\x1b[1;25r\x1b[0;37;40m\x1b[2J\x1b[H";
  struct Case {
    const char* what;
    bool terminal;
    std::vector<std::string> words;
    std::string out;
    std::vector<std::string> said;
  } cases[] = {
      {"a terminal", true, {}, opening + "A\x1b[0;91;40mB", {std::string(screen_farewell(false))}},
      {"a terminal, raw",
       true,
       {"--screen=raw"},
       std::string(raw_opening) + "A\x1b[1;31mB",
       {std::string(raw_farewell(false))}},
      {"a file", false, {}, "A\x1b[1;31mB", {}},
      {"a file, pc", false, {"--screen=pc"}, opening + "A\x1b[0;91;40mB" + std::string(screen_farewell(false)), {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost host;
    host.output_terminal = c.terminal;
    host.files["a.ans"] = {"A\x1b[1;31mB"};
    c.words.push_back("a.ans");
    EXPECT_EQ(run(host, c.words), 0);
    EXPECT_EQ(host.out, c.out);
    EXPECT_EQ(host.keyboard.said, c.said);
    EXPECT_EQ(host.held_notes, "");
  }
}

// Each pass of a loop starts through the screen, which reads the new
// pass's reset and clear as the PC does: the PC's colours, the cursor home.
// The key that stops it leaves the cursor at the picture's end, so that
// the farewell's line end goes below the picture.
TEST(Player, ALoopThroughTheScreenClearsItForEachPass) {
  FakeHost host;
  host.output_terminal = true;
  host.files["a.ans"] = {"\x1b[1;31mA"};
  host.keyboard.key_after = 4;
  EXPECT_EQ(run(host, {"-l", "a.ans"}), 0);
  const std::string clear = "\x1b[0;37;40m\x1b[2J\x1b[H", art = "\x1b[0;91;40mA";
  EXPECT_EQ(host.out, "\x1b[?7l\x1b[1;25r" + clear + art + clear + art + clear + "\x1b[25;80H");
}

// The screen is the first file's: --size over its SAUCE width, iCE colour
// by the record or --ice, the palette asked for.
TEST(Player, TheScreenIsSetUpFromTheFirstFile) {
  test::SauceFields f;
  f.width = 40;
  f.flags = 1;  // iCE colour
  FakeHost host;
  host.files["wide.ans"] = {"\x1b[5;44m" + std::string(41, 'x') + "\x1A" + test::sauce_record(f)};
  host.files["next.ans"] = {"\x1b[5;44mz"};
  EXPECT_EQ(run(host, {"--screen=pc", "--size=100x30", "--colors=vga", "wide.ans", "next.ans"}), 0);
  const std::string blue_bright = "\x1b[0;38;2;170;170;170;48;2;85;85;255m";
  EXPECT_EQ(host.out, "\x1b[?7l\x1b[1;30r\x1b[0;38;2;170;170;170;48;2;0;0;0m\x1b[2J\x1b[H" + blue_bright +
                          std::string(41, 'x') + "\x1b[0;38;2;170;170;170;48;2;0;0;170;5mz" +
                          std::string(screen_farewell(false)));

  FakeHost ice;
  ice.files["a.ans"] = {"\x1b[5;44mz"};
  EXPECT_EQ(run(ice, {"--screen=pc", "--ice", "a.ans"}), 0);
  EXPECT_NE(ice.out.find("\x1b[0;37;104mz"), std::string::npos) << ice.out;
}

// A terminal smaller than the screen: the art plays clipped, and a note
// says so at the end, as the screen is cleared at the start.
TEST(Player, ATerminalSmallerThanTheScreenIsNotedForTheEnd) {
  struct Case {
    rt::TerminalSize terminal;
    std::string note;
  } cases[] = {
      {{80, 24}, "marqplay: a.ans: needs 80x25, the terminal is 80x24\n"},
      {{79, 25}, "marqplay: a.ans: needs 80x25, the terminal is 79x25\n"},
      {{80, 25}, ""},
      {{132, 50}, ""},
      {{0, 0}, ""},
  };
  for (const Case& c : cases) {
    FakeHost host;
    host.output_terminal = true;
    host.terminal_size = c.terminal;
    host.files["a.ans"] = {"art"};
    EXPECT_EQ(run(host, {"a.ans", "a.ans"}), 0);
    EXPECT_EQ(host.held_notes, c.note) << c.terminal.columns << "x" << c.terminal.rows;
    EXPECT_EQ(host.err, "");
  }
}

// Each file starts at the run's speed, whatever a speed code in the file
// before chose.
TEST(Player, EachFileStartsAtTheRunsSpeed) {
  FakeHost host;
  host.files["fast.ans"] = {"\x1b[0;0*r" + std::string(960, 'f')};
  host.files["slow.ans"] = {std::string(960, 's')};
  const std::int64_t start = host.line.clock;
  EXPECT_EQ(run(host, {"--screen=pc", "-b", "9600", "fast.ans", "slow.ans"}), 0);
  // The code's 7 bytes at 9600 baud, then nothing until the second file's
  // 960 bytes, a second at 9600 baud.
  EXPECT_EQ(host.line.clock - start, 1'007'291'667);
}

// A speed code changes the pace only where the line has a speed: played
// to a file or a pipe without one, or with -b 0, nothing waits; at a
// terminal, or with a speed, the bytes after it go at the code's.
TEST(Player, ASpeedCodeMakesNoConversionWait) {
  struct Case {
    const char* what;
    std::vector<std::string> words;
    bool terminal;
    std::string setting;  // MARQUIL_BAUD
    std::int64_t waited;
  } cases[] = {
      {"to a file", {}, false, "", 0},
      {"to a file, -b 0", {"-b", "0"}, false, "", 0},
      {"to a terminal, -b 0", {"-b", "0"}, true, "", 0},
      {"to a terminal, MARQUIL_BAUD=0", {}, true, "0", 0},
      // The code's 7 bytes at the terminal's 9600 baud, then 240 bytes at
      // 2400 baud: a second.
      {"to a terminal", {}, true, "", 1'007'291'667},
      {"to a file, -b 9600", {"-b", "9600"}, false, "", 1'007'291'667},
      {"to a file, MARQUIL_BAUD=9600", {}, false, "9600", 1'007'291'667},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost host;
    host.output_terminal = c.terminal;
    host.line.speed = 9600;
    host.files["a.ans"] = {"\x1b[0;4*r" + std::string(240, 'a')};
    c.words.insert(c.words.end(), {"--screen=pc", "a.ans"});
    ParsedOptions parsed = test::parse_player_options(c.words);
    if (!c.setting.empty()) parsed.options.baud_setting = std::stoul(c.setting);
    const std::int64_t start = host.line.clock;
    EXPECT_EQ(run_player(parsed.options, host), 0);
    EXPECT_EQ(host.line.clock - start, c.waited);
  }
}

// A recording made at a terminal is timed as one made anywhere else: at
// 38400 baud without -b, not at the terminal's speed (9600 here, which
// would make 8 events of the 128 bytes).
TEST(Player, ARecordingIsTimedAlikeWhereverItIsMade) {
  for (bool terminal : {false, true}) {
    FakeHost host;
    host.output_terminal = terminal;
    host.line.speed = 9600;
    host.files["a.ans"] = {std::string(128, 'a')};
    EXPECT_EQ(run(host, {"-c", "rec.cast", "--screen=raw", "a.ans"}), 0);
    const std::string& cast = host.outputs["rec.cast"];
    EXPECT_EQ(std::count(cast.begin(), cast.end(), '\n'), 3) << terminal;
    EXPECT_NE(cast.find("[0.016666, \"o\", \"" + std::string(64, 'a') + "\"]\n"), std::string::npos);
  }
}

// A recording goes through the screen unless asked not to: it is the
// screen's size, and the speed codes set its times.
TEST(Player, ARecordingThroughTheScreenIsTimedByItsSpeedCodes) {
  test::SauceFields f;
  f.width = 40;
  f.title = "Codes";
  FakeHost host;
  host.files["a.ans"] = {std::string(16, 'a') + "\x1b[0;4*r" + std::string(8, 'b') + "\x1A" + test::sauce_record(f)};
  EXPECT_EQ(run(host, {"-b", "9600", "-c", "rec.cast", "a.ans"}), 0);
  EXPECT_EQ(host.outputs["rec.cast"],
            "{\"version\": 2, \"width\": 40, \"height\": 25, \"title\": \"Codes\", \"theme\": " + theme +
                "}\n"
                "[0.000000, \"o\", \"\\u001b[?7l\\u001b[1;25r\\u001b[0;37;40m\\u001b[2J\\u001b[Haaaaaaaaaaaaaaaa\"]\n"
                "[0.023958, \"o\", \"bbbb\"]\n"
                "[0.040624, \"o\", \"bbbb\"]\n"
                "[0.057291, \"o\", \"\\u001b[?7h\\u001b7\\u001b[r\\u001b8\\u001b[0m\\u000d\\u000a\"]\n");
}

}  // namespace
}  // namespace marquil::player
