/*
 * Settles each setting from the options first, then from the SAUCE record of a text file, then
 * from a default. The scale comes from the options alone. The parsers return nothing for a word
 * they don't know, which leaves the complaint to the caller.
 */
#include "player/record/picture_settings.h"

namespace marquil::player {

namespace {

constexpr FontId all_fonts[] = {FontId::vga, FontId::vga50, FontId::ega, FontId::ega43};

// Two bits of TFlags: 1 and 2 mean something, 0 (and 3) nothing.
unsigned flag_pair(const std::optional<Sauce>& sauce, unsigned shift) {
  return sauce && sauce->is_text() ? (sauce->flags >> shift) & 3u : 0u;
}

}  // namespace

std::optional<FontId> font_named(std::string_view name) {
  // "IBM VGA 437" is looked up as "IBM VGA"; a name ending in another code page keeps its ending
  // and matches nothing.
  if (name.ends_with(" 437")) name.remove_suffix(4);
  for (FontId id : all_fonts) {
    if (pc_font(id).name == name) return id;
  }
  return std::nullopt;
}

PictureChoice picture_settings(const std::optional<Sauce>& sauce, const PictureOptions& options, unsigned screen_rows) {
  PictureChoice choice;
  PictureSettings& s = choice.settings;
  s.font = screen_rows == 50 ? FontId::vga50 : screen_rows == 43 ? FontId::ega43 : FontId::vga;
  const std::string_view named = sauce && sauce->is_text() ? std::string_view(sauce->font) : std::string_view();
  if (options.font) {
    s.font = *options.font;
  } else if (!named.empty()) {
    std::optional<FontId> font = font_named(named);
    if (!font) {
      // s.font still holds the font chosen by the screen's rows.
      font = s.font;
      choice.note = "no font \"" + std::string(named) + "\", drawn in " + std::string(pc_font(*font).name);
    }
    s.font = *font;
  }
  // Flags of 0x0C, binary 01100, give a spacing of 2 and an aspect of 1: 9 pixels and DOS.
  const unsigned spacing = flag_pair(sauce, 1), aspect = flag_pair(sauce, 3);
  s.letter_spacing = options.letter_spacing.value_or(spacing == 2 ? 9 : 8);
  s.aspect = options.aspect.value_or(aspect == 1 ? Aspect::dos : Aspect::square);
  s.scale = options.scale;
  return choice;
}

std::optional<unsigned> parse_letter_spacing(std::string_view word) {
  if (word == "8") return 8;
  if (word == "9") return 9;
  return std::nullopt;
}

std::optional<Aspect> parse_aspect(std::string_view word) {
  if (word == "dos") return Aspect::dos;
  if (word == "square") return Aspect::square;
  return std::nullopt;
}

std::optional<unsigned> parse_scale(std::string_view word) {
  // Reads a single digit, so max_scale has to stay below 10.
  if (word.size() != 1 || word[0] < '1' || word[0] > '0' + static_cast<int>(max_scale)) return std::nullopt;
  return static_cast<unsigned>(word[0] - '0');
}

}  // namespace marquil::player
