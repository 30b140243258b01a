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

// A block of lines goes out once it holds this much: on the plain path, and
// on the thread beside, where a larger block has more of the next one's
// making to overlap with its write.
constexpr std::size_t flush_at = 64 * 1024;
constexpr std::size_t flush_behind_at = 1024 * 1024;

constexpr std::size_t max_stretch = 64 * 1024;

constexpr std::uint64_t micros_per_second = 1'000'000;

// Seconds with six decimals, at most this many bytes of them.
constexpr std::size_t seconds_room = 27;

// "000" to "999", four bytes each, for the decimals three at a time.
constexpr std::array<char, 4000> digit_triples = [] {
  std::array<char, 4000> triples{};
  for (int i = 0; i < 1000; ++i) {
    triples[4 * i] = static_cast<char>('0' + i / 100);
    triples[4 * i + 1] = static_cast<char>('0' + i / 10 % 10);
    triples[4 * i + 2] = static_cast<char>('0' + i % 10);
  }
  return triples;
}();

char* write_seconds(std::uint64_t micros, char* to) {
  to = std::to_chars(to, to + 20, micros / micros_per_second).ptr;
  *to++ = '.';
  const auto rest = static_cast<unsigned>(micros % micros_per_second);
  // Four bytes each, the fourth overwritten or past the end.
  std::memcpy(to, &digit_triples[4 * (rest / 1000)], 4);
  std::memcpy(to + 3, &digit_triples[4 * (rest % 1000)], 4);
  return to + 6;
}

// What opens an event's text, after its time, and what ends its line.
constexpr std::string_view event_output = ", \"o\", \"";
constexpr std::string_view event_end = "\"]\n";
// The most an event's line takes around its JSON string's bytes.
constexpr std::size_t event_room = 1 + seconds_room + event_output.size() + event_end.size();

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

void CastWriter::LineTime::restart(std::uint32_t baud, std::size_t stretch) {
  baud_ = baud;
  micros_ = 0;
  rest_ = 0;
  stretch_ = 0;
  advance(stretch);
  stretch_ = stretch;
  stretch_micros_ = micros_;
  stretch_rest_ = rest_;
  micros_ = 0;
  rest_ = 0;
}

void CastWriter::LineTime::advance(std::uint64_t bytes) {
  std::uint64_t micros, rest;
  if (bytes == stretch_) {
    micros = stretch_micros_;
    rest = stretch_rest_;
  } else {
    // In two steps, so that no product overflows however many the bytes.
    const std::uint64_t bits = bytes * 10;
    const std::uint64_t part = bits % baud_ * micros_per_second;
    micros = bits / baud_ * micros_per_second + part / baud_;
    rest = part % baud_;
  }
  micros_ += micros;
  rest_ += rest;
  if (rest_ >= baud_) {
    rest_ -= baud_;
    ++micros_;
  }
}

CastWriter::CastWriter(rt::ByteOutput& output, std::uint32_t baud)
    : output_(output), baud_(baud == 0 ? unpaced_baud : baud), stretch_(stretch_size(baud)), behind_(output) {
  event_time_.restart(baud_, stretch_);
}

void CastWriter::set_speed(std::uint32_t baud) {
  if (baud == 0) baud = unpaced_baud;
  if (baud == baud_) return;
  end_event(0);
  // The event that comes next starts here.
  speed_from_micros_ += event_time_.micros();
  speed_from_ = sent_;
  baud_ = baud;
  stretch_ = stretch_size(baud);
  event_time_.restart(baud_, stretch_);
}

std::size_t CastWriter::stretch_size(std::uint32_t baud) {
  if (baud == 0) baud = unpaced_baud;
  return std::clamp<std::size_t>(baud / 600, 1, max_stretch);
}

int CastWriter::header(const CastHeader& h) {
  std::string line =
      "{\"version\": 2, \"width\": " + std::to_string(h.width) + ", \"height\": " + std::to_string(h.height);
  if (h.title) {
    line += ", \"title\": ";
    append_json_string(*h.title, line);
  }
  line += ", \"theme\": ";
  append_pc_theme(line);
  line += "}\n";
  reserve_block();
  buffer_.append(line);
  return flush_if_full();
}

char* CastWriter::open_event(char* to) const {
  *to++ = '[';
  to = write_seconds(speed_from_micros_ + event_time_.micros(), to);
  std::memcpy(to, event_output.data(), event_output.size());
  return to + event_output.size();
}

void CastWriter::move_event_start(std::uint64_t start) {
  if (start >= event_start_) {
    event_time_.advance(start - event_start_);
  } else {
    // Never so far (a character under way starts no sooner than the event
    // that holds it), but the time from where the speed began holds then.
    event_time_.restart(baud_, stretch_);
    event_time_.advance(start - speed_from_);
  }
  event_start_ = start;
}

void CastWriter::end_event(std::size_t held) {
  if (!text_.empty()) {
    // The event's line written in place: "[" SECONDS ", "o", " TEXT "]\n".
    char* to = open_event(buffer_.room(event_room + json_string_room(text_.size())));
    to = write_json_string(text_, to - 1);  // its opening quote over the one written
    to = std::copy(event_end.begin() + 1, event_end.end(), to);
    buffer_.end_at(to);
    text_.clear();
  }
  move_event_start(sent_ - held);
}

int CastWriter::add_cp437_events(std::string_view bytes) {
  const std::size_t room = event_room + cp437_json_text_room(stretch_);
  for (; !bytes.empty(); bytes.remove_prefix(stretch_)) {
    char* to = write_cp437_json_text(bytes.substr(0, stretch_), open_event(buffer_.room(room)));
    to = std::copy(event_end.begin(), event_end.end(), to);
    buffer_.end_at(to);
    sent_ += stretch_;
    move_event_start(sent_);
    if (int e = flush_if_full()) return e;
  }
  return 0;
}

int CastWriter::flush_if_full() {
  return buffer_.size() < (shortcuts_ ? flush_behind_at : flush_at) ? 0 : write_buffer();
}

int CastWriter::write_buffer() {
  int e;
  if (shortcuts_) {
    e = behind_.write(buffer_);
  } else {
    e = output_.write(buffer_.bytes());
    buffer_.clear();
  }
  reserve_block();
  return e;
}

void CastWriter::reserve_block() {
  // The block and the event that fills it, most often, at once: no room
  // grown step by step, nor each step's new pages.
  buffer_.reserve((shortcuts_ ? flush_behind_at : flush_at) + 64 * 1024);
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
  if (shortcuts_ && converter.cp437()) {
    // The event under way, if one is, ends first the plain way.
    if (sent_ != event_start_ || !text_.empty()) {
      const auto used = static_cast<std::size_t>(sent_ - event_start_);
      const std::string_view head = bytes.substr(0, used < stretch_ ? stretch_ - used : 1);
      if (int e = add_plain(head, converter)) return e;
      bytes.remove_prefix(head.size());
    }
    const std::size_t whole = bytes.size() - bytes.size() % stretch_;
    if (int e = add_cp437_events(bytes.substr(0, whole))) return e;
    bytes.remove_prefix(whole);
  }
  return add_plain(bytes, converter);
}

int CastWriter::add_plain(std::string_view bytes, Converter& converter) {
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
  const int e = buffer_.size() == 0 ? 0 : write_buffer();
  const int behind = behind_.finish();
  return e != 0 ? e : behind;
}

}  // namespace marquil::player
