/*
 * Checks how a picture's font, letter spacing, aspect and scale are chosen, and how the words that
 * name them are read. An option of the command line comes before the SAUCE record's field, and
 * that before the default, which for the font depends on the number of rows: 50 give VGA50, 43
 * give EGA43, 25 give VGA. The parsers want exact spellings and answer nullopt to the others tried
 * here.
 */
#include <gtest/gtest.h>

#include "player/record/picture_settings.h"

namespace marquil::player {
namespace {

Sauce ansi(std::string font, std::uint8_t flags) {
  Sauce s;
  s.data_type = 1;
  s.file_type = 1;
  s.font = std::move(font);
  s.flags = flags;
  return s;
}

TEST(PictureSettings, TheRecordAsksAndTheCommandLineOverrides) {
  struct Case {
    const char* what;
    std::optional<Sauce> sauce;
    PictureOptions options;
    unsigned rows;
    PictureSettings expected;
    const char* note;
  };
  const PictureOptions none;
  // The record these override has flags 0x0C, which ask for 9 pixels and DOS aspect, so 8 and
  // square can only come from here. Its unknown font brings no note, as the option has already
  // picked one.
  PictureOptions all;
  all.font = FontId::ega;
  all.letter_spacing = 8;
  all.aspect = Aspect::square;
  all.scale = 3;
  // Were its font read, the result would be EGA; the plain settings expected below show that it is
  // not.
  Sauce binary = ansi("IBM EGA", 0x12);
  binary.data_type = 5;  // not a text file: its fields mean other things
  // Flag bits 1 and 2 hold the spacing, bits 3 and 4 the aspect. 0x0D is 8 + 4 + 1: aspect 01 is
  // DOS, spacing 10 is 9 pixels, and bit 0, iCE colours, changes no setting here. An unknown font
  // falls back by the rows, as no font does, and the note names the one used instead.
  const Case cases[] = {
      {"no record", std::nullopt, none, 25, {}, ""},
      {"no record, 50 rows", std::nullopt, none, 50, {FontId::vga50}, ""},
      {"no record, 43 rows", std::nullopt, none, 43, {FontId::ega43}, ""},
      {"no font named", ansi("", 0), none, 50, {FontId::vga50}, ""},
      {"VGA", ansi("IBM VGA", 0), none, 50, {FontId::vga}, ""},
      {"VGA, code page 437", ansi("IBM VGA 437", 0), none, 25, {FontId::vga}, ""},
      {"VGA50", ansi("IBM VGA50", 0), none, 25, {FontId::vga50}, ""},
      {"VGA50 437", ansi("IBM VGA50 437", 0), none, 25, {FontId::vga50}, ""},
      {"EGA", ansi("IBM EGA", 0), none, 25, {FontId::ega}, ""},
      {"EGA43", ansi("IBM EGA43 437", 0), none, 25, {FontId::ega43}, ""},
      {"an Amiga font", ansi("Amiga Topaz 1+", 0), none, 25, {}, "no font \"Amiga Topaz 1+\", drawn in IBM VGA"},
      {"another code page",
       ansi("IBM VGA 850", 0),
       none,
       50,
       {FontId::vga50},
       "no font \"IBM VGA 850\", drawn in IBM VGA50"},
      {"the 8x19 VGA font", ansi("IBM VGA25G", 0), none, 25, {}, "no font \"IBM VGA25G\", drawn in IBM VGA"},
      {"8 pixels", ansi("", 0x02), none, 25, {FontId::vga, 8}, ""},
      {"9 pixels", ansi("", 0x04), none, 25, {FontId::vga, 9}, ""},
      {"spacing 11: none", ansi("", 0x06), none, 25, {FontId::vga, 8}, ""},
      {"DOS aspect", ansi("", 0x08), none, 25, {FontId::vga, 8, Aspect::dos}, ""},
      {"square aspect", ansi("", 0x10), none, 25, {FontId::vga, 8, Aspect::square}, ""},
      {"aspect 11: none", ansi("", 0x18), none, 25, {}, ""},
      {"iCE, 9 pixels, DOS", ansi("IBM EGA", 0x0D), none, 25, {FontId::ega, 9, Aspect::dos}, ""},
      {"all overridden", ansi("Amiga Topaz 1", 0x0C), all, 25, {FontId::ega, 8, Aspect::square, 3}, ""},
      {"not a text file", binary, none, 25, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PictureChoice choice = picture_settings(c.sauce, c.options, c.rows);
    EXPECT_EQ(choice.settings, c.expected);
    EXPECT_EQ(choice.note, c.note);
  }
}

TEST(PictureSettings, ReadsTheWordsOfTheOptions) {
  EXPECT_EQ(font_named("IBM VGA"), FontId::vga);
  EXPECT_EQ(font_named("IBM EGA43 437"), FontId::ega43);
  // The suffix " 437" may come once, after one space; case and stray spaces matter.
  for (const char* name : {"", "ibm vga", "IBM VGA ", "IBM VGA 437 437", "IBM VGA437", " IBM VGA", "IBM"})
    EXPECT_EQ(font_named(name), std::nullopt) << name;
  EXPECT_EQ(parse_letter_spacing("8"), 8u);
  EXPECT_EQ(parse_letter_spacing("9"), 9u);
  for (const char* word : {"", "7", "10", "08", "9 "}) EXPECT_EQ(parse_letter_spacing(word), std::nullopt) << word;
  EXPECT_EQ(parse_aspect("dos"), Aspect::dos);
  EXPECT_EQ(parse_aspect("square"), Aspect::square);
  for (const char* word : {"", "DOS", "4:3", "squares"}) EXPECT_EQ(parse_aspect(word), std::nullopt) << word;
  // The words refused below include "9", so raising max_scale past 8 means changing that list too.
  for (unsigned n = 1; n <= max_scale; ++n) EXPECT_EQ(parse_scale(std::to_string(n)), n);
  for (const char* word : {"", "0", "9", "10", "01", "+2", "2x"}) EXPECT_EQ(parse_scale(word), std::nullopt) << word;
}

}  // namespace
}  // namespace marquil::player
