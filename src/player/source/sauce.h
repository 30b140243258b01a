// The SAUCE record: metadata at the end of an ANSI art file.
//
//   [the art] [0x1A] [optional "COMNT" and N lines of 64 bytes] [128-byte record]
//
// The record is the last 128 bytes and begins with "SAUCE00". Nothing in a
// file from the wild is trusted: every offset is checked against the
// file's size before anything is read there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marquil::player {

struct Sauce {
  // Text fields as they are stored (code page 437), without their padding.
  std::string title, author, group, date, font;
  std::uint32_t file_size = 0;  // what the record claims: never used for reading
  std::uint8_t data_type = 0, file_type = 0;
  std::uint16_t info[4] = {0, 0, 0, 0};  // TInfo1 to TInfo4: for text, the width and the lines
  std::uint8_t flags = 0;
  std::vector<std::string> comments;
  // Where the art ends: the offset of the 0x1A before the SAUCE parts, or of
  // the first SAUCE part when that byte is not there.
  std::uint64_t art_size = 0;

  // A text file (data type 1: ASCII, ANSi or ANSiMation), whose TInfo
  // fields, TFlags and TInfoS mean what the methods below read.
  bool is_text() const { return data_type == 1 && file_type <= 2; }
  // The width and height a text file declares; 0 where it says nothing.
  unsigned width() const;
  unsigned height() const;
  // iCE colour, for a text file that asks for it (TFlags bit 0): blinking
  // gives a bright background.
  bool ice() const;
};

constexpr std::size_t sauce_record_size = 128;
// The most bytes that the SAUCE parts can take at the end of a file: the
// record, a block of 255 comment lines and the end-of-file mark.
constexpr std::size_t sauce_max_extent = sauce_record_size + 5 + 255 * 64 + 1;

// Looks for a record at the end of a file of `file_size` bytes, given its
// last bytes in `tail`: the whole file, or at least its last
// sauce_max_extent bytes. A record whose comment block would start before
// the file does is no record. A comment count with no "COMNT" where the
// block should start is taken as no comments.
std::optional<Sauce> find_sauce(std::string_view tail, std::uint64_t file_size);

}  // namespace marquil::player
