/*
 * Follows the output bytes to tell whether the cursor is in the first column, without tracking the
 * column itself. A small state machine, kept between calls, separates text from escape sequences,
 * and end_sequence() applies the cursor moves it knows once a sequence's final byte arrives.
 */
#include "player/line_start.h"

namespace marquil::player {

namespace {

constexpr char esc = 27;

}  // namespace

void LineStart::end_sequence(char final_byte) {
  // The last parameter has no ';' after it, so it is stored here: in "5;1H" the 1 becomes column_.
  if (index_ == 0) first_ = parameter_;
  if (index_ == 1) column_ = parameter_;
  switch (final_byte) {
    case 'H':  // CUP: row ; column
    case 'f':  // HVP
      // An omitted column stays 0 and means 1, so "5H" also lands at the start.
      at_start_ = column_ <= 1;
      break;
    case 'G':  // CHA: column
      at_start_ = first_ <= 1;
      break;
    case 'C':  // CUF: forward, by 1 at least
      at_start_ = false;
      break;
    default:
      break;
  }
}

void LineStart::feed(std::string_view bytes) {
  for (char c : bytes) {
    switch (state_) {
      case State::text:
        if (c == esc) {
          state_ = State::escape;
        } else if (c == '\r' || c == '\n') {
          at_start_ = true;
        } else if ((static_cast<unsigned char>(c) >= 32 && c != 127) || c == '\t') {
          at_start_ = false;
        }
        break;
      case State::escape:
        if (c == '[') {
          state_ = State::control;
          parameter_ = index_ = column_ = first_ = 0;
        } else {
          state_ = State::text;  // a two-byte sequence: the cursor stays
        }
        break;
      case State::control:
        if (c >= '0' && c <= '9') {
          // Digits stop counting from 10000 on, so the value never exceeds 99999 and cannot
          // overflow.
          if (parameter_ < 10000) parameter_ = parameter_ * 10 + static_cast<unsigned>(c - '0');
        } else if (c == ';') {
          if (index_ == 0) first_ = parameter_;
          if (index_ == 1) column_ = parameter_;
          ++index_;
          parameter_ = 0;
        } else if (c >= 0x40 && c <= 0x7E) {
          end_sequence(c);
          state_ = State::text;
        } else if (c == esc) {
          state_ = State::escape;
        } else if (static_cast<unsigned char>(c) < 0x20) {
          // A control byte inside a sequence acts at once; CR and LF move.
          if (c == '\r' || c == '\n') at_start_ = true;
        }
        break;
    }
  }
}

}  // namespace marquil::player
