/*
 * Matches a whole word against fixed device names, ignoring ASCII case, and turns a port digit
 * into a unit.
 */
#include "runtime/device_name.h"

namespace marquil::rt {

namespace {

// Only `word` is folded, so `upper` must already be in capitals.
bool same_letters(std::string_view word, std::string_view upper) {
  if (word.size() != upper.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != upper[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<Device> parse_device_name(std::string_view word) {
  // Just one colon goes: "con:" matches, "con::" does not.
  if (!word.empty() && word.back() == ':') word.remove_suffix(1);
  if (same_letters(word, "CON")) return Device{DeviceKind::console};
  if (same_letters(word, "NUL")) return Device{DeviceKind::null};
  if (same_letters(word, "AUX")) return Device{DeviceKind::serial, 0};
  if (same_letters(word, "PRN")) return Device{DeviceKind::printer, 0};
  if (word.size() == 4) {
    // The size check makes word[3] valid; "com2" gives '2' - '1', unit 1.
    char digit = word[3];
    if (same_letters(word.substr(0, 3), "COM") && digit >= '1' && digit <= '4')
      return Device{DeviceKind::serial, digit - '1'};
    if (same_letters(word.substr(0, 3), "LPT") && digit >= '1' && digit <= '3')
      return Device{DeviceKind::printer, digit - '1'};
  }
  return std::nullopt;
}

}  // namespace marquil::rt
