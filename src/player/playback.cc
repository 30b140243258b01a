#include "player/playback.h"

#include <algorithm>

#include "player/art_source.h"

namespace marquil::player {

Playback::Playback(rt::ByteOutput& output, rt::ConsoleLine& line, int output_handle, std::function<bool()> key_waiting,
                   bool follow_lines)
    : output_(output),
      line_(line),
      handle_(output_handle),
      pace_(line),
      key_waiting_(std::move(key_waiting)),
      follow_lines_(follow_lines),
      converted_(Converter::room(ArtSource::piece_size)) {
  pace_.attach(output_handle);
}

std::size_t Playback::slice_size(std::uint32_t baud) {
  if (baud == 0) return ArtSource::piece_size;
  return std::max<std::size_t>(1, baud / 1000);
}

Playback::End Playback::play(std::string_view bytes, Converter& converter) {
  const std::size_t slice = slice_size(line_.baud(handle_));
  while (!bytes.empty()) {
    if (key_waiting_()) return End::key;
    std::string_view part = bytes.substr(0, std::min({slice, bytes.size(), ArtSource::piece_size}));
    bytes.remove_prefix(part.size());
    std::size_t n = converter.convert(part, converted_.data());
    if (n > 0 && (error_ = output_.write({converted_.data(), n})) != 0) return End::failed;
    if (follow_lines_) {
      bool before = lines_.at_line_start();
      lines_.feed(part);
      if (line_start_changed_ && lines_.at_line_start() != before) line_start_changed_(!before);
    }
    pace_.wait_sent(part.size());
  }
  return End::finished;
}

}  // namespace marquil::player
