// The second layer of the PC's screen: the PC's rules, applied to the
// parser's events (parser.h), told to a view as drawing operations
// (view.h). It knows no terminal.
//
// The rules:
//  - Every byte of code page 437 text is one cell, every UTF-8 character
//    one cell; the glyphs are the PC's (glyphs.h). BEL 7 beeps, BS 8 goes
//    left (to column 1 at most), TAB 9 writes spaces to the next multiple
//    of 8 (or to the end of the row), LF 10 goes down a row in the same
//    column, CR 13 to column 1. Byte 26 ends the art: nothing more of the
//    file is shown.
//  - Wrap at once: the character written in the last column moves the
//    cursor to the start of the next row, and in the last row the screen
//    scrolls up.
//  - The cursor moves (CUP, HVP, CUU, CUD, CUF, CUB, and ESC "[u" after
//    ESC "[s") stop at the screen's edges; a missing or 0 number is 1.
//  - Colours: SGR, as pc_pen.h keeps them; iCE colours or blinking.
//  - ESC "[2J" clears the screen and puts the cursor home. Erase in line
//    and in display (K, 0J, 1J), insert and delete line (L, M) and
//    character (@, P) have the terminal's meaning, their counts kept
//    inside the screen.
//  - ESC "[" Ps1 ";" Ps2 "*r" with Ps1 empty, 0 or 1 and Ps2 from 0 to
//    11, or missing, is a speed code; one whose numbers do not fit is
//    passed on as it is (terminals ignore it). Every other sequence is
//    ignored, as the PC's driver ignored it.
//  - A character that a terminal may show two columns wide stands as
//    U+FFFD in the last column, where it would reach past the screen.
//
// A canvas is the whole art instead of the PC's screen: it starts with the
// screen's rows and grows as the art goes down. The cursor may go below
// its last row (to canvas_limit() at most), and a row that a cell is
// written or erased in is part of it from then on; a line feed scrolls
// only at the limit. Insert and delete line act down to the canvas's last
// row, never past it, so a stream made for the screen (which stays in its
// rows) keeps its screen; but a canvas smaller than the screen first grows
// by the lines inserted, up to the screen's rows, so that rows pushed down
// inside the screen stay, as they did on the PC.
#pragma once

#include <cstdint>
#include <optional>

#include "player/screen/parser.h"
#include "player/screen/pc_pen.h"
#include "player/screen/view.h"

namespace marquil::player {

class Pc {
 public:
  // `screen_rows`: a canvas's PC screen, when it starts with fewer rows (0:
  // `rows`).
  Pc(unsigned columns, unsigned rows, View& view, bool canvas = false, unsigned screen_rows = 0);

  void act(const Event& e);
  void set_ice(bool ice);
  // What ESC "[2J" does: a clear screen, the cursor home.
  void clear() {
    cur_ = Cursor{};
    view_.erase(Erase::all, cur_, nullptr);
  }

  // After byte 26, until the next file.
  bool ended() const { return ended_; }
  void next_file() { ended_ = false; }
  // The speed code that the last event was, if it was one.
  std::optional<std::uint32_t> take_speed() {
    auto s = speed_;
    speed_.reset();
    return s;
  }

  Cursor cursor() const { return cur_; }
  unsigned columns() const { return cols_; }
  // The screen's rows; a canvas's so far.
  unsigned rows() const { return rows_; }
  // The most rows a canvas of `columns` grows to: 2^20 cells (8 MiB of
  // them), and never fewer than the screen's rows.
  static unsigned canvas_limit(unsigned columns, unsigned rows);

  // What cells show in each state of the pen, as rendition codes, and the
  // pen: for a view's shortcut, which follows bytes that it writes as they
  // are and then tells the PC where they left the cursor and the pen.
  const std::uint16_t* shows() const { return shows_; }
  PcPen pen() const { return pen_; }
  std::uint16_t rendition_code() const { return current_; }
  void follow(Cursor cursor, PcPen pen);

 private:
  void text(const char* bytes, std::size_t n);
  void character(char32_t c);
  void advance(unsigned cells);
  void carriage_return(bool whole);
  void line_feed(bool whole);
  void backspace(bool whole);
  void tab();
  void sequence(const Sequence& s);
  bool speed_code(const Sequence& s);
  void move_to(unsigned row, unsigned col, const Sequence* asked);
  // The rows below which the cursor does not go.
  unsigned bottom() const { return canvas_ ? limit_ : rows_; }
  // A canvas takes in the cursor's row.
  void reach();
  // A canvas smaller than the screen makes room for `n` lines inserted.
  void make_room(unsigned n);
  void set_rendition();

  unsigned cols_, rows_;
  View& view_;
  bool canvas_;
  unsigned limit_;
  unsigned screen_rows_;
  Cursor cur_, saved_;
  PcPen pen_;
  bool ice_ = false;
  std::uint16_t shows_[PcPen::states];
  std::uint16_t current_ = 0;
  Rendition rendition_;
  bool ended_ = false;
  std::optional<std::uint32_t> speed_;
  // The cells of a run of text on their way to the view: a member, so that
  // a run of one byte does not pay for making them all.
  Cell run_[256];
};

// The line speed of a speed code's Ps2 (0 to 11); 0 is no waiting.
std::uint32_t speed_code_baud(unsigned code);

// A rendition code (pc_pen.h) as a rendition.
constexpr Rendition rendition_of(unsigned code) {
  return Rendition{static_cast<std::uint8_t>(code & 15), static_cast<std::uint8_t>(code >> 4 & 15), (code & 256) != 0};
}

}  // namespace marquil::player
