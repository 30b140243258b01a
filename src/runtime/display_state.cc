#include "runtime/display_state.h"

#include <utility>

namespace marquil::rt {

namespace {

constexpr char esc = 27;

void append_number(std::string& s, unsigned n) {
  s += ';';
  s += std::to_string(n);
}

}  // namespace

// "3n", "9n", "38;5;n" or "38;2;r;g;b" for a foreground, of base 30; the
// same from 40 for a background.
void DisplayState::append_colour(std::string& s, const Colour& c, unsigned base) {
  switch (c.kind) {
    case Colour::Kind::standard:
      break;
    case Colour::Kind::basic:
      append_number(s, c.value[0] < 8 ? base + c.value[0] : base + 60 + c.value[0] - 8);
      break;
    case Colour::Kind::indexed:
      append_number(s, base + 8);
      append_number(s, 5);
      append_number(s, c.value[0]);
      break;
    case Colour::Kind::rgb:
      append_number(s, base + 8);
      append_number(s, 2);
      for (std::uint8_t v : c.value) append_number(s, v);
      break;
  }
}

// The attribute that SGR n sets and n + 20 clears, for n from 3 to 9; 6,
// the rapid blink, is a blink too.
bool* DisplayState::attribute(Rendition& r, unsigned number) {
  switch (number) {
    case 3:
      return &r.italic;
    case 4:
      return &r.underline;
    case 5:
    case 6:
      return &r.blink;
    case 7:
      return &r.inverse;
    case 8:
      return &r.hidden;
    case 9:
      return &r.crossed;
    default:
      return nullptr;
  }
}

std::string DisplayState::rendition() const {
  const Rendition& r = rendition_;
  std::string s = "\x1b[0";
  if (r.intensity != 0) append_number(s, r.intensity);
  const std::pair<bool, unsigned> flags[] = {{r.italic, 3},  {r.underline, 4}, {r.blink, 5},
                                             {r.inverse, 7}, {r.hidden, 8},    {r.crossed, 9}};
  for (auto [on, number] : flags)
    if (on) append_number(s, number);
  append_colour(s, r.foreground, 30);
  append_colour(s, r.background, 40);
  s += 'm';
  return s;
}

unsigned DisplayState::extended_colour(unsigned at, Colour& colour) const {
  auto value = [&](unsigned i) { return static_cast<std::uint8_t>(parameters_[i] > 255 ? 255 : parameters_[i]); };
  if (at + 2 < count_ && parameters_[at + 1] == 5) {
    colour = {Colour::Kind::indexed, {value(at + 2), 0, 0}};
    return 2;
  }
  if (at + 4 < count_ && parameters_[at + 1] == 2) {
    colour = {Colour::Kind::rgb, {value(at + 2), value(at + 3), value(at + 4)}};
    return 4;
  }
  return count_ - at - 1;  // cut short, or of a form not known: it takes the rest
}

void DisplayState::apply_sgr() {
  // ESC "[m" has one parameter too, an empty one: 0.
  Rendition& r = rendition_;
  for (unsigned i = 0; i < count_; ++i) {
    const unsigned p = parameters_[i];
    if (p == 0) {
      r = {};
    } else if (p == 1 || p == 2) {
      r.intensity = static_cast<std::uint8_t>(p);
    } else if (p == 22) {
      r.intensity = 0;
    } else if (p >= 3 && p <= 9) {
      *attribute(r, p) = true;
    } else if (p >= 23 && p <= 29 && p != 26) {
      *attribute(r, p - 20) = false;
    } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
      r.foreground = {Colour::Kind::basic, {static_cast<std::uint8_t>(p >= 90 ? p - 90 + 8 : p - 30), 0, 0}};
    } else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) {
      r.background = {Colour::Kind::basic, {static_cast<std::uint8_t>(p >= 100 ? p - 100 + 8 : p - 40), 0, 0}};
    } else if (p == 39) {
      r.foreground = {};
    } else if (p == 49) {
      r.background = {};
    } else if (p == 38 || p == 48) {
      i += extended_colour(i, p == 38 ? r.foreground : r.background);
    }
  }
}

void DisplayState::end_parameter() {
  if (count_ < max_parameters) parameters_[count_++] = parameter_;
  parameter_ = 0;
}

void DisplayState::end_sequence(char final_byte) {
  const unsigned first = count_ > 0 ? parameters_[0] : 0;
  const unsigned column = count_ > 1 ? parameters_[1] : 0;
  switch (final_byte) {
    case 'H':  // CUP: row ; column
    case 'f':  // HVP
      at_start_ = column <= 1;
      break;
    case 'G':  // CHA: column
      at_start_ = first <= 1;
      break;
    case 'C':  // CUF: forward, by 1 at least
      at_start_ = false;
      break;
    case 'm':
      if (plain_) apply_sgr();
      break;
    default:
      break;
  }
}

void DisplayState::feed(std::string_view bytes) {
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
          parameter_ = count_ = 0;
          plain_ = true;
        } else {
          if (c == 'c') rendition_ = {};  // RIS, the terminal's full reset
          state_ = State::text;           // a two-byte sequence: the cursor stays
        }
        break;
      case State::control:
        if (c >= '0' && c <= '9') {
          if (parameter_ < 10000) parameter_ = parameter_ * 10 + static_cast<unsigned>(c - '0');
        } else if (c == ';') {
          end_parameter();
        } else if (c >= 0x40 && c <= 0x7E) {
          end_parameter();
          end_sequence(c);
          state_ = State::text;
        } else if (c == esc) {
          state_ = State::escape;
        } else if (static_cast<unsigned char>(c) < 0x20) {
          // A control byte inside a sequence acts at once; CR and LF move.
          if (c == '\r' || c == '\n') at_start_ = true;
        } else {
          plain_ = false;  // ":", a private marker ("<" to "?") or an intermediate byte
        }
        break;
    }
  }
}

}  // namespace marquil::rt
