// The PC screen model's bytes: what it sets up and puts back, the speed
// codes and where they fall, the colours, what never reaches the terminal,
// and its shortcuts, held to its steps. What the terminal then shows is in
// tests/screen.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "player/screen/pc_screen.h"
#include "player/source/encoding.h"
#include "support/random_art.h"
#include "support/screen_fixtures.h"

namespace marquil::player {

// The model with its shortcuts off: each byte and sequence taken on its
// own.
struct PcScreenShortcuts {
  static void turn_off(PcScreen& screen) { screen.shortcuts_ = false; }
};

namespace {

using test::marquil_streams;
using test::random_art;

struct Model {
  explicit Model(ScreenSettings s = {}) : screen(s) {}
  // Everything up to the end of `in`, speed codes and all; the steps it
  // took are kept.
  std::string feed(std::string_view in) {
    std::string out;
    while (!in.empty()) {
      PcScreen::Step step = screen.convert(in, out);
      steps.push_back(step);
      in.remove_prefix(step.used);
    }
    return out;
  }
  PcScreen screen;
  std::vector<PcScreen::Step> steps;
};

TEST(PcScreen, SetsTheTerminalUpAndPutsItBack) {
  ScreenSettings s;
  s.view_rows = 24;
  Model run(s);
  std::string out;
  run.screen.open(out);
  EXPECT_EQ(out, "\x1b[?7l\x1b[1;24r\x1b[0;37;40m\x1b[2J\x1b[H");
  run.feed("text\r\n");
  out.clear();
  run.screen.close(out);
  EXPECT_EQ(out, "\x1b[?7h\0337\x1b[r\0338\x1b[0m");
  EXPECT_EQ(screen_farewell(false), "\x1b[?7h\0337\x1b[r\0338\x1b[0m\r\n");
  // After a stop, all of it again, with the cursor and the colours.
  run.feed("\x1b[1;32mgo");
  out.clear();
  run.screen.resume(out);
  EXPECT_EQ(out, "\x1b[?7l\x1b[1;24r\x1b[2;3H\x1b[0;92;40m");

  // A cursor that the terminal does not show is brought to the nearest
  // place that it does, before the farewell.
  s.view_columns = 40;
  Model clipped(s);
  clipped.screen.open(out);
  EXPECT_FALSE(clipped.feed(std::string(50, 'x')).empty());
  out.clear();
  clipped.screen.close(out);
  EXPECT_EQ(out, "\x1b[1;40H" + std::string(screen_farewell(false)));
}

TEST(PcScreen, SpeedCodesAreTakenOutAndEndTheirStep) {
  struct Case {
    const char* code;
    std::uint32_t baud;
  } cases[] = {
      {"\x1b[0;6*r", 9600}, {"\x1b[;1*r", 300}, {"\x1b[1;11*r", 115200}, {"\x1b[0;8*r", 38400}, {"\x1b[0;0*r", 0},
      {"\x1b[*r", 0},       {"\x1b[1*r", 0},    {"\x1b[0;*r", 0},        {"\x1b[;4*r", 2400},   {"\x1b[0;10*r", 76800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code + 1);
    Model run;
    const std::string code = c.code;
    EXPECT_EQ(run.feed("ab" + code + "cd"), "\x1b[0;37;40mabcd");
    ASSERT_EQ(run.steps.size(), 2u);
    EXPECT_EQ(run.steps[0].used, 2 + code.size());
    EXPECT_EQ(run.steps[0].speed, c.baud);
    EXPECT_EQ(run.steps[1].used, 2u);
    EXPECT_FALSE(run.steps[1].speed);
  }
  for (unsigned code = 0; code < 12; ++code) {
    static constexpr std::uint32_t bauds[] = {0, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 76800, 115200};
    EXPECT_EQ(speed_code_baud(code), bauds[code]);
  }
}

TEST(PcScreen, ASpeedCodeCutBetweenPiecesTakesEffectWhereItEnds) {
  Model run;
  EXPECT_EQ(run.feed("x\x1b[0;"), "\x1b[0;37;40mx");
  EXPECT_EQ(run.feed("5*ry"), "y");
  ASSERT_EQ(run.steps.size(), 3u);
  EXPECT_EQ(run.steps[0].used, 5u);
  EXPECT_FALSE(run.steps[0].speed);
  EXPECT_EQ(run.steps[1].used, 3u);
  EXPECT_EQ(run.steps[1].speed, 4800u);
}

TEST(PcScreen, ASpeedCodeThatDoesNotFitPassesAsItIs) {
  for (const char* code : {"\x1b[2;6*r", "\x1b[0;12*r", "\x1b[0;6;1*r", "\x1b[99999*r", "\x1b[;;*r"}) {
    SCOPED_TRACE(code + 1);
    Model run;
    EXPECT_EQ(run.feed(std::string("a") + code + "b"), std::string("\x1b[0;37;40ma") + code + "b");
    for (const PcScreen::Step& step : run.steps) EXPECT_FALSE(step.speed);
  }
}

// Nothing that could move the terminal's cursor outside the screen, change
// its modes, its scroll region or its palette, or make it answer.
TEST(PcScreen, SequencesThePcDidNotKnowAreTakenOut) {
  for (const char* sequence :
       {"\x1b[6n", "\x1b[c",     "\x1b[>c",   "\x1b[?7h",   "\x1b[?25l",   "\x1b[?6h",    "\x1b[=7l",
        "\x1b[r",  "\x1b[5;10r", "\033c",     "\0337",      "\0338",       "\033D",       "\033M",
        "\x1b(0",  "\x1b[!p",    "\x1b[3J",   "\x1b[3G",    "\x1b[5d",     "\x1b[2E",     "\x1b[S",
        "\x1b[T",  "\x1b[4X",    "\x1b[1*5r", "\x1b[1;2 q", "\x1b[5;5;5t", "\x1b[?0;6*r", "\x1b[0:6*r"}) {
    SCOPED_TRACE(sequence + 1);
    Model run;
    EXPECT_EQ(run.feed(sequence), "");
    EXPECT_EQ(run.screen.row(), 1u);
    EXPECT_EQ(run.screen.column(), 1u);
  }
}

TEST(PcScreen, WritesLineEndsThatTheTerminalsOutputProcessingLeavesAlone) {
  Model run;
  // CR LF, a lone LF (IND, so that no CR is added on the way), and the
  // wrap at the 80th character.
  EXPECT_EQ(run.feed("ab\r\ncd\nef"), "\x1b[0;37;40mab\r\ncd\033Def");
  EXPECT_EQ(run.screen.row(), 3u);
  EXPECT_EQ(run.screen.column(), 5u);
  EXPECT_EQ(run.feed("\r\n" + std::string(80, 'x') + "y"), "\r\n" + std::string(80, 'x') + "\r\ny");
  EXPECT_EQ(run.screen.row(), 5u);
}

TEST(PcScreen, WritesTheColoursInForceOnceBeforeTheCellsThatNeedThem) {
  Model run;
  EXPECT_EQ(run.feed("\x1b[31m\x1b[1m\x1b[44m"), "");
  EXPECT_EQ(run.feed("X\x1b[1;31;44mY\x1b[0;1;31;44mZ"), "\x1b[0;91;44mXYZ");
  EXPECT_EQ(run.screen.colours(), "\x1b[0;91;44m");

  ScreenSettings vga;
  vga.palette = Palette::vga;
  vga.ice = true;
  Model ice(vga);
  ice.feed("\x1b[1;34;45;5m");
  EXPECT_EQ(ice.screen.colours(), "\x1b[0;38;2;85;85;255;48;2;255;85;255m");
  ice.screen.set_ice(false);
  EXPECT_EQ(ice.screen.colours(), "\x1b[0;38;2;85;85;255;48;2;170;0;170;5m");
}

TEST(PcScreen, Byte26EndsTheFileAndTheNextIsShownAgain) {
  Model run;
  EXPECT_EQ(run.feed("art\x1a"), "\x1b[0;37;40mart");
  EXPECT_EQ(run.feed("SAUCE00 and all the rest\r\n\x1b[2J"), "");
  std::string out;
  run.screen.end_file(out);
  EXPECT_EQ(out, "");
  EXPECT_EQ(run.feed("next"), "next");
}

TEST(PcScreen, OutputIsUtf8WhateverTheInput) {
  std::string every_byte;
  for (int round = 0; round < 3; ++round) {
    for (int b = 0; b < 256; ++b) {
      if (b != 26) every_byte += static_cast<char>(b);
    }
  }
  for (ScreenText text : {ScreenText::cp437, ScreenText::utf8}) {
    ScreenSettings s;
    s.text = text;
    Model run(s);
    std::string out;
    run.screen.open(out);
    out += run.feed(every_byte + "\xE2\x96");
    run.screen.end_file(out);
    run.screen.close(out);
    EncodingScan scan;
    scan.feed(out);
    scan.finish();
    EXPECT_FALSE(scan.invalid());
  }
}

TEST(PcScreen, CountsCellsByCharacters) {
  ScreenSettings s;
  s.text = ScreenText::utf8;
  Model run(s);
  // Two characters of two and three bytes, a byte that is none, and the
  // cut end of one before an ASCII letter: one cell each.
  EXPECT_EQ(run.feed("\xC3\xA9\xE2\x96\x88\xFF\xE2\x96"
                     "A"),
            "\x1b[0;37;40m\xC3\xA9\xE2\x96\x88\xEF\xBF\xBD\xEF\xBF\xBD"
            "A");
  EXPECT_EQ(run.screen.column(), 6u);
  // A character a terminal may give two columns: the cursor is put back
  // where the PC has it before the next cell.
  EXPECT_EQ(run.feed("\xF0\x9F\x98\x80"
                     "b"),
            "\xF0\x9F\x98\x80\x1b[1;7Hb");
  // In the last column it would reach past the screen: U+FFFD stands there.
  EXPECT_EQ(run.feed("\x1b[1;80H\xF0\x9F\x98\x80"), "\x1b[1;80H\xEF\xBF\xBD\r\n");

  // Low bytes show their glyphs in UTF-8; for a terminal that does not take
  // UTF-8 they are '?', and bytes from 128 up pass as they are.
  EXPECT_EQ(run.feed("\x03\x7f"), "\xE2\x99\xA5\xE2\x8C\x82");
  s.text = ScreenText::bytes;
  Model bytes(s);
  EXPECT_EQ(bytes.feed(std::string("\x03\xDB\x00\x7f", 4)), "\x1b[0;37;40m?\xDB ?");
  EXPECT_EQ(bytes.screen.column(), 5u);
}

TEST(PcScreen, KnowsWhenTheCursorIsAtALineStart) {
  Model run;
  EXPECT_TRUE(run.screen.at_line_start());
  run.feed("x");
  EXPECT_FALSE(run.screen.at_line_start());
  run.feed("\r");
  EXPECT_TRUE(run.screen.at_line_start());
  run.feed(std::string(80, 'y'));
  EXPECT_TRUE(run.screen.at_line_start());
  run.feed("\x1b[5;9H");
  EXPECT_FALSE(run.screen.at_line_start());
}

// On a terminal wider than the screen, what insert character pushes past
// the screen's edge is erased, and what delete character pulls in from
// past it is blanked; the cursor goes back where it was.
// Terminals differ in the column where insert and delete line leave the
// cursor: it is put back where the PC has it.
TEST(PcScreen, InsertAndDeleteLinePutTheCursorBack) {
  Model run;
  EXPECT_EQ(run.feed("ab\x1b[L\b"), "\x1b[0;37;40mab\x1b[1L\x1b[1;3H\b");
  EXPECT_EQ(run.feed("\r\x1b[2M"), "\r\x1b[2M");
}

TEST(PcScreen, InsertAndDeleteCharacterKeepToTheScreenOnAWiderTerminal) {
  ScreenSettings s;
  s.view_columns = 84;
  s.view_rows = 28;
  Model run(s);
  EXPECT_EQ(run.feed("\x1b[@"), "\x1b[0;37;40m\x1b[1@\x1b[1;81H\x1b[K\x1b[1;1H");
  EXPECT_EQ(run.feed("\x1b[5;9H\x1b[3P"), "\x1b[5;9H\x1b[3P\x1b[5;78H\x1b[3X\x1b[5;9H");
}

// Everything the model writes and tells for an input given in pieces, the
// pieces' sizes from `seed` when `piece` is 0: the output, and after each
// step what it used, the speed code, the cursor and what is held.
std::string played(const std::string& art, const ScreenSettings& s, std::size_t piece, std::uint32_t seed,
                   bool shortcuts) {
  PcScreen screen(s);
  if (!shortcuts) PcScreenShortcuts::turn_off(screen);
  std::mt19937 random(seed);
  std::string out;
  screen.open(out);
  for (std::size_t at = 0; at < art.size();) {
    std::string_view rest = std::string_view(art).substr(at, piece > 0 ? piece : 1 + random() % 200);
    at += rest.size();
    while (!rest.empty()) {
      const PcScreen::Step step = screen.convert(rest, out);
      rest.remove_prefix(step.used);
      out += "|" + std::to_string(step.used) + "," + std::to_string(step.speed.value_or(1)) + "," +
             std::to_string(screen.row()) + "," + std::to_string(screen.column()) + "," +
             std::to_string(screen.held()) + "|";
    }
  }
  screen.end_file(out);
  screen.close(out);
  return out;
}

// The shortcuts (the colours and cells among the bytes that pass, the
// groups of sequences known from the last time, a ticker's steps, the
// pauses) write the very bytes that the model's steps write.
TEST(PcScreen, ItsShortcutsWriteWhatItsStepsWrite) {
  const std::vector<ScreenSettings> settings = test::screen_shapes();
  std::vector<std::string> inputs = marquil_streams();
  for (std::uint32_t seed = 0; seed < 80; ++seed) inputs.push_back(random_art(seed));
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    for (std::size_t k = 0; k < settings.size(); ++k) {
      for (std::size_t piece : {std::size_t{0}, inputs[i].size()}) {
        SCOPED_TRACE("input " + std::to_string(i) + ", settings " + std::to_string(k) + ", pieces of " +
                     std::to_string(piece));
        const auto seed = static_cast<std::uint32_t>(i + k);
        ASSERT_EQ(played(inputs[i], settings[k], piece, seed, true),
                  played(inputs[i], settings[k], piece, seed, false));
      }
    }
  }
}

}  // namespace
}  // namespace marquil::player
