#include "player/screen/terminal_view.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "player/screen/glyphs.h"
#include "runtime/cp437.h"

namespace marquil::player {

namespace {

// The terminal's size where it is not known: larger than any screen.
constexpr unsigned unbounded = 1u << 20;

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

std::string_view screen_farewell(bool at_line_start) {
  // DECSTBM puts the cursor home, so the cursor is saved around it.
  static constexpr std::string_view text = "\x1b[?7h\0337\x1b[r\0338\x1b[0m\r\n";
  return at_line_start ? text.substr(0, text.size() - 2) : text;
}

TerminalView::TerminalView(const TerminalSettings& s)
    : cols_(std::clamp(s.columns, 1u, 65535u)),
      rows_(std::clamp(s.rows, 1u, 65535u)),
      view_cols_(s.view_columns == 0 ? cols_ : std::min(cols_, s.view_columns)),
      view_rows_(s.view_rows == 0 ? rows_ : std::min(rows_, s.view_rows)),
      term_cols_(s.view_columns == 0 ? unbounded : s.view_columns),
      wider_(s.view_columns > cols_),
      sgr_(sgr_texts(s.palette)) {}

void TerminalView::set_up() {
  std::string& out = *out_;
  out += "\x1b[?7l";
  // The scroll region; it puts the cursor home.
  out += "\x1b[1;";
  append_number(view_rows_, out);
  out += 'r';
  term_known_ = true;
  term_row_ = term_col_ = 1;
}

void TerminalView::resume(Cursor cursor) {
  set_up();
  shown_ = unknown;
  if (visible(cursor)) sync_cursor(cursor);
  sync_pen();
}

void TerminalView::settle(Cursor c) {
  if (!synced(c)) append_cup(std::min(c.row, view_rows_), std::min(c.col, view_cols_));
}

void TerminalView::close(Cursor cursor) {
  settle(cursor);
  *out_ += screen_farewell(at_line_start());
  shown_ = unknown;
}

// The operations.

void TerminalView::put(Cursor at, const Cell* cells, std::size_t n) {
  const std::size_t shown = visible(at) ? std::min<std::size_t>(n, view_cols_ - at.col + 1) : 0;
  if (shown == 0) return;
  sync_cursor(at);
  sync_pen();
  std::string& out = *out_;
  if (text_ == ScreenText::utf8) {
    for (std::size_t i = 0; i < shown; ++i) rt::append_utf8(cells[i].character, out);
    // A character a terminal may show wider leaves its cursor unknown.
    if (n == 1 && !glyphs().narrow(cells[0].character) && cells[0].character != U'\uFFFD') {
      term_known_ = false;
      return;
    }
  } else {
    const Glyphs& g = glyphs();
    const char(*table)[4] = text_ == ScreenText::bytes ? g.bytes : g.cp437;
    for (std::size_t i = 0; i < shown; ++i) {
      const char* glyph = table[cells[i].glyph];
      out.append(glyph, static_cast<std::size_t>(glyph[3]));
    }
  }
  term_col_ = std::min<unsigned>(term_col_ + static_cast<unsigned>(shown), term_cols_);
}

void TerminalView::rest(Cursor now) {
  // After a character the terminal may have shown wider, the cursor is put
  // back where the PC has it.
  if (!term_known_ && visible(now)) sync_cursor(now);
}

bool TerminalView::passes(const Sequence& s, Cursor from, Cursor to) const {
  if (!s.whole || !s.plain || !passable(from)) return false;
  const unsigned n0 = s.count_of(0);
  Cursor there = from;
  switch (s.final_byte) {
    case 'H':
    case 'f':
      there = Cursor{n0, s.count_of(1)};
      if (there.row > view_rows_ || there.col > view_cols_) return false;
      break;
    case 'A':
      if (s.count > 1 || n0 >= from.row) return false;
      there.row -= n0;
      break;
    case 'B':
      if (s.count > 1 || from.row + n0 > view_rows_) return false;
      there.row += n0;
      break;
    case 'C':
      if (s.count > 1 || from.col + n0 > view_cols_) return false;
      there.col += n0;
      break;
    case 'D':
      if (s.count > 1 || n0 >= from.col) return false;
      there.col -= n0;
      break;
    default:
      return false;
  }
  return there == to;
}

void TerminalView::move(Cursor from, Cursor to, const Sequence* asked) {
  if (asked != nullptr && passes(*asked, from, to)) {
    out_->append(asked->raw);
    term_row_ = to.row;
    term_col_ = to.col;
    return;
  }
  if (visible(to)) sync_cursor(to);
}

void TerminalView::control(unsigned char byte, Cursor from, Cursor to, bool whole) {
  std::string& out = *out_;
  switch (byte) {
    case 7:
      out += '\a';
      return;
    case 8:
      if (whole && passable(from)) {
        out += '\b';
        term_col_ = to.col;
      } else if (from != to && synced(from)) {
        out += '\b';
        --term_col_;
      }
      return;
    case 13:
      if ((whole && passable(from)) || (term_known_ && term_row_ == from.row && term_col_ != 1)) {
        out += '\r';
        term_col_ = 1;
      }
      return;
    default:
      // A line feed that is not at the start of a line is written as IND,
      // which a terminal's output processing does not turn into CR LF.
      if (synced(from) && to.row <= view_rows_) {
        out += from.col == 1 ? "\n" : "\033D";
        ++term_row_;
      }
      return;
  }
}

void TerminalView::scroll(Cursor at) {
  // The screen scrolls; so must the terminal's scroll region, which ends at
  // the last row it shows.
  sync_pen();
  if (!(term_known_ && term_row_ == view_rows_)) append_cup(view_rows_, std::min(at.col, view_cols_));
  *out_ += term_col_ == 1 ? "\n" : "\033D";
}

void TerminalView::erase(Erase what, Cursor at, const Sequence* asked) {
  std::string& out = *out_;
  if (what == Erase::all) {
    sync_pen();
    out += "\x1b[2J\x1b[H";
    term_known_ = true;
    term_row_ = term_col_ = 1;
    return;
  }
  const bool line = what == Erase::line_right || what == Erase::line_left || what == Erase::line;
  if (line && asked != nullptr && asked->whole && asked->plain && asked->count <= 1 && passable(at)) {
    out.append(asked->raw);
    return;
  }
  const unsigned mode = what == Erase::line_right || what == Erase::below ? 0 : what == Erase::line ? 2 : 1;
  // From a cursor past what the terminal shows, an erase to the end has
  // nothing to do there; the others erase from the nearest place it shows.
  if (!visible(at)) {
    if (line && (mode == 0 || at.row > view_rows_)) return;
    if (mode == 0) {
      if (at.row >= view_rows_) return;
      append_cup(at.row + 1, 1);
    } else {
      append_cup(std::min(at.row, view_rows_), std::min(at.col, view_cols_));
    }
  } else {
    sync_cursor(at);
  }
  sync_pen();
  append_sequence(mode, line ? 'K' : 'J', out);
}

void TerminalView::edit(Edit what, Cursor at, unsigned count, const Sequence* asked) {
  static constexpr char finals[] = {'L', 'M', '@', 'P'};
  const char f = finals[static_cast<unsigned>(what)];
  const bool lines = what == Edit::insert_lines || what == Edit::delete_lines;
  if (!lines && !wider_ && asked != nullptr && asked->whole && asked->plain && asked->count <= 1 &&
      asked->count_of(0) == count && passable(at)) {
    out_->append(asked->raw);
    return;
  }
  if (at.row > view_rows_ || (!lines && at.col > view_cols_)) return;
  if (visible(at)) {
    sync_cursor(at);
  } else if (term_row_ != at.row || !term_known_) {
    append_cup(at.row, view_cols_);
  }
  sync_pen();
  append_sequence(count, f, *out_);
  // Terminals differ in where insert and delete line leave the cursor's
  // column: it is put back.
  if (lines && term_col_ != 1) {
    term_known_ = false;
    if (visible(at)) sync_cursor(at);
  }
  if (lines || !wider_) return;
  // The terminal's row goes on past the screen's last column: what insert
  // character pushed there is erased, and what delete character pulled in
  // from there is blanked as the screen's own edge would have.
  if (what == Edit::insert_characters) {
    append_cup(at.row, cols_ + 1);
    *out_ += "\x1b[K";
  } else {
    append_cup(at.row, cols_ - count + 1);
    append_sequence(count, 'X', *out_);
  }
  append_cup(at.row, at.col);
}

void TerminalView::append_cup(unsigned row, unsigned col) {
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

void TerminalView::sync_pen() {
  if (shown_ == current_) return;
  out_->append(sgr_[current_].bytes, sgr_[current_].size);
  shown_ = current_;
}

// The shortcut.

TerminalView::Passing TerminalView::classify(const Parser::Known& k) const {
  Passing s;
  s.key = k.bytes;
  s.final_byte = static_cast<char>(k.final_byte);
  s.size = k.size;
  s.n0 = std::max(k.n0, 1u);
  s.n1 = std::max(k.n1, 1u);
  switch (k.final_byte) {
    case 'H':
    case 'f':
      // A position the terminal shows, which it takes as the PC does.
      if (s.n0 <= view_rows_ && s.n1 <= view_cols_) s.kind = Passing::Kind::position;
      break;
    case 'A':
    case 'B':
    case 'C':
    case 'D':
      if (!k.two) s.kind = Passing::Kind::move;
      break;
    case 'P':
    case '@':
      if (!k.two && !wider_) s.kind = Passing::Kind::characters;
      break;
    case 'K':
      if (!k.two && k.n0 <= 2) s.kind = Passing::Kind::erase;
      break;
    case 'm': {
      s.kind = Passing::Kind::colours;
      const std::uint16_t params[2] = {static_cast<std::uint16_t>(std::min(k.n0, 65535u)),
                                       static_cast<std::uint16_t>(std::min(k.n1, 65535u))};
      s.change = PcPen::change(params, k.two ? 2 : 1);
      break;
    }
    default:
      break;
  }
  return s;
}

// The sequence at `p`, with pass_room bytes, as the shortcut knows it; null
// for one that is not plain.
[[gnu::always_inline]] inline const TerminalView::Passing* TerminalView::passing(const char* p, Parser& parser) {
  unsigned place = 0;
  const Parser::Known* k = parser.known(p, place);
  if (k == nullptr) return nullptr;
  Passing& s = passing_[place];
  if (place == Parser::known_places || s.key != k->bytes) s = classify(*k);
  return &s;
}

// Whether a sequence read passes as it is, with the cursor at `row`, `col`;
// if it does, where it leaves the cursor. The likeliest first.
[[gnu::always_inline]] inline bool TerminalView::follow_passing(const Passing& s, unsigned& row, unsigned& col) const {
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

[[gnu::always_inline]] inline const char* TerminalView::then_after(const Passing& k, const char* p) {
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

const char* TerminalView::fast(const char* p, const char* end, Pc& pc, Parser& parser) {
  const Cursor start = pc.cursor();
  if (!synced(start) || !visible(start)) return p;
  const Glyphs& g = glyphs();
  const char(*const table)[4] = text_ == ScreenText::bytes ? g.bytes : g.cp437;
  const bool utf8 = text_ == ScreenText::utf8;
  const std::uint16_t* const shows = pc.shows();
  const Passing* const longer = &passing_[Parser::known_places];
  // The state, in registers: what is written could be anywhere as far as
  // the compiler knows. The cursor is both the PC's and the terminal's.
  const unsigned view_cols = view_cols_, view_rows = view_rows_;
  unsigned row = start.row, col = start.col;
  PcPen pen = pc.pen();
  std::uint16_t current = current_, shown = shown_;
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
      if (n == 1 && b == ' ' && p < end && *p == '\b') {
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
    if (b == 27) {
      const Passing* k = end - p >= pass_room ? passing(p, parser) : nullptr;
      if (k != nullptr && k->kind == Passing::Kind::colours) {
        if (then.position != nullptr) {
          keep_then(then, 0);
          then.position = nullptr;
        }
        if (p != from) at = out.add(at, from, p, end);
        pen.apply(k->change);
        current = shows[pen.state()];
        from = p += k->size;
        continue;
      }
      if (k == nullptr || shown != current || !follow_passing(*k, row, col)) break;
      p += k->size;
      if (then.position != nullptr) {
        if (p - then.from <= static_cast<std::ptrdiff_t>(max_then)) {
          then.to = p;
          then.row = row;
          then.col = col;
        } else {
          keep_then(then, 0);
          then.position = nullptr;
        }
      } else if (k->kind == Passing::Kind::position && k != longer) {
        // What passed after it the last time, if it comes again.
        if (const char* e = end - p >= then_room ? then_after(*k, p) : nullptr; e != nullptr) {
          row = k->then_row;
          col = k->then_col + k->then_text;
          p = e;
          // The same position and the same after it, again and again: the
          // steps of a ticker.
          const std::uint64_t mask = ~std::uint64_t{0} >> (64 - 8 * k->size);
          std::uint64_t word;
          while (end - p >= k->size + then_room && (std::memcpy(&word, p, 8), word & mask) == k->key &&
                 (e = then_after(*k, p + k->size)) != nullptr)
            p = e;
          continue;
        }
        then = Then{k, k->key, p, p, row, col};
      }
      continue;
    }
    if (then.position != nullptr) {
      keep_then(then, 0);
      then.position = nullptr;
    }
    if (const ByteKind kind = g.kind[b]; kind == ByteKind::cell || (kind == ByteKind::high && !utf8)) {
      // A cell that is not ASCII: its glyph.
      if (col >= view_cols) break;
      if (p != from) at = out.add(at, from, p, end);
      if (shown != current) {
        at = out.add(at, sgr_[current]);
        shown = current;
      }
      at = out.add(at, table[b]);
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
  term_row_ = row;
  term_col_ = col;
  current_ = current;
  shown_ = shown;
  pc.follow(Cursor{row, col}, pen);
  return p;
}

void TerminalView::keep_then(const Then& then, std::size_t text) {
  Passing& k = passing_[then.position - passing_];
  if (k.key != then.key) return;  // its place has been taken since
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

}  // namespace marquil::player
