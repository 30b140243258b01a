#include "player/record/cast.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "player/record/json.h"
#include "player/screen/screen_setup.h"
#include "runtime/safe_text.h"

namespace marquil::player {

namespace {

constexpr std::size_t flush_at = 64 * 1024;

constexpr std::size_t max_stretch = 64 * 1024;

constexpr std::uint64_t micros_per_second = 1'000'000;

// The microseconds that `bytes` take at a speed, rounded down, computed in
// whole numbers so that nothing is lost however long the stream.
std::uint64_t micros_for(std::uint64_t bytes, std::uint32_t baud) {
  const std::uint64_t bits = bytes * 10;
  return bits / baud * micros_per_second + (bits % baud) * micros_per_second / baud;
}

// Seconds with six decimals, at most this many bytes of them.
constexpr std::size_t seconds_room = 27;
char* write_seconds(std::uint64_t micros, char* to) {
  to = std::to_chars(to, to + 20, micros / micros_per_second).ptr;
  *to++ = '.';
  std::uint64_t rest = micros % micros_per_second;
  for (int i = 5; i >= 0; --i, rest /= 10) to[i] = static_cast<char>('0' + rest % 10);
  return to + 6;
}

// The last part of a path, for a recording's title.
std::string base_name(const std::string& path) {
  std::size_t end = path.find_last_not_of('/');
  if (end == std::string::npos) return path;
  std::size_t start = path.find_last_of('/', end);
  std::size_t from = start == std::string::npos ? 0 : start + 1;
  return path.substr(from, end + 1 - from);
}

}  // namespace

CastHeader cast_header(const std::string& name, const std::optional<Sauce>& sauce, Encoding encoding,
                       const Layout& layout) {
  CastHeader header;
  header.width = layout.columns;
  header.height = layout.rows;
  if (sauce && !sauce->title.empty()) {
    header.title = to_utf8(sauce->title, encoding);
  } else if (name != "-") {
    header.title = to_utf8(base_name(name), Encoding::utf8);
  }
  // A player may show the title on a terminal, or in a window's title.
  if (header.title) header.title = rt::escape_all_controls(*header.title);
  return header;
}

int CastRecording::begin(const std::string& name, const std::optional<Sauce>& sauce, Encoding encoding) {
  converter_.emplace(encoding, true);
  if (screen_) {
    set_up_file(*screen_, sauce, encoding, true, pc_->ice);
    writer_.set_speed(baud_);
  }
  if (header_written_) return 0;
  header_written_ = true;
  const Layout layout = screen_layout(sauce, size_, view_, Medium::cast);
  CastHeader header = cast_header(name, sauce, encoding, layout);
  if (pc_) {
    ScreenSettings settings = screen_settings(layout, pc_->palette);
    settings.view_columns = header.width;
    settings.view_rows = header.height;
    screen_.emplace(settings);
    set_up_file(*screen_, sauce, encoding, true, pc_->ice);
    std::string opening;
    screen_->open(opening);
    writer_.add_text(opening);
  }
  return writer_.header(header);
}

int CastRecording::add(std::string_view bytes) {
  return screen_ ? writer_.add(bytes, *screen_) : writer_.add(bytes, *converter_);
}

int CastRecording::end() {
  if (!screen_) return writer_.finish(*converter_);
  std::string rest;
  screen_->end_file(rest);
  writer_.add_text(rest);
  return writer_.finish();
}

int CastRecording::finish() {
  if (!screen_) return 0;
  std::string farewell;
  screen_->close(farewell);
  writer_.add_text(farewell);
  return writer_.finish();
}

void append_pc_theme(std::string& out) {
  auto colour = [](std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb));
    return std::string(text);
  };
  out += "{\"fg\": \"" + colour(vga_colours[7]) + "\", \"bg\": \"" + colour(vga_colours[0]) + "\", \"palette\": \"";
  for (std::size_t i = 0; i < 16; ++i) {
    if (i > 0) out += ':';
    out += colour(vga_colours[i]);
  }
  out += "\"}";
}

CastWriter::CastWriter(rt::ByteOutput& output, std::uint32_t baud)
    : output_(output), baud_(baud == 0 ? unpaced_baud : baud), stretch_(stretch_size(baud)) {}

void CastWriter::set_speed(std::uint32_t baud) {
  if (baud == 0) baud = unpaced_baud;
  if (baud == baud_) return;
  end_event(0);
  speed_from_micros_ += micros_for(sent_ - speed_from_, baud_);
  speed_from_ = sent_;
  baud_ = baud;
  stretch_ = stretch_size(baud);
}

std::size_t CastWriter::stretch_size(std::uint32_t baud) {
  if (baud == 0) baud = unpaced_baud;
  return std::clamp<std::size_t>(baud / 600, 1, max_stretch);
}

int CastWriter::header(const CastHeader& h) {
  buffer_ += "{\"version\": 2, \"width\": " + std::to_string(h.width) + ", \"height\": " + std::to_string(h.height);
  if (h.title) {
    buffer_ += ", \"title\": ";
    append_json_string(*h.title, buffer_);
  }
  buffer_ += ", \"theme\": ";
  append_pc_theme(buffer_);
  buffer_ += "}\n";
  return flush_if_full();
}

void CastWriter::end_event(std::size_t held) {
  if (!text_.empty()) {
    // The event's line written in place: "[" SECONDS ", "o", " TEXT "]\n".
    constexpr std::string_view output = ", \"o\", ";
    const std::size_t start = buffer_.size();
    buffer_.resize(start + 1 + seconds_room + output.size() + json_string_room(text_.size()) + 2);
    char* to = buffer_.data() + start;
    *to++ = '[';
    to = write_seconds(speed_from_micros_ + micros_for(event_start_ - speed_from_, baud_), to);
    to = std::copy(output.begin(), output.end(), to);
    to = write_json_string(text_, to);
    *to++ = ']';
    *to++ = '\n';
    buffer_.resize(static_cast<std::size_t>(to - buffer_.data()));
    text_.clear();
  }
  event_start_ = sent_ - held;
}

int CastWriter::flush_if_full() {
  if (buffer_.size() < flush_at) return 0;
  int e = output_.write(buffer_);
  buffer_.clear();
  return e;
}

template <typename Translate>
int CastWriter::add_through(std::string_view bytes, Translate translate) {
  while (!bytes.empty()) {
    const auto used = static_cast<std::size_t>(sent_ - event_start_);
    std::string_view part = bytes.substr(0, used < stretch_ ? stretch_ - used : 1);
    const Step step = translate(part, text_);
    bytes.remove_prefix(step.used);
    sent_ += step.used;
    if (sent_ - event_start_ >= stretch_) end_event(step.held);
    if (step.speed) set_speed(*step.speed);
    if (int e = flush_if_full()) return e;
  }
  return 0;
}

int CastWriter::add(std::string_view bytes, Converter& converter) {
  return add_through(bytes, [&converter](std::string_view part, std::string& text) {
    std::size_t before = text.size();
    text.resize(before + Converter::room(part.size()));
    text.resize(before + converter.convert(part, text.data() + before));
    return Step{part.size(), converter.held(), std::nullopt};
  });
}

int CastWriter::add(std::string_view bytes, PcScreen& screen) {
  return add_through(bytes, [&screen](std::string_view part, std::string& text) {
    PcScreen::Step step = screen.convert(part, text);
    return Step{step.used, screen.held(), step.speed};
  });
}

void CastWriter::add_text(std::string_view utf8) { text_ += utf8; }

int CastWriter::finish(Converter& converter) {
  std::size_t before = text_.size();
  text_.resize(before + Converter::room(0));
  text_.resize(before + converter.finish(text_.data() + before));
  return finish();
}

int CastWriter::finish() {
  end_event(0);
  int e = buffer_.empty() ? 0 : output_.write(buffer_);
  buffer_.clear();
  return e;
}

}  // namespace marquil::player
