// The PC's screen on a terminal of today: the three layers put together,
// the parser (parser.h), the PC (pc.h) and the terminal's view
// (terminal_view.h). It follows an ANSI stream as the PC's ANSI driver
// showed it on a screen of `columns` by `rows` cells, and writes the stream
// that makes a terminal of the xterm kind show the same cells.
//
// Using it:
//
//   PcScreen screen(settings);
//   std::string out;
//   screen.open(out);                    // the terminal set up for the art
//   for each piece of the input, in order:
//     while (!piece.empty()) {
//       PcScreen::Step step = screen.convert(piece, out);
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
// The PC's rules are pc.h's; how the terminal is told them,
// terminal_view.h's.
//
// Cells are counted by characters: code page 437 text is one byte a cell
// and comes out as UTF-8 glyphs; UTF-8 text is one character a cell, with
// U+FFFD for what is not UTF-8, so that the output stays UTF-8; `bytes` is
// for a terminal that does not take UTF-8: it passes each byte from 160 up
// as it is, and shows the low glyphs and bytes 128 to 159 (which such a
// terminal takes as controls) as '?'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "player/screen/parser.h"
#include "player/screen/pc.h"
#include "player/screen/pc_pen.h"
#include "player/screen/terminal_view.h"

namespace marquil::player {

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

class PcScreen {
 public:
  explicit PcScreen(const ScreenSettings& settings);
  PcScreen(const PcScreen&) = delete;
  PcScreen& operator=(const PcScreen&) = delete;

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
  // The terminal's cursor where the art left the PC's, or at the nearest
  // place the terminal shows: for the end.
  void settle(std::string& out);
  // settle(), then screen_farewell().
  void close(std::string& out);
  // The terminal's cursor at the end of the picture's last row, wherever
  // the art left the PC's: for a stop in the middle of the art, so that
  // the farewell's line end goes below the picture.
  void leave(std::string& out);

  // For the next file.
  void set_text(ScreenText text);
  void set_ice(bool ice) { pc_.set_ice(ice); }

  // The SGR sequence that sets the colours in force, for a terminal that
  // has lost them (after a stop and a resume).
  std::string colours() const { return view_.colours(); }
  // All that the terminal needs again after the farewell to go on where
  // the art was (a stop, then fg): autowrap off, the scroll region, the
  // cursor and the colours.
  void resume(std::string& out);
  // Whether the terminal's cursor is known to be at the start of a line.
  bool at_line_start() const { return view_.at_line_start(); }
  // The bytes of a UTF-8 character under way, held for the next call.
  std::size_t held() const { return parser_.held(); }
  // The cursor, from 1.
  unsigned row() const { return pc_.cursor().row; }
  unsigned column() const { return pc_.cursor().col; }

 private:
  TerminalView view_;
  Parser parser_;
  Pc pc_;
  // Off, the parser's shortcut and the view's are: each byte and sequence
  // is taken on its own, what the tests hold the shortcuts to.
  bool shortcuts_ = true;
  friend struct PcScreenShortcuts;
};

}  // namespace marquil::player
