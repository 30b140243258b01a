// How a picture of the PC's screen is drawn: the font, the width of a cell,
// the shape of a pixel and the scale. A file's SAUCE record may ask for
// each (its font name and its TFlags); the command line overrides it.
//
// (iCE colours are the screen's: the cells a picture is drawn from already
// show them.)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "player/record/pc_font.h"
#include "player/source/sauce.h"

namespace marquil::player {

// Square pixels, or the DOS screen's, 1.35 times as tall as wide (its 400
// lines filled a 4:3 screen).
enum class Aspect : std::uint8_t { square, dos };

constexpr unsigned max_scale = 8;

struct PictureSettings {
  FontId font = FontId::vga;
  unsigned letter_spacing = 8;  // a cell's width in pixels: 8 or 9
  Aspect aspect = Aspect::square;
  unsigned scale = 1;  // each pixel drawn as scale by scale, 1 to max_scale
  bool operator==(const PictureSettings&) const = default;
};

// What the command line says; what it leaves unset the record says, else
// the default.
struct PictureOptions {
  std::optional<FontId> font;
  std::optional<unsigned> letter_spacing;
  std::optional<Aspect> aspect;
  unsigned scale = 1;
};

struct PictureChoice {
  PictureSettings settings;
  // Empty, or what to tell of a font that the record names and that is not
  // here: "no font \"Amiga Topaz 1+\", drawn in IBM VGA".
  std::string note;
};

// The settings for a file with the record `sauce` on a screen of
// `screen_rows` rows. The font: the command line's, else the one the
// record names, else the screen's: the 8 by 8 one for 50 rows (IBM VGA50)
// or 43 (IBM EGA43), else IBM VGA. A name that is not here gets the
// screen's, and a note. The letter spacing and the aspect: the command
// line's, else the record's TFlags (bits 1 and 2: 01 8 pixels, 10 9; bits
// 3 and 4: 01 DOS, 10 square), else 8 and square.
PictureChoice picture_settings(const std::optional<Sauce>& sauce, const PictureOptions& options, unsigned screen_rows);

// The font a name gives, as SAUCE records write them: "IBM VGA", "IBM
// VGA50", "IBM EGA" or "IBM EGA43", with or without the code page " 437"
// after it. None for any other name.
std::optional<FontId> font_named(std::string_view name);

// The words of the options: "8" or "9"; "dos" or "square"; 1 to
// max_scale.
std::optional<unsigned> parse_letter_spacing(std::string_view word);
std::optional<Aspect> parse_aspect(std::string_view word);
std::optional<unsigned> parse_scale(std::string_view word);

}  // namespace marquil::player
