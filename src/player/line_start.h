// Whether the cursor stands at the start of a line after a stream, so that
// the end of a playback can put the shell's prompt on a line of its own.
// The stream is followed byte by byte, with its escape sequences: CR and
// LF end at the start of a line, and so do the cursor moves to column 1
// (CUP, HVP and CHA, "ESC [ row ; col H" and the like); a character ends
// anywhere else. A sequence that moves the cursor in some other way is
// taken to leave it where it was as to this question.
#pragma once

#include <string_view>

namespace marquil::player {

class LineStart {
 public:
  void feed(std::string_view bytes);
  bool at_line_start() const { return at_start_; }

 private:
  void end_sequence(char final_byte);

  enum class State { text, escape, control } state_ = State::text;
  bool at_start_ = true;
  unsigned parameter_ = 0;  // the one being read
  unsigned index_ = 0;      // its place in the sequence, from 0
  unsigned column_ = 0;     // the column parameter seen so far (0: none)
  unsigned first_ = 0;
};

}  // namespace marquil::player
