/*
 * Sends bytes to the output in slices timed by the line clock, until they run out, a key is
 * waiting or a write fails. Both forms of play hand play_through a translating step, one through a
 * Converter and one through a PcScreen, and the loop is the same for either: look for a key,
 * restore the colours after a stop, translate, write, wait. screen_ tells catch_up which of the
 * two is in use, and error_ keeps the code behind End::failed.
 */
#include "player/playback.h"

#include <algorithm>

#include "player/source/art_source.h"

namespace marquil::player {

Playback::Playback(rt::ByteOutput& output, rt::LineClock& clock, std::function<bool()> key_waiting, bool follow_lines)
    : output_(output),
      clock_(clock),
      key_waiting_(std::move(key_waiting)),
      follow_lines_(follow_lines),
      resumes_seen_(clock.resumes()),
      converted_(Converter::room(ArtSource::piece_size)) {}

std::size_t Playback::slice_size(std::uint32_t baud) {
  if (baud == 0) return ArtSource::piece_size;
  // At 10 bits a byte this is a sixtieth of a second: 9600 baud gives 16 bytes. Below 600 the
  // division gives 0, and the minimum of 1 keeps the loop moving.
  return std::max<std::size_t>(1, baud / 600);
}

// The shell has had the terminal in its default colours (and, after the
// PC's screen, with autowrap on and the whole screen to scroll): what the
// stream had set goes again, before its next part is made.
int Playback::catch_up() {
  if (!follow_lines_ || clock_.resumes() == resumes_seen_) return 0;
  resumes_seen_ = clock_.resumes();
  std::string again;
  if (screen_)
    screen_->resume(again);
  else
    again = lines_.rendition();
  return output_.write(again);
}

template <typename Translate>
Playback::End Playback::play_through(std::string_view bytes, Translate translate) {
  while (!bytes.empty()) {
    if (key_waiting_()) return End::key;
    // The clock's speed may change after a stop: the slice follows it.
    const std::size_t slice = slice_size(clock_.baud());
    std::string_view part = bytes.substr(0, std::min({slice, bytes.size(), ArtSource::piece_size}));
    const bool before = at_line_start();
    if ((error_ = catch_up()) != 0) return End::failed;
    const Step step = translate(part);
    bytes.remove_prefix(step.used);
    if (!step.out.empty() && (error_ = output_.write(step.out)) != 0) return End::failed;
    if (follow_lines_) {
      if (!screen_) lines_.feed(part.substr(0, step.used));
      if (line_start_changed_ && at_line_start() != before) line_start_changed_(!before);
    }
    if (!clock_.wait_sent(step.used, longest_nap, key_waiting_)) return End::key;
    // The new speed is set only after the wait, so the bytes up to and including the code are
    // still timed at the old one.
    if (step.speed && speed_code_) {
      speed_code_(*step.speed);
      clock_.speed_changed();
    }
  }
  return End::finished;
}

Playback::End Playback::play(std::string_view bytes, Converter& converter) {
  screen_ = nullptr;
  return play_through(bytes, [this, &converter](std::string_view part) {
    const std::size_t n = converter.convert(part, converted_.data());
    return Step{part.size(), std::nullopt, {converted_.data(), n}};
  });
}

Playback::End Playback::play(std::string_view bytes, PcScreen& screen) {
  screen_ = &screen;
  return play_through(bytes, [this, &screen](std::string_view part) {
    screened_.clear();
    const PcScreen::Step step = screen.convert(part, screened_);
    return Step{step.used, step.speed, screened_};
  });
}

int Playback::send(std::string_view bytes) {
  if (bytes.empty()) return 0;
  return error_ = output_.write(bytes);
}

}  // namespace marquil::player
