// marqplay's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/record/cast.h"
#include "player/record/picture_settings.h"
#include "player/screen/layout.h"
#include "player/screen/pc_pen.h"
#include "player/source/art_source.h"
#include "player/source/encoding.h"

namespace marquil::player {

// How the stream reaches the terminal: through the model of the PC's
// screen (pc_screen.h), or as it is.
enum class ScreenMode { pc, raw };

struct Options {
  std::optional<std::uint32_t> baud;          // -b; none where not given
  std::optional<std::uint32_t> baud_setting;  // MARQUIL_BAUD, read where -b is not given (line_speed.h)
  Encoding encoding = Encoding::automatic;
  bool loop = false;
  SauceMode sauce = SauceMode::strip;
  std::optional<std::string> cast;
  std::optional<std::string> html;
  std::optional<std::string> png;
  std::optional<std::string> gif;
  PictureOptions picture;  // how --png and --gif draw
  std::optional<Size> size;
  std::optional<ScreenMode> screen;  // none: pc to a terminal and in a recording, else raw
  std::optional<ArtView> view;       // none: as the file's SAUCE record has it (layout.h)
  bool ice = false;                  // iCE colours for every file, whatever its SAUCE record says
  std::optional<Palette> colors;     // none: as COLORTERM says (colors_for)
  bool help = false;
  bool version = false;
  std::vector<std::string> files;  // "-" is standard input; never empty
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is good
};

ParsedOptions parse_options(int argc, char** argv);

// The words of the options' arguments.
std::optional<std::uint32_t> parse_baud(std::string_view word);
std::optional<Size> parse_size(std::string_view word);
// A font's name as --font takes it: as a SAUCE record names it, in any
// case ("ibm vga50").
std::optional<FontId> parse_font(std::string_view word);
// The palette for a value of COLORTERM (null when it is not set): vga where
// the terminal says it takes 24-bit colour ("truecolor", "24bit").
Palette colors_for(const char* colorterm);

extern const char usage_text[];

}  // namespace marquil::player
