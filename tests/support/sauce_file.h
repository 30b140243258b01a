// SAUCE records for test files, laid out byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace marquil::test {

struct SauceFields {
  std::string title = "Test art", author = "Dora", group = "Zandervin", date = "19921024";
  std::uint32_t file_size = 0;
  std::uint8_t data_type = 1, file_type = 1;  // character, ANSi
  std::uint16_t width = 80, height = 25;
  std::uint8_t comments = 0, flags = 0;
  std::string font = "IBM VGA";
};

// The usual fields, with a count of comment lines.
inline SauceFields with_comments(std::uint8_t count) {
  SauceFields f;
  f.comments = count;
  return f;
}

// The 128 bytes of a record: text padded with spaces, the font with NULs,
// numbers little-endian.
std::string sauce_record(const SauceFields& f);

// "COMNT" and each line padded to 64 bytes.
std::string comment_block(const std::vector<std::string>& lines);

}  // namespace marquil::test
