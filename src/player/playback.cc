#include "player/playback.h"

#include <algorithm>

#include "player/art_source.h"

namespace marquil::player {

Playback::Playback(rt::ByteOutput& output, rt::LineClock& clock, std::function<bool()> key_waiting, bool follow_lines)
    : output_(output),
      clock_(clock),
      key_waiting_(std::move(key_waiting)),
      follow_lines_(follow_lines),
      converted_(Converter::room(ArtSource::piece_size)) {}

std::size_t Playback::slice_size(std::uint32_t baud) {
  if (baud == 0) return ArtSource::piece_size;
  return std::max<std::size_t>(1, baud / 600);
}

Playback::End Playback::play(std::string_view bytes, Converter& converter) {
  while (!bytes.empty()) {
    if (key_waiting_()) return End::key;
    // The clock's speed may change after a stop: the slice follows it.
    const std::size_t slice = slice_size(clock_.baud());
    std::string_view part = bytes.substr(0, std::min({slice, bytes.size(), ArtSource::piece_size}));
    bytes.remove_prefix(part.size());
    std::size_t n = converter.convert(part, converted_.data());
    if (n > 0 && (error_ = output_.write({converted_.data(), n})) != 0) return End::failed;
    if (follow_lines_) {
      bool before = lines_.at_line_start();
      lines_.feed(part);
      if (line_start_changed_ && lines_.at_line_start() != before) line_start_changed_(!before);
    }
    if (!clock_.wait_sent(part.size(), longest_nap, key_waiting_)) return End::key;
  }
  return End::finished;
}

}  // namespace marquil::player
