// For the tests only: the PC screen model as it was before it was layered,
// kept as the oracle that the layers write byte for byte what it wrote
// (screen/oracle_test.cc).
// The PC's screen on a terminal of today. The model follows an ANSI stream
// as the PC's ANSI driver showed it on a screen of `columns` by `rows`
// cells, and writes the stream that makes a terminal of the xterm kind show
// the same cells.
//
// Using it:
//
//   OldPcScreen screen(settings);
//   std::string out;
//   screen.open(out);                    // the terminal set up for the art
//   for each piece of the input, in order:
//     while (!piece.empty()) {
//       OldPcScreen::Step step = screen.convert(piece, out);
//       // `out` has had appended what the terminal is to get for the
//       // first step.used bytes of the piece, which go at the speed in
//       // force. With step.speed, a speed code ended them: the bytes after
//       // it go at *step.speed baud (0: no waiting).
//       piece.remove_prefix(step.used);
//     }
//   screen.end_file(out);                // after each file
//   screen.close(out);                   // the terminal put back
//
// screen_farewell() is the text that close() ends with, for a signal's way
// out; after a stop and a resume, resume() sets the terminal up again
// where the art was (colours() is the colours alone).
//
// So a caller that paces the stream counts step.used, the bytes as they
// were recorded, at each speed in turn; one that writes the terminal's
// bytes together with their speeds takes each speed from the place in
// `out` that it was at when step.speed came. Nothing needs a second pass,
// and the model holds no more than one escape sequence of the input.
//
// The PC's rules that it follows:
//  - The screen wraps at once: the character written in the last column
//    moves the cursor to the start of the next row, and in the last row the
//    screen scrolls. The model writes the line end itself there, with the
//    terminal's autowrap off, so the art does not depend on the terminal's
//    width; the scroll region holds the picture in the top `rows` rows.
//  - The cursor moves (CUP, HVP, CUU, CUD, CUF, CUB, and restore after
//    save, ESC "[s" and ESC "[u") stop at the screen's edges. One that the
//    terminal would carry out the same way passes as it is; the others are
//    written as CUP.
//  - Every byte is one cell. Bytes below 32 and 127 show their code page
//    437 glyphs, except the ones the console acts on: BEL 7 (passed on),
//    BS 8 (left, to column 1 at most), TAB 9 (spaces to the next multiple
//    of 8, or to the end of the row), LF 10 (down one row, in the same
//    column), CR 13 and ESC 27. Byte 0 is a blank. Byte 26 ends the art:
//    nothing more of the file is shown.
//  - Colours: see pc_pen.h. They are written in full (ESC "[0;" fg ";" bg
//    "m") before the first cell or erase that needs them.
//  - ESC "[2J" clears the screen and puts the cursor home. Erase in line
//    and in display (K, 0J, 1J), insert and delete line (L, M) and insert
//    and delete character (@, P), which terminals know and the PC's driver
//    did not, go through with the terminal's meaning, their counts kept
//    inside the screen.
//  - ESC "[" Ps1 ";" Ps2 "*r" with Ps1 empty, 0 or 1 and Ps2 from 0 to 11,
//    or missing, is a speed code: it is taken out, and convert() stops
//    after it with the speed. One whose numbers do not fit passes through
//    as it is (terminals ignore it).
//  - Every other escape sequence is taken out, as the PC's driver ignored
//    it: it could move the terminal's cursor, change its modes or make it
//    answer.
//
// Cells are counted by characters: code page 437 text is one byte a cell
// and comes out as UTF-8 glyphs; UTF-8 text is one character a cell, with
// U+FFFD for what is not UTF-8, so that the output stays UTF-8 (after a
// character that a terminal may show two columns wide, such as a CJK one,
// the cursor is put back in its column, and in the last column such a
// character would reach past the screen, so U+FFFD stands for it); `bytes`
// is for a terminal that does not take UTF-8: it passes each byte from 160
// up as it is, and shows the low glyphs and bytes 128 to 159 (which such a
// terminal takes as controls) as '?'.
//
// A terminal smaller than the screen shows it clipped: what falls outside
// is not written, and rows that scroll in from below it stay blank. On one
// known to be wider, what insert character pushes past the screen's last
// column is erased, and what delete character pulls in from there blanked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "player/screen/pc_pen.h"
#include "player/source/utf8.h"

namespace marquil::oracle {
using namespace marquil::player;

// How the input's characters are read and written.
enum class ScreenText { cp437, utf8, bytes };

struct ScreenSettings {
  unsigned columns = 80;  // 1 to 65535
  unsigned rows = 25;
  // The terminal's size, where it is known; 0 where it is not, which is
  // taken as at least the screen's.
  unsigned view_columns = 0;
  unsigned view_rows = 0;
  ScreenText text = ScreenText::cp437;
  Palette palette = Palette::terminal;
  bool ice = false;  // SGR 5 brightens the background instead of blinking
};

// The line speed of a speed code's Ps2 (0 to 11); 0 is no waiting.
std::uint32_t speed_code_baud(unsigned code);

// What the terminal needs at the end, also when a signal ends the program:
// autowrap on, the whole screen as the scroll region (with the cursor kept
// where it is), the colours reset and, unless the cursor is at the start of
// a line, a line end.
std::string_view screen_farewell(bool at_line_start);

class OldPcScreen {
 public:
  explicit OldPcScreen(const ScreenSettings& settings);

  struct Step {
    std::size_t used = 0;
    std::optional<std::uint32_t> speed;
  };

  // Autowrap off, the scroll region, the colours and a clear screen, with
  // the cursor home.
  void open(std::string& out);
  // Follows `in` up to its end, or to the end of the first speed code in
  // it, and appends what the terminal is to get.
  Step convert(std::string_view in, std::string& out);
  // The file has ended: a character or sequence it left unfinished is
  // dropped (a cut UTF-8 character shows as U+FFFD), and the next file is
  // shown again after a byte 26.
  void end_file(std::string& out);
  // The terminal's cursor where the art left the model's, or at the
  // nearest place the terminal shows: for the end.
  void settle(std::string& out);
  // settle(), then screen_farewell().
  void close(std::string& out);

  // For the next file.
  void set_text(ScreenText text) { text_ = text; }
  void set_ice(bool ice);

  // The SGR sequence that sets the colours in force, for a terminal that
  // has lost them (after a stop and a resume).
  std::string colours() const;
  // All that the terminal needs again after the farewell to go on where
  // the art was (a stop, then fg): autowrap off, the scroll region, the
  // cursor and the colours.
  void resume(std::string& out);
  // Whether the terminal's cursor is known to be at the start of a line.
  bool at_line_start() const { return term_known_ && term_col_ == 1; }
  // The bytes of a UTF-8 character under way, held for the next call.
  std::size_t held() const { return held_size_; }
  // The cursor, from 1.
  unsigned row() const { return row_; }
  unsigned column() const { return col_; }

 private:
  static constexpr std::size_t max_params = 16;
  static constexpr std::size_t max_raw = 48;

  enum class State : std::uint8_t { text, escape, escape_more, control, ended };

  // Autowrap off and the scroll region, with the cursor home.
  void set_up(std::string& out);
  bool cursor_visible() const { return row_ <= view_rows_ && col_ <= view_cols_; }
  bool synced() const { return term_known_ && term_row_ == row_ && term_col_ == col_; }

  // A byte in the text state that is not a cell.
  void text_byte(unsigned char b);
  // A byte in the text state, whatever it is.
  void text_byte_or_cell(unsigned char b);
  // The cells of the bytes from `p` that each make one cell, as far as the
  // row goes; returns where they stop.
  const char* text_run(const char* p, const char* end);
  void utf8_byte(unsigned char b);
  // One cell whose UTF-8 is `glyph`; `narrow`: the terminal is known to
  // give it one column.
  void put_cell(std::string_view glyph, bool narrow = true);
  // Moves the cursor on after cells, wrapping at the last column.
  void advance(unsigned cells);

  void backspace();
  void tab();
  void carriage_return();
  void line_feed();

  // The bytes from `p` that the terminal is given without the slower steps
  // below, their output appended: those whose output would be themselves
  // (text, and the cursor moves and edits that a terminal carries out as
  // the PC did), with the terminal's colours the model's, and the colours,
  // and cells, which need the colours written first when they differ. The
  // terminal's cursor must be where the model has it, and shown. Most of a
  // stream is such bytes. Returns where they stop.
  const char* fast(const char* p, const char* end);
  // A cursor move or an edit that may pass as it is: read, then followed
  // from the cursor at `row`, `col`.
  struct Passing {
    // position: a CUP or HVP the terminal takes as the PC does (n0 and n1
    // are its row and column); move: CUU, CUD, CUF or CUB; characters: ICH
    // or DCH; erase: EL; colours: SGR of one number or two, which does not
    // pass but is read here too (`change` is what it does); other: none of
    // them.
    enum class Kind : std::uint8_t { position, move, characters, erase, colours, other };
    char final_byte = 0;
    Kind kind = Kind::other;
    std::uint8_t size = 0;
    unsigned n0 = 0, n1 = 0;  // five digits at most, at least 1
    PcPen::Change change;
  };
  // The sequences of eight bytes at most that read_passing() has read, by
  // their bytes (0 for none: every sequence starts with ESC), in a table
  // indexed by a hash of them, the last one read kept at each place.
  struct Known {
    std::uint64_t bytes = 0, mask = ~std::uint64_t{0};
    Passing sequence;
    // After a position, what passed right after it the last time, so that
    // it passes again in one step where the same comes after it (a stream
    // that repeats a few sequences mostly repeats them in the same groups,
    // as MARQUIL's steps do): the sequences, max_then bytes of them at
    // most, the cursor they left, and how many printable bytes came next
    // (max_then_text at most), whatever they were.
    std::uint8_t then_size = 0, then_text = 0;
    std::uint64_t then[2] = {}, then_mask[2] = {}, text_mask = 0;
    unsigned then_row = 0, then_col = 0;
  };
  static constexpr std::ptrdiff_t pass_room = 16;
  static constexpr std::size_t max_then = 16, max_then_text = 8;
  // What follows a position that then_after() needs to look at.
  static constexpr std::ptrdiff_t then_room = max_then + max_then_text + pass_room;
  // Null for one that does not have that form.
  const Known* read_passing(const char* p);
  bool read_sequence(const char* p, Passing& sequence) const;
  Passing classify(char final_byte, bool two, std::uint8_t size, unsigned n0, unsigned n1) const;
  bool follow_passing(const Passing& sequence, unsigned& row, unsigned& col) const;
  // Where the `then` of position `k` ends if it comes again at `p`, which
  // has then_room bytes; null if it does not, or if it has none.
  static const char* then_after(const Known& k, const char* p);
  // A position's `then` as fast() gathers it.
  struct Then {
    const Known* position = nullptr;  // null: none under way
    std::uint64_t bytes = 0;          // the position's, should its place be taken meanwhile
    const char *from = nullptr, *to = nullptr;
    unsigned row = 0, col = 0;
  };
  // Keeps it, with the `text` printable bytes that came next.
  void keep_then(const Then& then, std::size_t text);

  // Sequences.
  void start_sequence();
  void sequence_byte(unsigned char b);
  // Takes a byte of a control sequence's parameters or intermediates;
  // false for a byte that has no place in one.
  bool sequence_parameter(unsigned char b);
  // Reads the control sequence at `p` if the whole of it is there; returns
  // where it ends, or `p`.
  const char* whole_sequence(const char* p, const char* end);
  // The parameter being read, the last begun, is `value`.
  void keep_parameter(unsigned value, bool digits);
  // Acts on the sequence read, given its final byte and all its bytes
  // (empty when they were too many to keep).
  void end_sequence(unsigned char final_byte, std::string_view raw);
  bool speed_code(std::optional<std::uint32_t>& speed) const;
  void move_to(unsigned row, unsigned col);
  void clear_screen();
  void edit(unsigned char final_byte, unsigned count);
  void erase(unsigned char final_byte, unsigned mode);

  // Output. The terminal's cursor is put where the model's is before each
  // cell or edit, and the colours in force are written before each cell,
  // erase or scroll, when the terminal does not have them already.
  void sync_cursor();
  void sync_pen();
  // CUP, and where it leaves the terminal's cursor.
  void append_cup(unsigned row, unsigned col);

  // The settings.
  unsigned cols_, rows_;
  unsigned view_cols_, view_rows_;  // the part of the screen the terminal shows
  unsigned term_cols_;              // the terminal's columns, where known
  bool wider_;                      // the terminal has columns past the screen's
  ScreenText text_;
  Palette palette_;
  bool ice_;

  // The PC's state.
  unsigned row_ = 1, col_ = 1;
  unsigned saved_row_ = 1, saved_col_ = 1;
  PcPen pen_;
  // The rendition code of what each state of the pen shows, in the colour
  // mode in force, and that of the pen's state.
  std::uint16_t shows_[PcPen::states];
  std::uint16_t current_;

  // The terminal's: its cursor, where known, and the colours it has.
  bool term_known_ = true;
  unsigned term_row_ = 1, term_col_ = 1;
  static constexpr std::uint16_t unknown = 0xFFFF;
  std::uint16_t shown_ = unknown;  // a rendition code
  const SgrText* sgr_;             // the sequences that set them, in the palette

  // The parser's.
  State state_ = State::text;
  std::uint16_t params_[max_params] = {};
  std::size_t count_ = 0;    // parameters begun
  std::uint32_t given_ = 0;  // a bit for each that has digits
  bool private_ = false;
  bool malformed_ = false;  // a sub-parameter, a misplaced marker, too many parameters
  bool broken_ = false;     // a parameter after an intermediate: no sequence at all
  unsigned intermediates_ = 0;
  unsigned char intermediate_ = 0;
  char raw_[max_raw] = {};
  std::size_t raw_size_ = 0;
  Utf8Decoder utf8_;
  char held_[4] = {};
  std::size_t held_size_ = 0;

  // The sequence whole_sequence() read last, so that one that does not
  // pass is not read twice; only within one call of convert().
  const char* read_at_ = nullptr;
  const char* read_end_ = nullptr;
  // The same for the sequence at which fast() stopped.
  const char* stopped_at_ = nullptr;
  const Known* stopped_ = nullptr;

  static constexpr unsigned known_bits = 5;
  Known known_[1u << known_bits];
  // The place of the sequence that came after each two, by their places,
  // the last time, and the places of the last two read.
  std::uint8_t follows_[1u << (2 * known_bits)] = {};
  unsigned context_ = 0;
  Known read_;  // a longer one

  // Off, fast() takes only the bytes that pass as they are, each byte and
  // sequence on its own, and the rest goes the slower way: what the tests
  // hold its shortcuts to.
  bool shortcuts_ = true;

 public:
  void shortcuts(bool on) { shortcuts_ = on; }

 private:
  std::string* out_ = nullptr;  // where convert() is writing
  std::optional<std::uint32_t> speed_;
};

}  // namespace marquil::oracle
