// What a stream written to a terminal leaves there, as far as a pause or
// an end needs it: whether the cursor stands at the start of a line, so
// that the shell's prompt can be put on a line of its own, and the graphic
// rendition in force (colours, bold and the like), so that it can be set
// again after the shell has had the terminal in its default colours.
//
// The stream is followed byte by byte, with its escape sequences, which
// may be cut anywhere between two feeds.
//  - The line's start. CR and LF end at the start of a line, and so do the
//    cursor moves to column 1 (CUP, HVP and CHA, "ESC [ row ; col H" and
//    the like); a character ends anywhere else. A sequence that moves the
//    cursor in some other way is taken to leave it where it was as to this
//    question.
//  - The rendition. Every SGR sequence ("ESC [ n ; n m") adds to it as a
//    terminal takes it: 0 or no number puts the defaults back, the others
//    set or clear one attribute, or one of the two colours (the eight and
//    their bright forms, 256 indexed colours, or red, green and blue). ESC
//    "c" resets the terminal and with it the rendition. A sequence with a
//    private marker, an intermediate byte or a sub-parameter (":") is some
//    other command or a form not followed, and changes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace marquil::rt {

class DisplayState {
 public:
  void feed(std::string_view bytes);
  bool at_line_start() const { return at_start_; }
  // The SGR sequence that sets the rendition in force from any other:
  // ESC "[0" and an attribute for each that is not at its default, then
  // "m". ESC "[0m" when all are.
  std::string rendition() const;

 private:
  struct Colour {
    enum class Kind : std::uint8_t { standard, basic, indexed, rgb } kind = Kind::standard;
    std::uint8_t value[3] = {};  // basic: 0 to 15; indexed: 0 to 255; rgb: red, green, blue
  };
  struct Rendition {
    std::uint8_t intensity = 0;  // 1 bold, 2 faint, 0 neither
    bool italic = false, underline = false, blink = false, inverse = false, hidden = false, crossed = false;
    Colour foreground, background;
  };

  static void append_colour(std::string& s, const Colour& c, unsigned base);
  static bool* attribute(Rendition& r, unsigned number);
  void end_parameter();
  void end_sequence(char final_byte);
  void apply_sgr();
  // The extended colour after the 38 or 48 at parameters_[at]; returns how
  // many parameters it takes after that one.
  unsigned extended_colour(unsigned at, Colour& colour) const;

  static constexpr unsigned max_parameters = 32;

  enum class State { text, escape, control } state_ = State::text;
  bool at_start_ = true;
  unsigned parameter_ = 0;  // the one being read
  unsigned count_ = 0;      // how many have ended
  bool plain_ = true;       // no private marker, intermediate byte or sub-parameter
  std::array<unsigned, max_parameters> parameters_ = {};
  Rendition rendition_;
};

}  // namespace marquil::rt
