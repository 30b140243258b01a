// A view of the PC's screen (view.h) on a terminal of the xterm kind: the
// bytes that make the terminal show the same cells.
//
//  - Autowrap is off, and the model writes the line ends itself, so the
//    art does not depend on the terminal's width; a scroll region holds
//    the picture in the screen's rows.
//  - The colours are written in full (ESC "[0;" fg ";" bg "m") before the
//    first cell, erase or scroll that needs them.
//  - A cursor move or an edit passes as it is where the terminal carries
//    it out as the PC did: from a cursor that the terminal has where the
//    PC has it, with the colours it needs, to a place the terminal shows
//    without meeting an edge on the way (the PC's cursor stopped at none),
//    when the parser read it whole and plain (parser.h). Every other is
//    written as CUP, or as the edit with its count kept inside the screen.
//  - A terminal smaller than the screen shows it clipped: what falls
//    outside is not written, and rows that scroll in from below it stay
//    blank. On one known to be wider, what insert character pushes past
//    the screen's last column is erased, and what delete character pulls
//    in from there blanked.
//  - After a character that a terminal may show two columns wide, such as
//    a CJK one, the cursor is put back in its column.
//
// Its shortcut, on by default (shortcuts()): fast() takes the bytes that
// it would write as they are (text, and the moves and edits above), the
// colours and the cells among them, the pauses of a space and a backspace,
// and what passed after a cursor position the last time, at once, without
// the parser's events; it writes what the operations would have written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "player/screen/parser.h"
#include "player/screen/pc.h"
#include "player/screen/pc_pen.h"
#include "player/screen/view.h"

namespace marquil::player {

struct TerminalSettings {
  unsigned columns = 80, rows = 25;  // the PC's screen
  // The terminal's size, where it is known; 0 where it is not, which is
  // taken as at least the screen's.
  unsigned view_columns = 0, view_rows = 0;
  Palette palette = Palette::terminal;
};

// What the terminal needs at the end, also when a signal ends the program:
// autowrap on, the whole screen as the scroll region (with the cursor kept
// where it is), the colours reset and, unless the cursor is at the start of
// a line, a line end.
std::string_view screen_farewell(bool at_line_start);

class TerminalView final : public View {
 public:
  explicit TerminalView(const TerminalSettings& settings);

  // Where the bytes go, until the next call.
  void write_to(std::string& out) { out_ = &out; }
  // How characters are written: glyphs in UTF-8, or bytes as they are.
  void set_text(ScreenText text) { text_ = text; }

  // Autowrap off, the scroll region, with the cursor home (then the PC's
  // screen is cleared).
  void set_up();
  // All that the terminal needs again after the farewell to go on where
  // the art was (a stop, then fg): set_up(), the cursor and the colours.
  void resume(Cursor cursor);
  // The terminal's cursor where the PC's is, or at the nearest place the
  // terminal shows.
  void settle(Cursor cursor);
  // settle(), then screen_farewell().
  void close(Cursor cursor);
  // The terminal's cursor in the last row and column that the picture
  // takes on it, so that the farewell's line end puts what comes next
  // below the picture: for a stop in the middle of the art.
  void leave() { settle(Cursor{view_rows_, view_cols_}); }
  bool at_line_start() const { return term_known_ && term_col_ == 1; }
  // The SGR sequence of the colours in force.
  std::string colours() const { return std::string(sgr_[current_].bytes, sgr_[current_].size); }

  // The operations.
  void pen(Rendition r) override { current_ = static_cast<std::uint16_t>(rendition_code(r)); }
  void put(Cursor at, const Cell* cells, std::size_t n) override;
  void rest(Cursor now) override;
  void move(Cursor from, Cursor to, const Sequence* asked) override;
  void control(unsigned char byte, Cursor from, Cursor to, bool whole) override;
  void scroll(Cursor at) override;
  void erase(Erase what, Cursor at, const Sequence* asked) override;
  void edit(Edit what, Cursor at, unsigned count, const Sequence* asked) override;
  void pass(const Sequence& s) override { out_->append(s.raw); }

  // The shortcut: from `p`, with the parser idle and the PC's cursor at
  // the terminal's, the bytes it takes, the PC told where they left it.
  // Returns where they stop.
  const char* fast(const char* p, const char* end, Pc& pc, Parser& parser);
  void shortcuts(bool on) { shortcuts_ = on; }
  bool shortcuts() const { return shortcuts_; }

 private:
  bool visible(Cursor c) const { return c.row <= view_rows_ && c.col <= view_cols_; }
  bool synced(Cursor c) const { return term_known_ && term_row_ == c.row && term_col_ == c.col; }
  // What may pass as it is, from `c`.
  bool passable(Cursor c) const { return synced(c) && visible(c) && shown_ == current_; }
  bool passes(const Sequence& s, Cursor from, Cursor to) const;
  void sync_cursor(Cursor c) {
    if (!synced(c)) append_cup(c.row, c.col);
  }
  void sync_pen();
  void append_cup(unsigned row, unsigned col);

  // The shortcut's knowledge of a sequence that the parser knows by its
  // bytes (Parser::Known), at the same place.
  struct Passing {
    // position: a CUP or HVP the terminal takes as the PC does (n0 and n1
    // are its row and column); move: CUU, CUD, CUF or CUB; characters: ICH
    // or DCH; erase: EL; colours: SGR of one number or two, which does not
    // pass but is taken here too (`change` is what it does); other: none
    // of them.
    enum class Kind : std::uint8_t { position, move, characters, erase, colours, other };
    std::uint64_t key = 0;  // the parser's bytes for it: 0 for none
    char final_byte = 0;
    Kind kind = Kind::other;
    std::uint8_t size = 0;
    unsigned n0 = 0, n1 = 0;  // at least 1
    PcPen::Change change;
    // After a position, what passed right after it the last time, so that
    // it passes again in one step where the same comes after it: the
    // sequences, max_then bytes of them at most, the cursor they left,
    // and how many printable bytes came next (max_then_text at most).
    std::uint8_t then_size = 0, then_text = 0;
    std::uint64_t then[2] = {}, then_mask[2] = {}, text_mask = 0;
    unsigned then_row = 0, then_col = 0;
  };
  static constexpr std::size_t max_then = 16, max_then_text = 8;
  static constexpr std::ptrdiff_t pass_room = Parser::known_room;
  static constexpr std::ptrdiff_t then_room = max_then + max_then_text + pass_room;
  const Passing* passing(const char* p, Parser& parser);
  Passing classify(const Parser::Known& k) const;
  bool follow_passing(const Passing& s, unsigned& row, unsigned& col) const;
  static const char* then_after(const Passing& k, const char* p);
  struct Then {
    const Passing* position = nullptr;  // null: none under way
    std::uint64_t key = 0;              // the position's, should its place be taken meanwhile
    const char *from = nullptr, *to = nullptr;
    unsigned row = 0, col = 0;
  };
  void keep_then(const Then& then, std::size_t text);

  // The settings.
  unsigned cols_, rows_;
  unsigned view_cols_, view_rows_;  // the part of the screen the terminal shows
  unsigned term_cols_;              // the terminal's columns, where known
  bool wider_;                      // the terminal has columns past the screen's
  ScreenText text_ = ScreenText::cp437;
  const SgrText* sgr_;  // the sequences that set the colours, in the palette

  // The terminal's: its cursor, where known, and the colours it has.
  bool term_known_ = true;
  unsigned term_row_ = 1, term_col_ = 1;
  static constexpr std::uint16_t unknown = 0xFFFF;
  std::uint16_t shown_ = unknown;  // a rendition code
  std::uint16_t current_ = 7;      // the PC's

  std::string* out_ = nullptr;
  bool shortcuts_ = true;
  Passing passing_[Parser::known_places + 1];
};

}  // namespace marquil::player
