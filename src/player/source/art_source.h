// The bytes of one file to play, read a piece at a time, so that memory
// stays the same whatever the file's size.
//
// A file with a size is read twice over at most: its last bytes first, for
// the SAUCE record, then (when the encoding is to be told from its bytes)
// its art until the scan has an answer, then its bytes to play. An input
// that can be read only once, a pipe, is played as it comes with its last
// sauce_max_extent bytes held back, since only its end can tell whether
// they are a SAUCE record; its encoding is told from its first
// scan_window bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "player/source/encoding.h"
#include "player/source/sauce.h"
#include "runtime/byte_io.h"

namespace marquil::player {

// What becomes of a SAUCE record at the end of a file.
enum class SauceMode { strip, keep, show };

class ArtSource {
 public:
  static constexpr std::size_t piece_size = 64 * 1024;
  static constexpr std::size_t scan_window = 512 * 1024;

  ArtSource(rt::ByteInput& input, SauceMode mode) : input_(input), mode_(mode) {}
  ArtSource(const ArtSource&) = delete;
  ArtSource& operator=(const ArtSource&) = delete;

  // Reads what has to be known before the first byte plays, and with
  // `scan` what tells the encoding. 0, or a failure (byte_io.h).
  int prepare(bool scan);
  const EncodingScan& scan() const { return scan_; }

  // The next bytes to play, at most piece_size, valid until the next call.
  // Empty at the end, or on a failure: then error() is not 0
  // (rt::key_pressed when a read gave way to a key). With SauceMode::show
  // nothing plays: the first call reads the input to its end.
  std::string_view next();
  int error() const { return error_; }

  // The record: known after prepare() for a file with a size, and once
  // next() has come to the end for a pipe.
  const std::optional<Sauce>& sauce() const { return sauce_; }

 private:
  std::string_view next_piece();
  int prepare_sized(bool scan);
  int prepare_stream(bool scan);
  std::string_view next_sized();
  std::string_view next_stream();
  // Reads more of a pipe into the buffer; false on a failure.
  bool fill();
  // A pipe has ended: the record, and where its art ends in the buffer.
  void settle_stream();
  // Reads `size` bytes at the buffer's start; 0, a failure, or
  // rt::file_shrank when the input ends first.
  int read_exact(std::size_t size);
  std::string_view buffered(std::size_t from, std::size_t to) const;

  rt::ByteInput& input_;
  SauceMode mode_;
  EncodingScan scan_;
  std::optional<Sauce> sauce_;
  std::vector<char> buffer_;
  int error_ = 0;
  bool done_ = false;

  // A file with a size: the next offset to read, and where to stop.
  std::optional<std::uint64_t> size_;
  std::uint64_t position_ = 0;
  std::uint64_t end_ = 0;

  // A pipe: what the buffer holds, what of it was handed out last, what
  // of it the scan has seen, what was read in all, and where its art ends
  // once its end has come.
  std::size_t filled_ = 0;
  std::size_t handed_out_ = 0;
  std::size_t scanned_ = 0;
  std::uint64_t total_ = 0;
  bool ended_ = false;
  std::size_t play_end_ = 0;
};

}  // namespace marquil::player
