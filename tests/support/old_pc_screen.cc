#include "support/old_pc_screen.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <cstring>
#include <iterator>

#include "runtime/cp437.h"

namespace marquil::oracle {
using namespace marquil::player;

namespace {

constexpr unsigned char esc = 27;
constexpr unsigned char end_of_file = 26;
constexpr char replacement[] = "\xEF\xBF\xBD";  // U+FFFD
// The terminal's size where it is not known: larger than any screen.
constexpr unsigned unbounded = 1u << 20;

// The glyphs of the bytes below 32 on the PC's screen, and of 127. The
// bytes the console acts on never reach the table as cells; byte 0 is a
// blank.
constexpr char16_t low_glyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};
constexpr char16_t delete_glyph = 0x2302;

// What each byte is to the console in the text state.
enum Kind : unsigned char { cell, acts, escape, ends, high };

struct Tables {
  Kind kind[256];
  // The UTF-8 of each byte as a cell: the glyph in code page 437, and as
  // it is for a terminal that does not take UTF-8. The fourth byte of an
  // entry is its size.
  char cp437[256][4];
  char bytes[256][4];
  // The characters a terminal is known to give one column: those below
  // the combining marks, and every glyph of the code page.
  std::bitset<0x2700> narrow;

  static void set(char (&entry)[4], const std::string& utf8) {
    std::memcpy(entry, utf8.data(), utf8.size());
    entry[3] = static_cast<char>(utf8.size());
  }

  Tables() {
    for (unsigned b = 0; b < 256; ++b) {
      kind[b] = b >= 0x80 ? high : cell;
      std::string glyph;
      if (b < 32 || b == 127) {
        rt::append_utf8(b == 127 ? delete_glyph : low_glyphs[b], glyph);
      } else {
        rt::cp437_to_utf8(std::string(1, static_cast<char>(b)), glyph);
      }
      set(cp437[b], glyph);
      // Bytes 128 to 159 are controls to such a terminal (155 is CSI).
      const bool shown = b >= 32 && b != 127 && (b < 128 || b >= 160);
      set(bytes[b], b == 0 ? " " : shown ? std::string(1, static_cast<char>(b)) : "?");
      narrow.set(decode(glyph));
    }
    for (unsigned b : {7, 8, 9, 10, 13}) kind[b] = acts;
    kind[esc] = escape;
    kind[end_of_file] = ends;
    for (char32_t u = 0; u < 0x300; ++u) narrow.set(u);
  }

  // The code point of one whole UTF-8 character.
  static char32_t decode(std::string_view utf8) {
    auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(utf8[i])); };
    switch (utf8.size()) {
      case 1:
        return b(0);
      case 2:
        return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
      case 3:
        return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
      default:
        return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
    }
  }

  bool is_narrow(std::string_view utf8) const {
    char32_t u = decode(utf8);
    return u < narrow.size() && narrow.test(u);
  }
};

// Made before main(), from the code page's table, which is constant.
const Tables the_tables;
const Tables& tables() { return the_tables; }

void append_number(unsigned n, std::string& out) {
  char digits[10];
  int i = 0;
  do {
    digits[i++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (i > 0) out += digits[--i];
}

// ESC "[" n final
void append_sequence(unsigned n, char final_byte, std::string& out) {
  out += "\x1b[";
  append_number(n, out);
  out += final_byte;
}

// Reads a number of five digits at most; returns where it ends, or null
// for one of more. There are six bytes at `q` at least.
[[gnu::always_inline]] inline const char* read_number(const char* q, unsigned& n) {
  auto digit = [q](int i) { return static_cast<unsigned char>(q[i]) - unsigned{'0'}; };
  // Most have one digit or two.
  n = digit(0);
  if (n >= 10) {
    n = 0;
    return q;
  }
  if (digit(1) >= 10) return q + 1;
  n = n * 10 + digit(1);
  for (int i = 2; i < 5; ++i) {
    if (digit(i) >= 10) return q + i;
    n = n * 10 + digit(i);
  }
  return digit(5) < 10 ? nullptr : q + 5;
}

constexpr bool printable(unsigned char b) { return b - 0x20u < 0x5Fu; }

// The top bit of each of the eight bytes of `word` that is not printable
// ASCII: from 128 up, below 32 (adding 0x60 to its low seven bits does not
// reach the top bit), or 127 (adding 1 does).
constexpr std::uint64_t unprintable(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  const std::uint64_t low = word & 0x7F * ones;
  return (word | ~(low + 0x60 * ones) | (low + ones)) & 0x80 * ones;
}

// The length of the run of printable ASCII at `p`, `limit` at most, looked
// at eight bytes at a time while eight are left before `end`.
[[gnu::always_inline]] inline std::size_t printable_run(const char* p, const char* end, std::size_t limit) {
  const char* q = p;
  while (end - q >= 8) {
    std::uint64_t word;
    std::memcpy(&word, q, 8);
    if (const std::uint64_t others = unprintable(word); others != 0) {
      const auto n = static_cast<std::size_t>(q - p) + static_cast<unsigned>(std::countr_zero(others)) / 8;
      return std::min(n, limit);
    }
    q += 8;
    if (static_cast<std::size_t>(q - p) >= limit) return limit;
  }
  while (q < end && static_cast<std::size_t>(q - p) < limit && printable(static_cast<unsigned char>(*q))) ++q;
  return static_cast<std::size_t>(q - p);
}

// What fast() writes, gathered on the stack and appended to the string a
// few kilobytes at a time, as most of it comes a few bytes at a time. The
// place to write at is the caller's, so that it stays in a register: each
// call takes it and returns where the next write goes. There is always
// `room` at it, for a few short writes; make_room() keeps it so.
struct Gather {
  static constexpr std::size_t room = 96;

  explicit Gather(std::string& to) : out(to) {}
  Gather(const Gather&) = delete;
  Gather& operator=(const Gather&) = delete;

  std::string& out;
  char buffer[4096];  // left as it is: only what is written is read

  // Appends what is gathered, up to `at`; returns the buffer's start.
  char* drain(char* at) {
    out.append(buffer, static_cast<std::size_t>(at - buffer));
    return buffer;
  }
  // After the writes of one byte of input or one sequence, which are
  // shorter than `room` but for add() of a long run.
  [[gnu::always_inline]] char* make_room(char* at) { return at > buffer + sizeof buffer - room ? drain(at) : at; }
  // The input's bytes from `from` to `to`, in an input that ends at `end`.
  [[gnu::always_inline]] char* add(char* at, const char* from, const char* to, const char* end) {
    const auto n = static_cast<std::size_t>(to - from);
    // Most are few, and sixteen bytes are copied at once where the input
    // has them.
    if (n <= 16 && end - from >= 16) {
      std::memcpy(at, from, 16);
      return at + n;
    }
    return add_many(at, from, n);
  }
  char* add_many(char* at, const char* from, std::size_t n) {
    if (n > sizeof buffer / 4) {
      drain(at);
      out.append(from, n);
      return buffer;
    }
    if (n + room > static_cast<std::size_t>(buffer + sizeof buffer - at)) at = drain(at);
    std::memcpy(at, from, n);
    return at + n;
  }
  [[gnu::always_inline]] static char* add(char* at, const SgrText& sgr) {
    std::memcpy(at, sgr.bytes, sgr_room);
    return at + sgr.size;
  }
  // A glyph of one of the tables: its size in its fourth byte.
  [[gnu::always_inline]] static char* add(char* at, const char (&glyph)[4]) {
    std::memcpy(at, glyph, 4);
    return at + glyph[3];
  }
};

}  // namespace

// ESC "[" [n0] [";" [n1]] and a final byte, with pass_room bytes from `p`
// at least. A sequence of eight bytes or fewer is kept with its bytes, so
// that the next time it comes (a stream repeats its few sequences over and
// over) it is known by one comparison.
[[gnu::always_inline]] inline const OldPcScreen::Known* OldPcScreen::read_passing(const char* p) {
  constexpr std::uint64_t ones = 0x0101010101010101ull, high = 0x80 * ones;
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  // A stream that repeats a few sequences mostly repeats their order too:
  // first the one that came after the last two the last time.
  if (const unsigned guess = follows_[context_]; (word & known_[guess].mask) == known_[guess].bytes) {
    context_ = (context_ << known_bits | guess) & (std::size(follows_) - 1);
    return &known_[guess];
  }
  // The first byte from the third on that could end a sequence (64 and
  // up), its size if it does, and its bytes: the key of the table.
  const std::uint64_t enders = ((((word & ~high) + 0x40 * ones) | word) & high) & ~std::uint64_t{0xFFFF};
  if (enders == 0) return read_sequence(p, read_.sequence) ? &read_ : nullptr;
  const auto size = static_cast<unsigned>(std::countr_zero(enders)) / 8 + 1;
  const std::uint64_t mask = ~std::uint64_t{0} >> (64 - 8 * size);
  const std::uint64_t key = word & mask;
  const auto at = static_cast<std::uint8_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - known_bits));
  Known& k = known_[at];
  if (k.bytes != key) {
    k.then_size = k.then_text = 0;
    if (!read_sequence(p, k.sequence) || k.sequence.size != size) {
      k.bytes = 0;
      return nullptr;
    }
    k.bytes = key;
    k.mask = mask;
  }
  follows_[context_] = at;
  context_ = (context_ << known_bits | at) & (std::size(follows_) - 1);
  return &k;
}

bool OldPcScreen::read_sequence(const char* p, Passing& s) const {
  if (p[1] != '[') return false;
  unsigned n[2] = {0, 0};
  const char* q = read_number(p + 2, n[0]);
  if (q == nullptr) return false;
  const bool two = *q == ';';
  if (two && (q = read_number(q + 1, n[1])) == nullptr) return false;
  if (*q < 0x40 || *q > 0x7E) return false;  // a marker or an intermediate: for the slow path
  s = classify(*q, two, static_cast<std::uint8_t>(q + 1 - p), n[0], n[1]);
  return true;
}

OldPcScreen::Passing OldPcScreen::classify(char final_byte, bool two, std::uint8_t size, unsigned n0,
                                           unsigned n1) const {
  Passing s{final_byte, Passing::Kind::other, size, std::max(n0, 1u), std::max(n1, 1u), {}};
  switch (final_byte) {
    case 'H':
    case 'f':
      // A position the terminal shows, which it takes as the PC does.
      if (s.n0 <= view_rows_ && s.n1 <= view_cols_) s.kind = Passing::Kind::position;
      break;
    case 'A':
    case 'B':
    case 'C':
    case 'D':
      if (!two) s.kind = Passing::Kind::move;
      break;
    case 'P':
    case '@':
      if (!two && !wider_) s.kind = Passing::Kind::characters;
      break;
    case 'K':
      if (!two && n0 <= 2) s.kind = Passing::Kind::erase;
      break;
    case 'm': {
      s.kind = Passing::Kind::colours;
      const std::uint16_t params[2] = {static_cast<std::uint16_t>(std::min(n0, 65535u)),
                                       static_cast<std::uint16_t>(std::min(n1, 65535u))};
      s.change = PcPen::change(params, two ? 2 : 1);
      break;
    }
    default:
      break;
  }
  return s;
}

// Whether a sequence read passes as it is, with the cursor at `row`, `col`;
// if it does, where it leaves the cursor. The likeliest first.
[[gnu::always_inline]] inline bool OldPcScreen::follow_passing(const Passing& s, unsigned& row, unsigned& col) const {
  if (s.kind == Passing::Kind::position) {
    row = s.n0;
    col = s.n1;
    return true;
  }
  if (s.kind == Passing::Kind::characters) return s.n0 <= cols_ - col + 1;
  if (s.kind == Passing::Kind::erase) return true;
  if (s.kind != Passing::Kind::move) return false;
  switch (s.final_byte) {
    case 'A':
      if (s.n0 >= row) return false;
      row -= s.n0;
      return true;
    case 'B':
      if (row + s.n0 > view_rows_) return false;
      row += s.n0;
      return true;
    case 'C':
      if (col + s.n0 > view_cols_) return false;
      col += s.n0;
      return true;
    default:
      if (s.n0 >= col) return false;
      col -= s.n0;
      return true;
  }
}

std::uint32_t speed_code_baud(unsigned code) {
  static constexpr std::uint32_t bauds[12] = {0, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 76800, 115200};
  return code < 12 ? bauds[code] : 0;
}

std::string_view screen_farewell(bool at_line_start) {
  // DECSTBM puts the cursor home, so the cursor is saved around it.
  static constexpr std::string_view text = "\x1b[?7h\0337\x1b[r\0338\x1b[0m\r\n";
  return at_line_start ? text.substr(0, text.size() - 2) : text;
}

OldPcScreen::OldPcScreen(const ScreenSettings& s)
    : cols_(std::clamp(s.columns, 1u, 65535u)),
      rows_(std::clamp(s.rows, 1u, 65535u)),
      view_cols_(s.view_columns == 0 ? cols_ : std::min(cols_, s.view_columns)),
      view_rows_(s.view_rows == 0 ? rows_ : std::min(rows_, s.view_rows)),
      term_cols_(s.view_columns == 0 ? unbounded : s.view_columns),
      wider_(s.view_columns > cols_),
      text_(s.text),
      palette_(s.palette),
      ice_(s.ice),
      sgr_(sgr_texts(palette_)) {
  set_ice(ice_);
}

void OldPcScreen::set_up(std::string& out) {
  out_ = &out;
  out += "\x1b[?7l";
  // The scroll region; it puts the cursor home.
  out += "\x1b[1;";
  append_number(view_rows_, out);
  out += 'r';
  term_known_ = true;
  term_row_ = term_col_ = 1;
}

void OldPcScreen::open(std::string& out) {
  set_up(out);
  clear_screen();
}

void OldPcScreen::resume(std::string& out) {
  set_up(out);
  shown_ = unknown;
  if (cursor_visible()) sync_cursor();
  sync_pen();
}

void OldPcScreen::settle(std::string& out) {
  out_ = &out;
  if (!synced()) append_cup(std::min(row_, view_rows_), std::min(col_, view_cols_));
}

void OldPcScreen::close(std::string& out) {
  settle(out);
  out += screen_farewell(at_line_start());
  shown_ = unknown;
}

void OldPcScreen::end_file(std::string& out) {
  out_ = &out;
  if (held_size_ > 0) {
    held_size_ = 0;
    utf8_.reset();
    put_cell(replacement);
  }
  state_ = State::text;
}

void OldPcScreen::set_ice(bool ice) {
  ice_ = ice;
  for (unsigned state = 0; state < PcPen::states; ++state)
    shows_[state] = static_cast<std::uint16_t>(rendition_code(PcPen::in_state(state).rendition(ice_)));
  current_ = shows_[pen_.state()];
}

std::string OldPcScreen::colours() const { return std::string(sgr_[current_].bytes, sgr_[current_].size); }

OldPcScreen::Step OldPcScreen::convert(std::string_view in, std::string& out) {
  out_ = &out;
  read_at_ = stopped_at_ = nullptr;
  const Tables& t = tables();
  const char* const begin = in.data();
  const char* const end = begin + in.size();
  const char* p = begin;
  while (p < end) {
    if (state_ == State::ended) break;
    if (state_ != State::text) {
      sequence_byte(static_cast<unsigned char>(*p++));
    } else if (held_size_ > 0) {
      utf8_byte(static_cast<unsigned char>(*p++));
    } else if (p = fast(p, end); p == end) {
      break;
    } else if (const auto b = static_cast<unsigned char>(*p); b != esc) {
      if (t.kind[b] == cell || (t.kind[b] == high && text_ != ScreenText::utf8)) {
        p = text_run(p, end);
      } else {
        text_byte_or_cell(b);
        ++p;
      }
    } else if (const Known* sgr = p == stopped_at_       ? stopped_
                                  : end - p >= pass_room ? read_passing(p)
                                                         : nullptr;
               sgr != nullptr && sgr->sequence.kind == Passing::Kind::colours) {
      // The colours, which the next cell writes.
      pen_.apply(sgr->sequence.change);
      current_ = shows_[pen_.state()];
      p += sgr->sequence.size;
    } else if (const char* e = whole_sequence(p, end); e != p) {
      end_sequence(static_cast<unsigned char>(e[-1]), std::string_view(p, static_cast<std::size_t>(e - p)));
      p = e;
    } else {
      text_byte(esc);
      ++p;
    }
    if (speed_) {
      Step step{static_cast<std::size_t>(p - begin), speed_};
      speed_.reset();
      return step;
    }
  }
  return {in.size(), std::nullopt};
}

[[gnu::always_inline]] inline const char* OldPcScreen::then_after(const Known& k, const char* p) {
  if (k.then_size + k.then_text == 0) return nullptr;
  std::uint64_t w[2];
  std::memcpy(w, p, sizeof w);
  if ((w[0] & k.then_mask[0]) != k.then[0] || (w[1] & k.then_mask[1]) != k.then[1]) return nullptr;
  if (k.then_text > 0) {
    std::uint64_t text;
    std::memcpy(&text, p + k.then_size, 8);
    if ((unprintable(text) & k.text_mask) != 0) return nullptr;
  }
  return p + k.then_size + k.then_text;
}

const char* OldPcScreen::fast(const char* p, const char* end) {
  if (!synced() || !cursor_visible()) return p;
  const Tables& t = tables();
  const char(*const glyphs)[4] = text_ == ScreenText::bytes ? t.bytes : t.cp437;
  const bool utf8 = text_ == ScreenText::utf8;
  // The state, in registers: what is written could be anywhere as far as
  // the compiler knows. The cursor is both the model's and the terminal's.
  const unsigned view_cols = view_cols_, view_rows = view_rows_;
  unsigned row = row_, col = col_;
  PcPen pen = pen_;
  std::uint16_t current = current_, shown = shown_;
  const bool shortcuts = shortcuts_;
  if (!shortcuts && shown != current) return p;
  // The bytes from `from` to `p` go to the terminal as they are.
  const char* from = p;
  Gather out(*out_);
  char* at = out.buffer;
  Then then;
  while (p < end) {
    at = out.make_room(at);
    const auto b = static_cast<unsigned char>(*p);
    if (printable(b)) {
      // Printable ASCII up to the column before the last the terminal
      // shows: the last wraps, or leaves the terminal's cursor behind.
      const std::size_t n = printable_run(p, end, view_cols - col);
      if (n == 0) break;
      if (shown != current) {
        if (p != from) at = out.add(at, from, p, end);
        from = p;
        at = out.add(at, sgr_[current]);
        shown = current;
      }
      if (then.position != nullptr) {
        keep_then(then, n <= max_then_text ? n : 0);
        then.position = nullptr;
      }
      col += static_cast<unsigned>(n);
      p += n;
      if (shortcuts && n == 1 && b == ' ' && p < end && *p == '\b') {
        // A space and a backspace, again and again, as MARQUIL's steps
        // pause: each pair leaves the cursor where it was.
        constexpr std::uint64_t four_pairs = 0x0820082008200820ull;
        --col;
        ++p;
        std::uint64_t word;
        while (end - p >= 8 && (std::memcpy(&word, p, 8), word == four_pairs)) p += 8;
        while (end - p >= 2 && p[0] == ' ' && p[1] == '\b') p += 2;
      }
      continue;
    }
    if (b == esc) {
      const Known* k = end - p >= pass_room ? read_passing(p) : nullptr;
      if (shortcuts && k != nullptr && k->sequence.kind == Passing::Kind::colours) {
        if (then.position != nullptr) {
          keep_then(then, 0);
          then.position = nullptr;
        }
        if (p != from) at = out.add(at, from, p, end);
        pen.apply(k->sequence.change);
        current = shows_[pen.state()];
        from = p += k->sequence.size;
        continue;
      }
      if (k == nullptr || shown != current || !follow_passing(k->sequence, row, col)) {
        stopped_at_ = p;
        stopped_ = k;
        break;
      }
      p += k->sequence.size;
      if (then.position != nullptr) {
        if (p - then.from <= static_cast<std::ptrdiff_t>(max_then)) {
          then.to = p;
          then.row = row;
          then.col = col;
        } else {
          keep_then(then, 0);
          then.position = nullptr;
        }
      } else if (shortcuts && k->sequence.kind == Passing::Kind::position && k != &read_) {
        // What passed after it the last time, if it comes again.
        if (const char* e = end - p >= then_room ? then_after(*k, p) : nullptr; e != nullptr) {
          row = k->then_row;
          col = k->then_col + k->then_text;
          p = e;
          // The same position and the same after it, again and again: the
          // steps of a ticker.
          std::uint64_t word;
          while (end - p >= k->sequence.size + then_room && (std::memcpy(&word, p, 8), word & k->mask) == k->bytes &&
                 (e = then_after(*k, p + k->sequence.size)) != nullptr)
            p = e;
          continue;
        }
        then = Then{k, k->bytes, p, p, row, col};
      }
      continue;
    }
    if (then.position != nullptr) {
      keep_then(then, 0);
      then.position = nullptr;
    }
    if (const Kind kind = t.kind[b]; shortcuts && (kind == cell || (kind == high && !utf8))) {
      // A cell that is not ASCII: its glyph.
      if (col >= view_cols) break;
      if (p != from) at = out.add(at, from, p, end);
      if (shown != current) {
        at = out.add(at, sgr_[current]);
        shown = current;
      }
      at = out.add(at, glyphs[b]);
      ++col;
      from = ++p;
      continue;
    }
    if (shown != current) break;
    if (b == '\b') {
      if (col > 1) --col;
    } else if (b == '\r') {
      col = 1;
    } else if (b == '\n') {
      // A line feed at the start of a line that does not scroll.
      if (col != 1 || row >= view_rows) break;
      ++row;
    } else if (b != '\a') {
      break;
    }
    ++p;
  }
  if (then.position != nullptr) keep_then(then, 0);
  out.drain(out.add(at, from, p, end));
  row_ = term_row_ = row;
  col_ = term_col_ = col;
  pen_ = pen;
  current_ = current;
  shown_ = shown;
  return p;
}

void OldPcScreen::keep_then(const Then& then, std::size_t text) {
  Known& k = known_[then.position - known_];
  if (k.bytes != then.bytes) return;  // its place has been taken since
  const auto size = static_cast<std::size_t>(then.to - then.from);
  char bytes[max_then] = {};
  std::memcpy(bytes, then.from, size);
  std::memcpy(k.then, bytes, sizeof bytes);
  // The first `n` bytes of a word.
  auto first = [](std::size_t n) { return n == 0 ? 0 : ~std::uint64_t{0} >> (64 - 8 * n); };
  k.then_mask[0] = first(std::min<std::size_t>(size, 8));
  k.then_mask[1] = first(size - std::min<std::size_t>(size, 8));
  k.then_size = static_cast<std::uint8_t>(size);
  k.then_text = static_cast<std::uint8_t>(text);
  k.text_mask = first(text);
  k.then_row = then.row;
  k.then_col = then.col;
}

// Text.

void OldPcScreen::text_byte(unsigned char b) {
  switch (b) {
    case 7:
      *out_ += '\a';
      break;
    case 8:
      backspace();
      break;
    case 9:
      tab();
      break;
    case 10:
      line_feed();
      break;
    case 13:
      carriage_return();
      break;
    case esc:
      state_ = State::escape;
      break;
    case end_of_file:
      state_ = State::ended;
      break;
    default:
      break;
  }
}

const char* OldPcScreen::text_run(const char* p, const char* end) {
  const Tables& t = tables();
  const bool utf8 = text_ == ScreenText::utf8;
  const std::size_t room = std::min<std::size_t>(cols_ - col_ + 1, static_cast<std::size_t>(end - p));
  std::size_t n = 0;
  while (n < room) {
    Kind k = t.kind[static_cast<unsigned char>(p[n])];
    if (k != cell && (k != high || utf8)) break;
    ++n;
  }
  const std::size_t shown =
      row_ <= view_rows_ && col_ <= view_cols_ ? std::min<std::size_t>(n, view_cols_ - col_ + 1) : 0;
  if (shown > 0) {
    sync_cursor();
    sync_pen();
    std::string& out = *out_;
    const char(*glyphs)[4] = text_ == ScreenText::bytes ? t.bytes : t.cp437;
    for (std::size_t i = 0; i < shown; ++i) {
      const char* g = glyphs[static_cast<unsigned char>(p[i])];
      out.append(g, static_cast<std::size_t>(g[3]));
    }
    term_col_ = std::min<unsigned>(term_col_ + static_cast<unsigned>(shown), term_cols_);
  }
  advance(static_cast<unsigned>(n));
  return p + n;
}

void OldPcScreen::utf8_byte(unsigned char b) {
  if (b < 0x80) {
    // A character cut short by a byte that cannot go on with it.
    held_size_ = 0;
    utf8_.reset();
    put_cell(replacement);
    text_byte_or_cell(b);
    return;
  }
  switch (utf8_.push(b)) {
    case Utf8Decoder::Step::single:
      break;
    case Utf8Decoder::Step::started:
      held_[held_size_++] = static_cast<char>(b);
      break;
    case Utf8Decoder::Step::complete: {
      held_[held_size_++] = static_cast<char>(b);
      std::string_view glyph(held_, held_size_);
      held_size_ = 0;
      // A character that may take two columns would reach past the
      // screen's last.
      const bool narrow = tables().is_narrow(glyph);
      const bool replaced = !narrow && col_ == cols_;
      put_cell(replaced ? replacement : glyph, narrow || replaced);
      break;
    }
    case Utf8Decoder::Step::invalid:
      put_cell(replacement);
      if (held_size_ > 0) {
        // The byte may begin the next character.
        held_size_ = 0;
        utf8_byte(b);
      }
      break;
  }
}

void OldPcScreen::text_byte_or_cell(unsigned char b) {
  const Kind k = tables().kind[b];
  const bool utf8 = text_ == ScreenText::utf8;
  if (k == cell || (k == high && !utf8)) {
    const char c = static_cast<char>(b);
    text_run(&c, &c + 1);
  } else if (k == high) {
    utf8_byte(b);
  } else {
    text_byte(b);
  }
}

void OldPcScreen::put_cell(std::string_view glyph, bool narrow) {
  if (cursor_visible()) {
    sync_cursor();
    sync_pen();
    *out_ += glyph;
    if (narrow) {
      term_col_ = std::min(term_col_ + 1, term_cols_);
    } else {
      term_known_ = false;
    }
  }
  advance(1);
  // After a character the terminal may have shown wider, the cursor is put
  // back where the PC has it.
  if (!term_known_ && cursor_visible()) sync_cursor();
}

void OldPcScreen::advance(unsigned cells) {
  col_ += cells;
  if (col_ > cols_) {
    // The PC wraps at once.
    col_ = cols_;
    carriage_return();
    line_feed();
  }
}

void OldPcScreen::backspace() {
  if (col_ == 1) return;
  const bool was_synced = synced();
  --col_;
  if (was_synced) {
    *out_ += '\b';
    --term_col_;
  }
}

void OldPcScreen::tab() {
  static constexpr char spaces[] = "        ";
  const unsigned stop = std::min((col_ - 1) / 8 * 8 + 9, cols_ + 1);
  text_run(spaces, spaces + (stop - col_));
}

void OldPcScreen::carriage_return() {
  col_ = 1;
  if (term_known_ && term_row_ == row_ && term_col_ != 1) {
    *out_ += '\r';
    term_col_ = 1;
  }
}

void OldPcScreen::line_feed() {
  // A line feed that is not at the start of a line is written as IND, which
  // a terminal's output processing does not turn into CR LF.
  const char* feed = col_ == 1 ? "\n" : "\033D";
  if (row_ < rows_) {
    const bool was_synced = synced();
    ++row_;
    if (was_synced && row_ <= view_rows_) {
      *out_ += feed;
      ++term_row_;
    }
    return;
  }
  // The screen scrolls; so must the terminal's scroll region, which ends
  // at the last row it shows.
  sync_pen();
  if (!(term_known_ && term_row_ == view_rows_)) {
    append_cup(view_rows_, std::min(col_, view_cols_));
  }
  *out_ += term_col_ == 1 ? "\n" : "\033D";
}

// Sequences.

void OldPcScreen::start_sequence() {
  // Each parameter is set to 0 as it begins; the first two are read
  // whether they were given or not.
  params_[0] = params_[1] = 0;
  count_ = 0;
  given_ = 0;
  private_ = malformed_ = broken_ = false;
  intermediates_ = 0;
  intermediate_ = 0;
  raw_[0] = static_cast<char>(esc);
  raw_[1] = '[';
  raw_size_ = 2;
}

void OldPcScreen::sequence_byte(unsigned char b) {
  if (state_ == State::escape) {
    if (b == '[') {
      start_sequence();
      state_ = State::control;
    } else if (b >= 0x20 && b <= 0x2F) {
      state_ = State::escape_more;
    } else if (b >= 0x30 && b <= 0x7E) {
      state_ = State::text;  // a sequence of two bytes: taken out
    } else {
      state_ = State::text;
      text_byte_or_cell(b);
    }
    return;
  }
  if (state_ == State::escape_more) {
    if (b >= 0x30 && b <= 0x7E) {
      state_ = State::text;
    } else if (b < 0x20 || b > 0x7E) {
      state_ = State::text;
      text_byte_or_cell(b);
    }
    return;
  }
  // A control sequence.
  if (raw_size_ < max_raw) raw_[raw_size_] = static_cast<char>(b);
  ++raw_size_;
  if (b >= 0x40 && b <= 0x7E) {
    state_ = State::text;
    end_sequence(b, raw_size_ <= max_raw ? std::string_view(raw_, raw_size_) : std::string_view());
  } else if (!sequence_parameter(b)) {
    // Not part of a sequence: the sequence is dropped, the byte stands.
    state_ = State::text;
    text_byte_or_cell(b);
  }
}

bool OldPcScreen::sequence_parameter(unsigned char b) {
  if (b >= 0x30 && b <= 0x3F && intermediates_ > 0) {
    broken_ = true;  // parameters come before intermediates
  } else if (b >= '0' && b <= '9') {
    if (count_ == 0) count_ = 1;
    if (count_ <= max_params) {
      std::uint16_t& p = params_[count_ - 1];
      p = static_cast<std::uint16_t>(std::min(p * 10u + (b - '0'), 65535u));
      given_ |= 1u << (count_ - 1);
    }
  } else if (b == ';') {
    if (count_ == 0) count_ = 1;
    if (++count_ > max_params) {
      malformed_ = true;
    } else {
      params_[count_ - 1] = 0;
    }
  } else if (b >= 0x3C && b <= 0x3F) {
    if (count_ == 0 && !private_) {
      private_ = true;
    } else {
      malformed_ = true;
    }
  } else if (b == ':') {
    malformed_ = true;
  } else if (b >= 0x20 && b <= 0x2F) {
    ++intermediates_;
    intermediate_ = b;
  } else {
    return false;
  }
  return true;
}

const char* OldPcScreen::whole_sequence(const char* p, const char* end) {
  if (p == read_at_) return read_end_;
  if (end - p < 3 || p[0] != static_cast<char>(esc) || p[1] != '[') return p;
  read_at_ = p;
  read_end_ = p;
  start_sequence();
  const char* const limit = end - p > static_cast<std::ptrdiff_t>(max_raw) ? p + max_raw : end;
  // Numbers and semicolons, as most sequences have, with the number being
  // read kept out of memory; then the rest a byte at a time.
  const char* q = p + 2;
  unsigned value = 0;
  bool digits = false;
  for (; q < limit; ++q) {
    const unsigned d = static_cast<unsigned char>(*q) - unsigned{'0'};
    if (d < 10) {
      value = std::min(value * 10 + d, 65535u);
      digits = true;
      continue;
    }
    if (*q != ';') break;
    if (count_ == 0) count_ = 1;
    keep_parameter(value, digits);
    if (++count_ > max_params) {
      malformed_ = true;
      break;
    }
    params_[count_ - 1] = 0;
    value = 0;
    digits = false;
  }
  if (digits && count_ == 0) count_ = 1;
  if (count_ > 0 && !malformed_) keep_parameter(value, digits);
  for (; q < limit; ++q) {
    const auto b = static_cast<unsigned char>(*q);
    if (b >= 0x40 && b <= 0x7E) return read_end_ = q + 1;
    if (!sequence_parameter(b)) return p;
  }
  return p;
}

void OldPcScreen::keep_parameter(unsigned value, bool digits) {
  params_[count_ - 1] = static_cast<std::uint16_t>(value);
  if (digits) given_ |= 1u << (count_ - 1);
}

bool OldPcScreen::speed_code(std::optional<std::uint32_t>& speed) const {
  if (count_ > 2) return false;
  if ((given_ & 1) && params_[0] > 1) return false;
  if ((given_ & 2) && params_[1] > 11) return false;
  speed = (given_ & 2) ? speed_code_baud(params_[1]) : 0;
  return true;
}

void OldPcScreen::end_sequence(unsigned char f, std::string_view raw) {
  if (broken_ || private_ || malformed_) return;
  if (intermediates_ == 1 && intermediate_ == '*' && f == 'r') {
    // Numbers that are no speed code: the sequence is the terminals' (a
    // VT420's line speed, which others ignore).
    if (!speed_code(speed_)) out_->append(raw);
    return;
  }
  if (intermediates_ > 0) return;
  const unsigned p0 = params_[0], p1 = params_[1];
  const unsigned n = p0 == 0 ? 1 : p0;
  switch (f) {
    case 'A':
      move_to(row_ > n ? row_ - n : 1, col_);
      break;
    case 'B':
      move_to(row_ + n, col_);
      break;
    case 'C':
      move_to(row_, col_ + n);
      break;
    case 'D':
      move_to(row_, col_ > n ? col_ - n : 1);
      break;
    case 'H':
    case 'f':
      move_to(n, p1 == 0 ? 1 : p1);
      break;
    case 's':
      saved_row_ = row_;
      saved_col_ = col_;
      break;
    case 'u':
      move_to(saved_row_, saved_col_);
      break;
    case 'J':
      if (p0 == 2) {
        clear_screen();
      } else if (p0 < 2) {
        erase('J', p0);
      }
      break;
    case 'K':
      if (p0 <= 2) erase('K', p0);
      break;
    case 'L':
    case 'M':
    case '@':
    case 'P':
      edit(f, n);
      break;
    case 'm':
      pen_.apply(params_, std::min(count_, max_params));
      current_ = shows_[pen_.state()];
      break;
    default:
      break;
  }
}

void OldPcScreen::move_to(unsigned row, unsigned col) {
  row_ = std::clamp(row, 1u, rows_);
  col_ = std::clamp(col, 1u, cols_);
  if (cursor_visible()) sync_cursor();
}

void OldPcScreen::clear_screen() {
  sync_pen();
  *out_ += "\x1b[2J\x1b[H";
  row_ = col_ = 1;
  term_known_ = true;
  term_row_ = term_col_ = 1;
}

void OldPcScreen::erase(unsigned char f, unsigned mode) {
  // From a cursor past what the terminal shows, an erase to the end has
  // nothing to do there; the others erase from the nearest place it shows.
  if (!cursor_visible()) {
    if (f == 'K' && (mode == 0 || row_ > view_rows_)) return;
    if (mode == 0) {
      if (row_ >= view_rows_) return;
      append_cup(row_ + 1, 1);
    } else {
      append_cup(std::min(row_, view_rows_), std::min(col_, view_cols_));
    }
  } else {
    sync_cursor();
  }
  sync_pen();
  append_sequence(mode, static_cast<char>(f), *out_);
}

void OldPcScreen::edit(unsigned char f, unsigned count) {
  const bool lines = f == 'L' || f == 'M';
  if (row_ > view_rows_ || (!lines && col_ > view_cols_)) return;
  count = std::min(count, lines ? rows_ - row_ + 1 : cols_ - col_ + 1);
  if (cursor_visible()) {
    sync_cursor();
  } else if (term_row_ != row_ || !term_known_) {
    append_cup(row_, view_cols_);
  }
  sync_pen();
  append_sequence(count, static_cast<char>(f), *out_);
  // Terminals differ in where insert and delete line leave the cursor's
  // column: it is put back.
  if (lines && term_col_ != 1) {
    term_known_ = false;
    if (cursor_visible()) sync_cursor();
  }
  if (lines || !wider_) return;
  // The terminal's row goes on past the screen's last column: what insert
  // character pushed there is erased, and what delete character pulled in
  // from there is blanked as the screen's own edge would have.
  if (f == '@') {
    append_cup(row_, cols_ + 1);
    *out_ += "\x1b[K";
  } else {
    append_cup(row_, cols_ - count + 1);
    append_sequence(count, 'X', *out_);
  }
  append_cup(row_, col_);
}

// Output.

void OldPcScreen::append_cup(unsigned row, unsigned col) {
  std::string& out = *out_;
  out += "\x1b[";
  append_number(row, out);
  out += ';';
  append_number(col, out);
  out += 'H';
  term_known_ = true;
  term_row_ = std::min(row, view_rows_);
  term_col_ = std::min(col, term_cols_);
}

void OldPcScreen::sync_cursor() {
  if (!synced()) append_cup(row_, col_);
}

void OldPcScreen::sync_pen() {
  if (shown_ == current_) return;
  out_->append(sgr_[current_].bytes, sgr_[current_].size);
  shown_ = current_;
}

}  // namespace marquil::oracle
