/*
 * Copies text byte by byte into a new string, writing control bytes as visible hexadecimal. One
 * pass judges each byte alone; the stricter one first asks for a whole well-formed UTF-8
 * character, since 0x80 to 0x9F are also ordinary continuation bytes.
 */
#include "runtime/safe_text.h"

namespace marquil::rt {

namespace {

void append_hex(unsigned char b, std::string& shown) {
  static constexpr char hex[] = "0123456789ABCDEF";
  shown += "\\x";
  shown += hex[b >> 4];
  shown += hex[b & 15];
}

bool is_c0(unsigned char b) { return b < 32 || b == 127; }

bool continues(std::string_view text, std::size_t at) {
  return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 character of two bytes or more at
// `at`; 0 where there is none.
std::size_t utf8_length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  // C0 and C1 could only start overlong forms, and F5 upwards would pass U+10FFFF, so neither
  // counts as a lead.
  std::size_t n = lead >= 0xC2 && lead <= 0xDF   ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
  if (n == 0) return 0;
  // A lead at the end of the text gets 0 here, which is no continuation byte, so it is refused
  // below.
  const auto second = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
  // No overlong forms, no surrogates, nothing past U+10FFFF.
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
      (lead == 0xF4 && second > 0x8F))
    return 0;
  for (std::size_t i = 1; i < n; ++i)
    if (!continues(text, at + i)) return 0;
  return n;
}

}  // namespace

std::string escape_controls(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (is_c0(b))
      append_hex(b, shown);
    else
      shown += c;
  }
  return shown;
}

std::string escape_all_controls(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t n = b >= 0x80 ? utf8_length(text, i) : 0;
    // A length of 2 guarantees that i + 1 is in range. C2 9B becomes \xC2\x9B, while C2 A0 is
    // kept.
    if (n == 2 && b == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      append_hex(b, shown);
      append_hex(static_cast<unsigned char>(text[i + 1]), shown);
    } else if (n != 0) {
      shown.append(text.substr(i, n));
    } else if (is_c0(b) || (b >= 0x80 && b <= 0x9F)) {
      append_hex(b, shown);
    } else {
      shown += text[i];
    }
    // After a malformed lead only one byte is passed, so in E2 1B the 1B is still escaped.
    i += n != 0 ? n : 1;
  }
  return shown;
}

}  // namespace marquil::rt
