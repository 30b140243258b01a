// marqplay's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/art_source.h"
#include "player/cast.h"
#include "player/encoding.h"

namespace marquil::player {

struct Options {
  std::optional<std::uint32_t> baud;  // none: the terminal's own speed
  Encoding encoding = Encoding::automatic;
  bool loop = false;
  SauceMode sauce = SauceMode::strip;
  std::optional<std::string> cast;
  std::optional<std::string> html;
  std::optional<Size> size;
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

extern const char usage_text[];

}  // namespace marquil::player
