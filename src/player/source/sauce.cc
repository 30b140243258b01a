/*
 * Parses a SAUCE record from the last bytes of a file, working backwards: the fixed record first,
 * then the comment block before it, then the end-of-file mark. Each part found moves the end of
 * the art towards the start. Offsets are in file terms and are turned into tail positions by
 * taking off tail_start.
 */
#include "player/source/sauce.h"

namespace marquil::player {

namespace {

constexpr std::size_t comment_size = 64;
constexpr char end_of_file_mark = 0x1A;

std::uint16_t u16(std::string_view b, std::size_t at) {
  // Little-endian: bytes 50 00 (hex) give 80. The unsigned casts keep bytes from 128 up from being
  // sign-extended.
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint32_t u32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(u16(b, at)) | static_cast<std::uint32_t>(u16(b, at + 2)) << 16;
}

// A text field without the spaces and NUL bytes that pad it.
std::string text(std::string_view b, std::size_t at, std::size_t size) {
  std::string_view field = b.substr(at, size);
  // The explicit length of 2 is needed, since the NUL would otherwise end the set after the space.
  // A field of padding alone becomes empty.
  std::size_t end = field.find_last_not_of(std::string_view(" \0", 2));
  return std::string(field.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

}  // namespace

unsigned Sauce::width() const { return is_text() ? info[0] : 0; }
unsigned Sauce::height() const { return is_text() ? info[1] : 0; }
bool Sauce::ice() const { return is_text() && (flags & 1) != 0; }

std::optional<Sauce> find_sauce(std::string_view tail, std::uint64_t file_size) {
  // These checks also keep the unsigned subtractions below from wrapping.
  if (file_size < sauce_record_size || tail.size() < sauce_record_size || tail.size() > file_size) return std::nullopt;
  const std::uint64_t tail_start = file_size - tail.size();
  std::string_view record = tail.substr(tail.size() - sauce_record_size);
  if (!record.starts_with("SAUCE00")) return std::nullopt;

  Sauce s;
  s.title = text(record, 7, 35);
  s.author = text(record, 42, 20);
  s.group = text(record, 62, 20);
  s.date = text(record, 82, 8);
  s.file_size = u32(record, 90);
  s.data_type = static_cast<std::uint8_t>(record[94]);
  s.file_type = static_cast<std::uint8_t>(record[95]);
  for (int i = 0; i < 4; ++i) s.info[i] = u16(record, 96 + 2 * static_cast<std::size_t>(i));
  s.flags = static_cast<std::uint8_t>(record[105]);
  s.font = text(record, 106, 22);

  std::uint64_t start = file_size - sauce_record_size;  // of the SAUCE parts
  const std::size_t count = static_cast<unsigned char>(record[104]);
  if (count > 0) {
    // With 2 comment lines the block is 5 + 128 = 133 bytes; in a 1000-byte file it starts at 872
    // - 133 = 739.
    const std::uint64_t block = 5 + comment_size * count;
    if (block > start) return std::nullopt;  // it would begin before the file
    const std::uint64_t block_start = start - block;
    // A block that begins before the tail cannot be read, so it counts as no comments and start
    // stays at the record.
    if (block_start >= tail_start) {
      std::string_view comments = tail.substr(block_start - tail_start, block);
      if (comments.starts_with("COMNT")) {
        for (std::size_t i = 0; i < count; ++i)
          s.comments.push_back(text(comments, 5 + comment_size * i, comment_size));
        start = block_start;
      }
    }
  }
  s.art_size = start;
  // The mark is left out of the art: with start at 739 and 0x1A at 738, art_size is 738. Testing
  // start first avoids wrapping when the SAUCE parts fill the whole file.
  if (start > 0 && start - 1 >= tail_start && tail[start - 1 - tail_start] == end_of_file_mark) s.art_size = start - 1;
  return s;
}

}  // namespace marquil::player
