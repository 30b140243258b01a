/*
 * Hands out an input's bytes in pieces from one reused buffer, finding the SAUCE record and
 * feeding the encoding scan on the way. prepare() must run first: it sizes the buffer and picks
 * the path, by offsets for an input with a size, or through a sliding buffer for a stream. next()
 * then follows the same path until done_ or error_ is set, and both of these are final.
 */
#include "player/source/art_source.h"

#include <algorithm>
#include <cstring>

namespace marquil::player {

int ArtSource::prepare(bool scan) {
  size_ = input_.size();
  // This tests whether there is a size, not its value, so an empty file still takes the sized
  // path.
  return size_ ? prepare_sized(scan) : prepare_stream(scan);
}

std::string_view ArtSource::next() {
  for (;;) {
    std::string_view piece = next_piece();
    // With show, pieces are dropped until the empty one, which drives a stream to its end, where
    // its record is found.
    if (mode_ != SauceMode::show || piece.empty()) return piece;
  }
}

std::string_view ArtSource::next_piece() {
  if (done_ || error_ != 0) return {};
  return size_ ? next_sized() : next_stream();
}

std::string_view ArtSource::buffered(std::size_t from, std::size_t to) const {
  return {buffer_.data() + from, to - from};
}

int ArtSource::read_exact(std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    rt::BytesRead r = input_.read(buffer_.data() + got, size - got);
    if (r.error != 0) return r.error;
    // Without this, an input that ends early would keep the loop going for ever.
    if (r.count == 0) return rt::file_shrank;
    got += r.count;
  }
  return 0;
}

int ArtSource::prepare_sized(bool scan) {
  const std::uint64_t size = *size_;
  buffer_.resize(piece_size);
  const std::size_t tail = static_cast<std::size_t>(std::min<std::uint64_t>(size, sauce_max_extent));
  if (int e = input_.seek(size - tail)) return e;
  if (int e = read_exact(tail)) return e;
  sauce_ = find_sauce(buffered(0, tail), size);
  const std::uint64_t art_end = sauce_ ? sauce_->art_size : size;
  // With show the end is 0, so the first next_sized() call finishes without reading.
  end_ = mode_ == SauceMode::strip ? art_end : mode_ == SauceMode::keep ? size : 0;

  if (scan && end_ > 0) {
    if (int e = input_.seek(0)) return e;
    // The art alone tells the encoding, never the record's binary fields.
    for (std::uint64_t at = 0; at < art_end && !scan_.invalid();) {
      std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(piece_size, art_end - at));
      if (int e = read_exact(n)) return e;
      scan_.feed(buffered(0, n));
      at += n;
      // finish() belongs at the true end of the art only, as a sequence cut between two pieces is
      // still valid.
      if (at == art_end) scan_.finish();
    }
  }
  return input_.seek(0);
}

std::string_view ArtSource::next_sized() {
  if (position_ >= end_) {
    done_ = true;
    return {};
  }
  std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(piece_size, end_ - position_));
  rt::BytesRead r = input_.read(buffer_.data(), want);
  if (r.error != 0 || r.count == 0) {
    error_ = r.error != 0 ? r.error : rt::file_shrank;
    return {};
  }
  position_ += r.count;
  return buffered(0, r.count);
}

bool ArtSource::fill() {
  // The buffer must have room here: a read of 0 bytes could return a count of 0 and pass for the
  // end.
  rt::BytesRead r = input_.read(buffer_.data() + filled_, buffer_.size() - filled_);
  if (r.error != 0) {
    error_ = r.error;
    return false;
  }
  if (r.count == 0) ended_ = true;
  filled_ += r.count;
  total_ += r.count;
  return true;
}

void ArtSource::settle_stream() {
  // The buffer holds the last sauce_max_extent bytes, or all of them.
  std::size_t tail = std::min(filled_, sauce_max_extent);
  sauce_ = find_sauce(buffered(filled_ - tail, filled_), total_);
  play_end_ = filled_;
  // art_size counts from the stream's start, so the bytes already dropped from the buffer are
  // taken off: with total_ 100000, filled_ 20000 and art_size 99000, play_end_ is 19000.
  if (sauce_ && mode_ == SauceMode::strip) play_end_ = static_cast<std::size_t>(sauce_->art_size - (total_ - filled_));
}

int ArtSource::prepare_stream(bool scan) {
  buffer_.resize(piece_size + sauce_max_extent);
  if (!scan || mode_ == SauceMode::show) return 0;
  // Read up to the window, stopping early once the scan has its answer: the
  // buffer grows to the window only when the first piece has not told.
  const std::size_t window = scan_window + sauce_max_extent;
  while (!ended_ && !scan_.invalid() && filled_ < window) {
    if (filled_ == buffer_.size()) buffer_.resize(window);
    if (!fill()) return error_;
    if (!ended_ && filled_ > sauce_max_extent) {
      // Bytes are scanned only once sauce_max_extent more have followed them, so none can belong
      // to a record.
      scan_.feed(buffered(scanned_, filled_ - sauce_max_extent));
      scanned_ = filled_ - sauce_max_extent;
    }
  }
  if (ended_) {
    settle_stream();
    // Nothing has been handed out yet, so stream offsets and buffer offsets are the same here.
    std::size_t art_end = sauce_ ? static_cast<std::size_t>(sauce_->art_size) : filled_;
    scan_.feed(buffered(scanned_, std::max(scanned_, art_end)));
    scan_.finish();
  }
  return 0;
}

std::string_view ArtSource::next_stream() {
  // The last piece is dropped only now, because the caller's view of it had to stay valid until
  // this call.
  if (handed_out_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + handed_out_, filled_ - handed_out_);
    filled_ -= handed_out_;
    // play_end_ is still 0 before the stream has ended; the min keeps it from wrapping below that.
    play_end_ -= std::min(play_end_, handed_out_);
    handed_out_ = 0;
  }
  if (ended_ && play_end_ == 0) {
    done_ = true;
    return {};
  }
  while (!ended_ && filled_ <= sauce_max_extent) {
    if (!fill()) return {};
    if (ended_) settle_stream();
  }
  // Before the end, 20000 bytes held with a sauce_max_extent of 16454 leave 3546 ready.
  std::size_t ready = ended_ ? play_end_ : filled_ - sauce_max_extent;
  handed_out_ = std::min(ready, piece_size);
  // Reached when the stream ends in the loop above with nothing to play, such as an empty pipe.
  if (handed_out_ == 0) {
    done_ = true;
    return {};
  }
  return buffered(0, handed_out_);
}

}  // namespace marquil::player
