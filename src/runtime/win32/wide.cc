#include "runtime/win32/wide.h"

#include <cstddef>

#include "runtime/cp437.h"

namespace marquil::rt {

namespace {

constexpr char32_t replacement = 0xFFFD;

bool is_high_surrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

void append_utf16(char32_t u, std::wstring& out) {
  if (u < 0x10000) {
    out += static_cast<wchar_t>(u);
    return;
  }
  u -= 0x10000;
  out += static_cast<wchar_t>(0xD800 | (u >> 10));
  out += static_cast<wchar_t>(0xDC00 | (u & 0x3FF));
}

// The code point of the UTF-8 sequence at `at`, which it moves past; an
// invalid byte is U+FFFD and is passed alone. A surrogate's three bytes are
// taken as that surrogate.
char32_t next_code_point(std::string_view text, std::size_t& at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(at);
  std::size_t length;
  char32_t u;
  char32_t least;  // below this the sequence is longer than it need be
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, u = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, u = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, u = lead & 0x07, least = 0x10000;
  } else {
    ++at;
    return replacement;
  }
  if (text.size() - at < length) {
    ++at;
    return replacement;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      ++at;
      return replacement;
    }
    u = u << 6 | (byte(at + i) & 0x3F);
  }
  if (u < least || u > 0x10FFFF) {
    ++at;
    return replacement;
  }
  at += length;
  return u;
}

}  // namespace

std::string utf16_to_utf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t u = static_cast<char16_t>(text[i]);
    if (is_high_surrogate(u) && i + 1 < text.size() && is_low_surrogate(static_cast<char16_t>(text[i + 1]))) {
      u = 0x10000 + ((u - 0xD800) << 10 | (static_cast<char16_t>(text[i + 1]) - 0xDC00));
      ++i;
    }
    append_utf8(u, out);
  }
  return out;
}

std::wstring utf8_to_utf16(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) append_utf16(next_code_point(text, at), out);
  return out;
}

}  // namespace marquil::rt
