/*
 * Feeds lists of command-line words to the player's option parser and checks what comes out. A
 * parse yields one result holding both the options and an error text, and an empty text means
 * success, so the tests of good lines assert that first and read the options afterwards. Bad lines
 * are kept in a table that compares only the error text. The last test calls the palette choice
 * directly, without parsing any words.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/options.h"
#include "support/player_options.h"

namespace marquil::player {
namespace {

// The words are the arguments alone, without a program name: an empty list must yield "-" as the
// only file.
ParsedOptions parse(std::vector<std::string> words) { return test::parse_player_options(std::move(words)); }

TEST(PlayerOptions, GoodCommandLines) {
  ParsedOptions none = parse({});
  ASSERT_EQ(none.error, "");
  EXPECT_EQ(none.options.files, std::vector<std::string>{"-"});
  // No speed given must stay distinct from a speed of 0, which the --baud=0 case below expects as
  // a stored value.
  EXPECT_FALSE(none.options.baud);
  EXPECT_EQ(none.options.encoding, Encoding::automatic);
  EXPECT_EQ(none.options.sauce, SauceMode::strip);
  EXPECT_FALSE(none.options.screen);
  EXPECT_FALSE(none.options.ice);
  EXPECT_FALSE(none.options.colors);

  // Options are still recognized after file names, and a lone "-" is itself a file. The word "--"
  // ends the options, so the final "-b" becomes the third file instead of a speed option lacking
  // its argument. The size accepts a capital X as its separator.
  ParsedOptions all = parse({"a.ans", "-b", "9600", "-", "--encoding=utf8", "-e", "cp437", "-l", "--sauce=keep",
                             "--size", "132X50", "--", "-b"});
  ASSERT_EQ(all.error, "");
  const Options& o = all.options;
  EXPECT_EQ(o.files, (std::vector<std::string>{"a.ans", "-", "-b"}));
  EXPECT_EQ(o.baud, 9600u);
  EXPECT_EQ(o.encoding, Encoding::cp437);  // the last one counts
  EXPECT_TRUE(o.loop);
  EXPECT_EQ(o.sauce, SauceMode::keep);
  // Stops the test here if no size was stored, since the next two lines dereference it.
  ASSERT_TRUE(o.size);
  EXPECT_EQ(o.size->columns, 132u);
  EXPECT_EQ(o.size->rows, 50u);

  ParsedOptions cast = parse({"-c", "out.cast", "--baud=0", "--sauce", "strip", "x.ans"});
  ASSERT_EQ(cast.error, "");
  EXPECT_EQ(cast.options.cast, "out.cast");
  EXPECT_EQ(cast.options.baud, 0u);
  ParsedOptions html = parse({"--html", "page.html", "-l", "x.ans"});
  ASSERT_EQ(html.error, "");
  EXPECT_EQ(html.options.html, "page.html");
  EXPECT_TRUE(html.options.loop);  // the page loops
  // The screen mode is given twice, raw and then pc, and the later one must win.
  ParsedOptions screen = parse({"--screen=raw", "--ice", "--colors", "vga", "--screen", "pc"});
  ASSERT_EQ(screen.error, "");
  EXPECT_EQ(screen.options.screen, ScreenMode::pc);
  EXPECT_TRUE(screen.options.ice);
  EXPECT_EQ(screen.options.colors, Palette::vga);
  EXPECT_EQ(parse({"--colors=terminal"}).options.colors, Palette::terminal);
  EXPECT_EQ(parse({"--view=canvas"}).options.view, ArtView::canvas);
  EXPECT_EQ(parse({"--view", "screen"}).options.view, ArtView::screen);
  EXPECT_EQ(parse({"x.ans"}).options.view, std::nullopt);
  // Short options without arguments can share one dash; this checks that the first letter of such
  // a pair takes effect.
  EXPECT_TRUE(parse({"-hV"}).options.help);
  EXPECT_TRUE(parse({"--version"}).options.version);
}

// Limits are probed just past their ends: 4294967296 is 2^32, one more than 32 bits hold, and
// 65536 is one above the largest column count. "--s" fails because several long names start that
// way, while "--htm" is a unique prefix and gets as far as the conflict with --cast. Conflict
// messages name the options in a fixed order, not the typed one: --gif before --html still reports
// "--html and --gif".
TEST(PlayerOptions, BadCommandLinesSayWhatIsWrongOnOneLine) {
  struct Case {
    std::vector<std::string> words;
    // The message without its closing hint, which the loop adds to each row.
    std::string error;
  } cases[] = {
      {{"-b", "96OO"}, "invalid baud rate '96OO'"},
      {{"-b", "-1"}, "invalid baud rate '-1'"},
      {{"--baud=+5"}, "invalid baud rate '+5'"},
      {{"--baud", ""}, "invalid baud rate ''"},
      {{"-b", "4294967296"}, "invalid baud rate '4294967296'"},
      {{"-s", "80"}, "invalid size '80': COLSxROWS, 1 to 65535 each"},
      {{"-s", "0x25"}, "invalid size '0x25': COLSxROWS, 1 to 65535 each"},
      {{"-s", "80x"}, "invalid size '80x': COLSxROWS, 1 to 65535 each"},
      {{"-s", "65536x1"}, "invalid size '65536x1': COLSxROWS, 1 to 65535 each"},
      {{"-s", "80x25x1"}, "invalid size '80x25x1': COLSxROWS, 1 to 65535 each"},
      {{"-e", "latin1"}, "invalid encoding 'latin1': auto, cp437 or utf8"},
      {{"--sauce=drop"}, "invalid SAUCE mode 'drop': strip, keep or show"},
      {{"--screen=dos"}, "invalid screen 'dos': pc or raw"},
      {{"--colors=256"}, "invalid colors '256': vga or terminal"},
      {{"--view=whole"}, "invalid view 'whole': screen or canvas"},
      {{"--ice=1"}, "option '--ice' doesn't allow an argument"},
      {{"-x"}, "invalid option -- 'x'"},
      {{"-lx"}, "invalid option -- 'x'"},
      {{"--nope=1"}, "unrecognized or ambiguous option '--nope'"},
      {{"--s=1"}, "unrecognized or ambiguous option '--s'"},
      {{"--loop=1"}, "option '--loop' doesn't allow an argument"},
      {{"-b"}, "option requires an argument -- 'b'"},
      {{"--cast"}, "option '--cast' requires an argument"},
      {{"--cast="}, "empty file name for --cast"},
      {{"-c", "x.cast", "--sauce=show"}, "--cast and --sauce=show do not go together"},
      {{"-c", "x.cast", "-l"}, "--cast and --loop do not go together"},
      {{"--html="}, "empty file name for --html"},
      {{"--htm=x.html", "-c", "x.cast"}, "--cast and --html do not go together"},
      {{"--html=x.html", "--sauce=show"}, "--html and --sauce=show do not go together"},
      {{"--png="}, "empty file name for --png"},
      {{"--gif="}, "empty file name for --gif"},
      {{"--png=a.png", "--cast=a.cast"}, "--cast and --png do not go together"},
      {{"--gif=a.gif", "--html=a.html"}, "--html and --gif do not go together"},
      {{"--gif=a.gif", "--png=a.png"}, "--png and --gif do not go together"},
      {{"--png=a.png", "--sauce=show"}, "--png and --sauce=show do not go together"},
      {{"--gif=a.gif", "--sauce=show"}, "--gif and --sauce=show do not go together"},
      {{"--png=a.png", "-l"}, "--png and --loop do not go together"},
      {{"--png=a.png", "--font=IBM CGA"}, "invalid font 'IBM CGA': IBM VGA, IBM VGA50, IBM EGA or IBM EGA43"},
      {{"--png=a.png", "--letter-spacing=10"}, "invalid letter spacing '10': 8 or 9"},
      {{"--png=a.png", "--aspect=tall"}, "invalid aspect 'tall': square or dos"},
      {{"--png=a.png", "--scale=0"}, "invalid scale '0': 1 to 8"},
      {{"--png=a.png", "--scale=9"}, "invalid scale '9': 1 to 8"},
      {{"--scale=2"}, "--scale is for --png and --gif"},
      {{"-c", "a.cast", "--aspect=dos"}, "--aspect is for --png, --gif and --html"},
      {{"--html=a.html", "--scale=2"}, "--scale is for --png and --gif"},
  };
  // A failure is labelled with the row's first word only, so rows that start alike, such as those
  // with "-b", are told apart by the expected text.
  for (const Case& c : cases) EXPECT_EQ(parse(c.words).error, c.error + " (try 'marqplay --help')") << c.words[0];
}

TEST(PlayerOptions, PicturesAndHowTheyAreDrawn) {
  // Font names match regardless of case: "ibm ega43" selects the same font as "IBM EGA43".
  ParsedOptions png =
      parse({"--png=art.png", "--font=ibm ega43", "--letter-spacing=9", "--aspect=dos", "--scale=3", "a.ans"});
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.options.png, "art.png");
  EXPECT_EQ(png.options.picture.font, FontId::ega43);
  EXPECT_EQ(png.options.picture.letter_spacing, 9u);
  EXPECT_EQ(png.options.picture.aspect, Aspect::dos);
  EXPECT_EQ(png.options.picture.scale, 3u);
  // Looping is accepted for a GIF, though the table above rejects it for a PNG. Spacing and aspect
  // stay unset when not given, whereas scale falls back to 1.
  ParsedOptions gif = parse({"--gif=art.gif", "-l", "--font=IBM VGA 437", "a.ans", "b.ans"});
  ASSERT_EQ(gif.error, "");
  EXPECT_EQ(gif.options.gif, "art.gif");
  EXPECT_TRUE(gif.options.loop);  // the GIF loops
  EXPECT_EQ(gif.options.picture.font, FontId::vga);
  EXPECT_FALSE(gif.options.picture.letter_spacing);
  EXPECT_FALSE(gif.options.picture.aspect);
  EXPECT_EQ(gif.options.picture.scale, 1u);
  EXPECT_EQ(gif.options.files.size(), 2u);
  // A page takes letter spacing and aspect but not scale, which the table above rejects for
  // --html.
  ParsedOptions page = parse({"--html=art.html", "--letter-spacing=9", "--aspect=dos", "a.ans"});
  ASSERT_EQ(page.error, "");
  EXPECT_EQ(page.options.picture.letter_spacing, 9u);
  EXPECT_EQ(page.options.picture.aspect, Aspect::dos);
}

// Only the two exact spellings choose the vga palette; "TrueColor" fails on case alone. A null
// pointer is valid input and gives the terminal palette, like an empty string.
TEST(PlayerOptions, ColortermChoosesThePalette) {
  EXPECT_EQ(colors_for("truecolor"), Palette::vga);
  EXPECT_EQ(colors_for("24bit"), Palette::vga);
  for (const char* other : {"", "256color", "TrueColor", "yes"})
    EXPECT_EQ(colors_for(other), Palette::terminal) << other;
  EXPECT_EQ(colors_for(nullptr), Palette::terminal);
}

}  // namespace
}  // namespace marquil::player
