/*
 * Turns a byte stream into a terminal recording in JSON lines: one header, then output events
 * whose times come from the count of bytes sent and the baud rate, not from a clock. A recording's
 * begin sets up a fresh converter and must come before add and end, which use it. The writer cuts
 * the bytes into stretches, converts each to UTF-8 and collects the lines in a buffer that goes
 * out when large enough, and at the end.
 */
#include "player/cast.h"

#include <algorithm>
#include <cstdio>

namespace marquil::player {

namespace {

constexpr std::size_t flush_at = 64 * 1024;

// The PC's 16 colours, in the order of SGR 30 to 37 and then bright.
constexpr std::uint32_t pc_colours[16] = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
};
constexpr std::size_t max_stretch = 64 * 1024;

// Seconds with six decimals, computed in whole numbers so that nothing is
// lost however long the stream.
std::string seconds_for(std::uint64_t bytes, std::uint32_t baud) {
  // Each byte counts as ten bits, so 100 bytes at 9600 baud give 0.104166. The baud must not be 0.
  // The remainder is below 2^32, so multiplying it by a million fits in 64 bits.
  std::uint64_t bits = bytes * 10;
  std::uint64_t whole = bits / baud;
  std::uint64_t micros = (bits % baud) * 1'000'000 / baud;
  char text[32];
  std::snprintf(text, sizeof text, "%llu.%06llu", static_cast<unsigned long long>(whole),
                static_cast<unsigned long long>(micros));
  return text;
}

// The last part of a path, for a recording's title.
std::string base_name(const std::string& path) {
  // Trailing slashes are skipped, so "a/b/" gives "b"; an empty path or one of slashes alone comes
  // back whole.
  std::size_t end = path.find_last_not_of('/');
  if (end == std::string::npos) return path;
  std::size_t start = path.find_last_of('/', end);
  std::size_t from = start == std::string::npos ? 0 : start + 1;
  return path.substr(from, end + 1 - from);
}

}  // namespace

CastHeader cast_header(const std::string& name, const std::optional<Sauce>& sauce, Encoding encoding,
                       const std::optional<Size>& size) {
  CastHeader header;
  if (sauce && sauce->width() != 0) header.width = sauce->width();
  if (sauce && sauce->height() != 0) header.height = sauce->height();
  // Comes after the SAUCE values so that a given size overrides them.
  if (size) {
    header.width = size->columns;
    header.height = size->rows;
  }
  if (sauce && !sauce->title.empty()) {
    header.title = to_utf8(sauce->title, encoding);
  } else if (name != "-") {
    header.title = to_utf8(base_name(name), Encoding::utf8);
  }
  return header;
}

int CastRecording::begin(const std::string& name, const std::optional<Sauce>& sauce, Encoding encoding) {
  // A new converter for each input, so no half-read character carries over. It repairs bad UTF-8,
  // which the JSON text could not hold.
  converter_.emplace(encoding, true);
  // Later inputs continue the same recording under the first one's header.
  if (header_written_) return 0;
  header_written_ = true;
  return writer_.header(cast_header(name, sauce, encoding, size_));
}

int CastRecording::add(std::string_view bytes) { return writer_.add(bytes, *converter_); }

int CastRecording::end() { return writer_.finish(*converter_); }

void append_pc_theme(std::string& out) {
  auto colour = [](std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb));
    return std::string(text);
  };
  out += "{\"fg\": \"" + colour(pc_colours[7]) + "\", \"bg\": \"" + colour(pc_colours[0]) + "\", \"palette\": \"";
  for (std::size_t i = 0; i < 16; ++i) {
    if (i > 0) out += ':';
    out += colour(pc_colours[i]);
  }
  out += "\"}";
}

void append_json_string(std::string_view utf8, std::string& out) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  for (char c : utf8) {
    auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || b == 0x7F) {
      out += "\\u00";
      out += hex[b >> 4];
      out += hex[b & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
}

CastWriter::CastWriter(rt::ByteOutput& output, std::uint32_t baud)
    : output_(output), baud_(baud == 0 ? unpaced_baud : baud), stretch_(stretch_size(baud)) {}

std::size_t CastWriter::stretch_size(std::uint32_t baud) {
  if (baud == 0) baud = unpaced_baud;
  // At ten bits a byte this is a sixtieth of a second: 16 bytes at 9600 baud. Below 600 baud the
  // division gives 0, hence the minimum of 1.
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
    buffer_ += '[';
    buffer_ += seconds_for(event_start_, baud_);
    buffer_ += ", \"o\", ";
    append_json_string(text_, buffer_);
    buffer_ += "]\n";
    text_.clear();
  }
  // Bytes the converter still holds belong to the next event, which is timed from the first of
  // them.
  event_start_ = sent_ - held;
}

int CastWriter::flush_if_full() {
  if (buffer_.size() < flush_at) return 0;
  int e = output_.write(buffer_);
  buffer_.clear();
  return e;
}

int CastWriter::add(std::string_view bytes, Converter& converter) {
  while (!bytes.empty()) {
    const auto used = static_cast<std::size_t>(sent_ - event_start_);
    // Held bytes alone can fill a stretch; taking one more byte then keeps the loop moving until
    // the character is complete.
    std::string_view part = bytes.substr(0, used < stretch_ ? stretch_ - used : 1);
    bytes.remove_prefix(part.size());
    std::size_t before = text_.size();
    // Grown to the converter's room first, then cut to what it wrote.
    text_.resize(before + Converter::room(part.size()));
    text_.resize(before + converter.convert(part, text_.data() + before));
    sent_ += part.size();
    if (sent_ - event_start_ >= stretch_) end_event(converter.held());
    if (int e = flush_if_full()) return e;
  }
  return 0;
}

int CastWriter::finish(Converter& converter) {
  std::size_t before = text_.size();
  // A character cut off by the end of input still gets its replacement mark, in the last event.
  text_.resize(before + Converter::room(0));
  text_.resize(before + converter.finish(text_.data() + before));
  end_event(0);
  int e = buffer_.empty() ? 0 : output_.write(buffer_);
  buffer_.clear();
  return e;
}

}  // namespace marquil::player
