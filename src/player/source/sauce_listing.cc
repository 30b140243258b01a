#include "player/source/sauce_listing.h"

#include <cstdio>

#include "runtime/cp437.h"
#include "runtime/safe_text.h"

namespace marquil::player {

namespace {

// A control shows as '?'; as bytes, without glyphs, a C1 control (which
// a terminal may act on) as \xNN.
std::string shown(const std::string& field, bool glyphs) {
  std::string safe = field;
  for (char& c : safe)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  if (!glyphs) return rt::escape_all_controls(safe);
  std::string utf8;
  rt::cp437_to_utf8(safe, utf8);
  return utf8;
}

// The flags of an ANSi file, in words: bit 0 iCE colour, bits 1 and 2 the
// letter spacing, bits 3 and 4 the aspect ratio.
std::string flags_text(std::uint8_t flags) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02x", flags);
  std::string words;
  auto add = [&](const char* word) { words += words.empty() ? word : std::string(", ") + word; };
  if (flags & 1) add("iCE colour");
  static constexpr const char* spacing[] = {nullptr, "8-pixel font", "9-pixel font", nullptr};
  static constexpr const char* aspect[] = {nullptr, "stretched pixels", "square pixels", nullptr};
  if (const char* w = spacing[(flags >> 1) & 3]) add(w);
  if (const char* w = aspect[(flags >> 3) & 3]) add(w);
  return words.empty() ? hex : std::string(hex) + " (" + words + ")";
}

}  // namespace

std::string sauce_listing(const Sauce& s, bool glyphs) {
  std::string out;
  auto line = [&](const char* name, const std::string& value) { out += std::string(name) + ": " + value + "\n"; };
  line("title", shown(s.title, glyphs));
  line("author", shown(s.author, glyphs));
  line("group", shown(s.group, glyphs));
  line("date", shown(s.date, glyphs));
  line("width", std::to_string(s.width()));
  line("height", std::to_string(s.height()));
  line("flags", flags_text(s.flags));
  for (const std::string& c : s.comments) line("comment", shown(c, glyphs));
  return out;
}

}  // namespace marquil::player
