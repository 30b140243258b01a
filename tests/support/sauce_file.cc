/*
 * Builds the two parts of a SAUCE trailer as plain strings and writes no file itself. sauce_record
 * lays the fields at fixed offsets over 128 NUL bytes, so bytes 100 to 103, which no field covers,
 * stay NUL. The comment count is the caller's and is not compared with the lines given to
 * comment_block.
 */
#include "support/sauce_file.h"

namespace marquil::test {

namespace {

void put(std::string& r, std::size_t at, const std::string& text, std::size_t size, char pad) {
  // Cut first and then padded, the field is exactly `size` bytes, so replace never shifts the
  // fields behind it.
  std::string field = text.substr(0, size);
  field.resize(size, pad);
  r.replace(at, size, field);
}

void put_number(std::string& r, std::size_t at, std::uint32_t value, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) r[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string sauce_record(const SauceFields& f) {
  std::string r(128, '\0');
  put(r, 0, "SAUCE00", 7, ' ');
  put(r, 7, f.title, 35, ' ');
  put(r, 42, f.author, 20, ' ');
  put(r, 62, f.group, 20, ' ');
  put(r, 82, f.date, 8, ' ');
  put_number(r, 90, f.file_size, 4);
  put_number(r, 94, f.data_type, 1);
  put_number(r, 95, f.file_type, 1);
  put_number(r, 96, f.width, 2);
  put_number(r, 98, f.height, 2);
  put_number(r, 104, f.comments, 1);
  put_number(r, 105, f.flags, 1);
  put(r, 106, f.font, 22, '\0');
  return r;
}

std::string comment_block(const std::vector<std::string>& lines) {
  std::string block = "COMNT";
  for (const std::string& line : lines) {
    std::string padded = line.substr(0, 64);
    padded.resize(64, ' ');
    block += padded;
  }
  return block;
}

}  // namespace marquil::test
