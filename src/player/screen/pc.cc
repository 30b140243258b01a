/*
 * Turns parser events into changes of cursor, pen and screen size, and reports each drawing step
 * to the view. act() hands text, characters, controls and sequences to their handlers, which share
 * cur_, pen_ and rows_. Written cells end in advance(), which wraps through carriage_return() and
 * line_feed(), so a wrap reaches the view as the plain controls do. On a canvas the cursor may run
 * ahead of rows_, and code that writes cells or erases part of the screen calls reach() first to
 * catch up.
 */
#include "player/screen/pc.h"

#include <algorithm>

#include "player/screen/glyphs.h"

namespace marquil::player {

std::uint32_t speed_code_baud(unsigned code) {
  static constexpr std::uint32_t bauds[12] = {0, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 76800, 115200};
  return code < 12 ? bauds[code] : 0;
}

// At 80 columns this gives 1048576 / 80 = 13107 rows. At 65535 columns the division gives 16, so a
// screen of 25 rows raises it to 25.
unsigned Pc::canvas_limit(unsigned columns, unsigned rows) {
  constexpr unsigned cells = 1u << 20;
  return std::clamp(cells / std::max(columns, 1u), rows, 65535u);
}

// The members build on each other in order: limit_ needs the clamped cols_ and rows_, and
// screen_rows_ needs limit_. Without a canvas limit_ equals rows_, which pins screen_rows_ to
// rows_ too.
Pc::Pc(unsigned columns, unsigned rows, View& view, bool canvas, unsigned screen_rows)
    : cols_(std::clamp(columns, 1u, 65535u)),
      rows_(std::clamp(rows, 1u, 65535u)),
      view_(view),
      canvas_(canvas),
      limit_(canvas ? canvas_limit(cols_, std::max(rows_, screen_rows)) : rows_),
      screen_rows_(std::clamp(screen_rows, rows_, limit_)) {
  // Fills shows_, which holds no values before this, and gives the view its first pen.
  set_ice(false);
}

void Pc::set_ice(bool ice) {
  ice_ = ice;
  for (unsigned state = 0; state < PcPen::states; ++state)
    shows_[state] = static_cast<std::uint16_t>(player::rendition_code(PcPen::in_state(state).rendition(ice_)));
  set_rendition();
}

void Pc::set_rendition() {
  current_ = shows_[pen_.state()];
  rendition_ = rendition_of(current_);
  view_.pen(rendition_);
}

// Leaves out view_.pen(), unlike set_rendition(), because the view has already written these bytes
// itself.
void Pc::follow(Cursor cursor, PcPen pen) {
  cur_ = cursor;
  pen_ = pen;
  current_ = shows_[pen_.state()];
  rendition_ = rendition_of(current_);
}

void Pc::act(const Event& e) {
  switch (e.kind) {
    case Event::Kind::none:
      break;
    case Event::Kind::text:
      text(e.text, e.size);
      break;
    case Event::Kind::character:
      character(e.character);
      break;
    case Event::Kind::control:
      switch (e.byte) {
        case 7:
          view_.control(7, cur_, cur_, e.whole);
          break;
        case 8:
          backspace(e.whole);
          break;
        case 9:
          tab();
          break;
        case 10:
          line_feed(e.whole);
          break;
        default:
          carriage_return(e.whole);
          break;
      }
      break;
    case Event::Kind::sequence:
      sequence(*e.sequence);
      break;
    case Event::Kind::end:
      ended_ = true;
      break;
  }
}

void Pc::make_room(unsigned n) {
  // The inner min keeps a huge count from overflowing the sum. With 10 rows so far and a screen of
  // 25, 5 lines give 15 and 100 lines give 25.
  const unsigned rows = std::min(screen_rows_, rows_ + std::min(n, screen_rows_));
  if (canvas_ && rows > rows_) {
    rows_ = rows;
    view_.grow(rows_);
  }
}

void Pc::reach() {
  if (canvas_ && cur_.row > rows_) {
    rows_ = cur_.row;
    view_.grow(rows_);
  }
}

// Text.

void Pc::text(const char* bytes, std::size_t n) {
  const Glyphs& g = glyphs();
  Cell* const cells = run_;
  while (n > 0) {
    reach();
    // With 80 columns, 10 bytes from column 75 put 6 cells here, wrap, and put the other 4 from
    // column 1.
    const std::size_t row_room = std::min<std::size_t>(n, cols_ - cur_.col + 1);
    for (std::size_t done = 0; done < row_room;) {
      const std::size_t part = std::min(row_room - done, std::size(run_));
      for (std::size_t i = 0; i < part; ++i) {
        // Without the cast, bytes from 128 up would be negative indexes where char is signed.
        const auto b = static_cast<unsigned char>(bytes[done + i]);
        cells[i] = Cell{b, rendition_, g.character[b]};
      }
      view_.put(Cursor{cur_.row, cur_.col + static_cast<unsigned>(done)}, cells, part);
      done += part;
    }
    bytes += row_room;
    n -= row_room;
    advance(static_cast<unsigned>(row_room));
  }
}

void Pc::character(char32_t c) {
  const Glyphs& g = glyphs();
  // A character that may take two columns would reach past the screen's
  // last.
  if (!g.narrow(c) && cur_.col == cols_) c = U'\uFFFD';
  reach();
  const Cell cell{g.byte_of(c), rendition_, c};
  view_.put(cur_, &cell, 1);
  advance(1);
  view_.rest(cur_);
}

// Callers stop at the row's end, so the column passes cols_ by one at most. It goes back to the
// last column first, so that the view sees the return start inside the screen.
void Pc::advance(unsigned cells) {
  cur_.col += cells;
  if (cur_.col > cols_) {
    // The PC wraps at once.
    cur_.col = cols_;
    carriage_return(false);
    line_feed(false);
  }
}

void Pc::backspace(bool whole) {
  const Cursor from = cur_;
  if (cur_.col > 1) --cur_.col;
  view_.control(8, from, cur_, whole);
}

void Pc::tab() {
  static constexpr char spaces[] = "        ";
  // Column 1 gives stop 9 and 8 spaces, column 8 gives one. At column 75 of 80 the stop is 81, so
  // 6 spaces fill the row and text() wraps.
  const unsigned stop = std::min((cur_.col - 1) / 8 * 8 + 9, cols_ + 1);
  text(spaces, stop - cur_.col);
}

void Pc::carriage_return(bool whole) {
  const Cursor from = cur_;
  cur_.col = 1;
  view_.control(13, from, cur_, whole);
}

void Pc::line_feed(bool whole) {
  if (cur_.row < bottom()) {
    const Cursor from = cur_;
    ++cur_.row;
    view_.control(10, from, cur_, whole);
    return;
  }
  // The cursor can reach the limit row by moves alone while rows_ is still smaller, so the canvas
  // takes its full height before it scrolls.
  if (canvas_ && rows_ < limit_) {
    rows_ = limit_;
    view_.grow(rows_);
  }
  view_.scroll(cur_);
}

// Sequences.

bool Pc::speed_code(const Sequence& s) {
  if (s.count > 2) return false;
  if ((s.given & 1) && s.params[0] > 1) return false;
  if ((s.given & 2) && s.params[1] > 11) return false;
  speed_ = (s.given & 2) ? speed_code_baud(s.params[1]) : 0;
  view_.speed(*speed_);
  return true;
}

void Pc::sequence(const Sequence& s) {
  if (s.broken || s.private_marker || s.malformed) return;
  const unsigned char f = s.final_byte;
  if (s.intermediates == 1 && s.intermediate == '*' && f == 'r') {
    // Numbers that are no speed code: the sequence is the terminals' (a
    // VT420's line speed, which others ignore).
    if (!speed_code(s)) view_.pass(s);
    return;
  }
  if (s.intermediates > 0) return;
  const unsigned p0 = s.number(0);
  const unsigned n = s.count_of(0);
  switch (f) {
    case 'A':
      // Comparing first keeps the unsigned subtraction from wrapping: 5 up from row 3 is row 1.
      move_to(cur_.row > n ? cur_.row - n : 1, cur_.col, &s);
      break;
    case 'B':
      move_to(cur_.row + n, cur_.col, &s);
      break;
    case 'C':
      move_to(cur_.row, cur_.col + n, &s);
      break;
    case 'D':
      move_to(cur_.row, cur_.col > n ? cur_.col - n : 1, &s);
      break;
    case 'H':
    case 'f':
      move_to(n, s.count_of(1), &s);
      break;
    case 's':
      saved_ = cur_;
      break;
    case 'u':
      // With no earlier "s", saved_ is still the default Cursor, the same home that 2J uses.
      move_to(saved_.row, saved_.col, nullptr);
      break;
    case 'J':
      if (p0 == 2) {
        cur_ = Cursor{};
        view_.erase(Erase::all, cur_, &s);
      } else if (p0 < 2) {
        reach();
        view_.erase(p0 == 0 ? Erase::below : Erase::above, cur_, &s);
      }
      break;
    case 'K':
      if (p0 <= 2) {
        reach();
        view_.erase(p0 == 0 ? Erase::line_right : p0 == 1 ? Erase::line_left : Erase::line, cur_, &s);
      }
      break;
    case 'L':
    case 'M':
      // Must come before the count is cut to the rows left. On a canvas of 10 rows with a 25-row
      // screen, 5 lines inserted at row 8 grow it to 15 and all 5 fit; ungrown, only 3 would.
      if (f == 'L' && cur_.row <= rows_) make_room(n);
      if (cur_.row <= rows_)
        view_.edit(f == 'L' ? Edit::insert_lines : Edit::delete_lines, cur_, std::min(n, rows_ - cur_.row + 1), &s);
      break;
    case '@':
    case 'P':
      reach();
      view_.edit(f == '@' ? Edit::insert_characters : Edit::delete_characters, cur_, std::min(n, cols_ - cur_.col + 1),
                 &s);
      break;
    case 'm':
      pen_.apply(s.params, std::min(s.count, Sequence::max_params));
      set_rendition();
      break;
    default:
      break;
  }
}

// On a canvas bottom() is the limit, so this can leave the cursor below rows_ without growing the
// canvas.
void Pc::move_to(unsigned row, unsigned col, const Sequence* asked) {
  const Cursor from = cur_;
  cur_.row = std::clamp(row, 1u, bottom());
  cur_.col = std::clamp(col, 1u, cols_);
  view_.move(from, cur_, asked);
}

}  // namespace marquil::player
