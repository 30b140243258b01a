#include "player/screen/parser.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

#include "player/screen/glyphs.h"

namespace marquil::player {

namespace {

constexpr unsigned char esc = 27;
constexpr char replacement[] = "\xEF\xBF\xBD";  // U+FFFD

// Reads a number of five digits at most; returns where it ends, or null
// for one of more. There are six bytes at `q` at least.
[[gnu::always_inline]] inline const char* read_number(const char* q, unsigned& n) {
  auto digit = [q](int i) { return static_cast<unsigned char>(q[i]) - unsigned{'0'}; };
  // Most have one digit or two.
  n = digit(0);
  if (n >= 10) {
    n = 0;
    return q;
  }
  if (digit(1) >= 10) return q + 1;
  n = n * 10 + digit(1);
  for (int i = 2; i < 5; ++i) {
    if (digit(i) >= 10) return q + i;
    n = n * 10 + digit(i);
  }
  return digit(5) < 10 ? nullptr : q + 5;
}

Event control(unsigned char b, bool whole) {
  Event e;
  e.kind = Event::Kind::control;
  e.byte = b;
  e.whole = whole;
  return e;
}

}  // namespace

Event Parser::next(const char*& p, const char* end) {
  if (state_ != State::text) return sequence_byte(p, end);
  const auto b = static_cast<unsigned char>(*p);
  if (held_size_ > 0 || (b >= 0x80 && text_ == ScreenText::utf8)) {
    again_ = false;
    return utf8_byte(p);
  }
  return text_event(p, end);
}

Event Parser::text_event(const char*& p, const char* end) {
  const Glyphs& g = glyphs();
  const bool whole = !again_;
  again_ = false;
  const auto b = static_cast<unsigned char>(*p);
  switch (g.kind[b]) {
    case ByteKind::cell:
    case ByteKind::high: {
      // A run of cells; in UTF-8 text the bytes from 128 up are not.
      const char* q = p + 1;
      if (text_ == ScreenText::utf8) {
        while (q < end && g.kind[static_cast<unsigned char>(*q)] == ByteKind::cell) ++q;
      } else {
        while (q < end && (g.kind[static_cast<unsigned char>(*q)] == ByteKind::cell ||
                           g.kind[static_cast<unsigned char>(*q)] == ByteKind::high))
          ++q;
      }
      Event e;
      e.kind = Event::Kind::text;
      e.text = p;
      e.size = static_cast<std::size_t>(q - p);
      p = q;
      return e;
    }
    case ByteKind::acts:
      ++p;
      return control(b, whole);
    case ByteKind::ends: {
      ++p;
      Event e;
      e.kind = Event::Kind::end;
      return e;
    }
    case ByteKind::escape:
      break;
  }
  const bool roomy = whole && end - p >= known_room;
  if (roomy && shortcuts_) {
    unsigned place = 0;
    if (const Known* k = p == looked_at_ ? looked_ : known(p, place); k != nullptr) {
      Event e = from_known(*k, p);
      p += k->size;
      return e;
    }
  }
  ++p;
  state_ = State::escape;
  seq_.whole = roomy;
  return p < end ? sequence_byte(p, end) : Event{};
}

Event Parser::utf8_byte(const char*& p) {
  const auto b = static_cast<unsigned char>(*p);
  Event e;
  e.kind = Event::Kind::character;
  e.character = U'\uFFFD';
  e.text = replacement;
  e.size = 3;
  if (b < 0x80) {
    // A character cut short by a byte that cannot go on with it; the byte
    // is read again.
    held_size_ = 0;
    utf8_.reset();
    again_ = true;
    return e;
  }
  switch (utf8_.push(b)) {
    case Utf8Decoder::Step::single:
    case Utf8Decoder::Step::started:
      held_[held_size_++] = static_cast<char>(b);
      ++p;
      return Event{};
    case Utf8Decoder::Step::complete:
      held_[held_size_++] = static_cast<char>(b);
      ++p;
      // A C1 control (U+0080 to U+009F) is no character to show, and a
      // terminal would act on it (U+009B begins a sequence): it shows as
      // U+FFFD, as a character cut short does.
      if (static_cast<unsigned char>(held_[0]) == 0xC2 && b < 0xA0) {
        held_size_ = 0;
        return e;
      }
      std::memcpy(done_, held_, held_size_);
      e.text = done_;
      e.size = held_size_;
      e.character = decode_utf8(std::string_view(held_, held_size_));
      held_size_ = 0;
      return e;
    case Utf8Decoder::Step::invalid:
      // The byte may begin the next character, if one was under way.
      if (held_size_ == 0) ++p;
      held_size_ = 0;
      return e;
  }
  return e;
}

Event Parser::finish() {
  state_ = State::text;
  again_ = false;
  if (held_size_ == 0) return Event{};
  held_size_ = 0;
  utf8_.reset();
  Event e;
  e.kind = Event::Kind::character;
  e.character = U'\uFFFD';
  e.text = replacement;
  e.size = 3;
  return e;
}

void Parser::start_sequence(bool whole) {
  seq_.final_byte = 0;
  // Each parameter is set to 0 as it begins; the first two are read
  // whether they were given or not.
  seq_.params[0] = seq_.params[1] = 0;
  seq_.count = 0;
  seq_.given = 0;
  seq_.private_marker = seq_.malformed = seq_.broken = false;
  seq_.intermediates = 0;
  seq_.intermediate = 0;
  seq_.plain = true;
  seq_.whole = whole;
  raw_[0] = static_cast<char>(esc);
  raw_[1] = '[';
  raw_size_ = 2;
  digits_ = 0;
}

Event Parser::sequence_byte(const char*& p, const char* end) {
  while (p < end) {
    const auto b = static_cast<unsigned char>(*p);
    if (state_ == State::escape) {
      if (b == '[') {
        start_sequence(seq_.whole);
        state_ = State::control;
      } else if (b >= 0x20 && b <= 0x2F) {
        state_ = State::escape_more;
      } else if (b >= 0x30 && b <= 0x7E) {
        state_ = State::text;  // a sequence of two bytes: taken out
        ++p;
        return Event{};
      } else {
        state_ = State::text;
        again_ = true;
        return Event{};
      }
      ++p;
      continue;
    }
    if (state_ == State::escape_more) {
      if (b >= 0x20 && b <= 0x2F) {
        ++p;
        continue;
      }
      state_ = State::text;
      if (b >= 0x30 && b <= 0x7E) {
        ++p;
      } else {
        again_ = true;
      }
      return Event{};
    }
    // A control sequence.
    if (b >= 0x40 && b <= 0x7E) {
      ++p;
      if (raw_size_ < Sequence::max_raw) raw_[raw_size_] = static_cast<char>(b);
      ++raw_size_;
      state_ = State::text;
      seq_.final_byte = b;
      seq_.plain = seq_.plain && seq_.count <= 2 && !seq_.private_marker && !seq_.malformed && !seq_.broken &&
                   seq_.intermediates == 0;
      seq_.raw = raw_size_ <= Sequence::max_raw ? std::string_view(raw_, raw_size_) : std::string_view();
      Event e;
      e.kind = Event::Kind::sequence;
      e.sequence = &seq_;
      return e;
    }
    if (!parameter(b)) {
      // Not part of a sequence: the sequence is dropped, the byte stands.
      state_ = State::text;
      again_ = true;
      return Event{};
    }
    if (raw_size_ < Sequence::max_raw) raw_[raw_size_] = static_cast<char>(b);
    ++raw_size_;
    ++p;
  }
  return Event{};
}

bool Parser::parameter(unsigned char b) {
  Sequence& s = seq_;
  if (b >= 0x30 && b <= 0x3F && s.intermediates > 0) {
    s.broken = true;  // parameters come before intermediates
  } else if (b >= '0' && b <= '9') {
    if (s.count == 0) s.count = 1;
    if (++digits_ > 5) s.plain = false;
    if (s.count <= Sequence::max_params) {
      std::uint16_t& n = s.params[s.count - 1];
      n = static_cast<std::uint16_t>(std::min(n * 10u + (b - '0'), 65535u));
      s.given |= 1u << (s.count - 1);
    }
  } else if (b == ';') {
    if (s.count == 0) s.count = 1;
    digits_ = 0;
    if (++s.count > Sequence::max_params) {
      s.malformed = true;
    } else {
      s.params[s.count - 1] = 0;
    }
  } else if (b >= 0x3C && b <= 0x3F) {
    if (s.count == 0 && !s.private_marker) {
      s.private_marker = true;
    } else {
      s.malformed = true;
    }
  } else if (b == ':') {
    s.malformed = true;
  } else if (b >= 0x20 && b <= 0x2F) {
    ++s.intermediates;
    s.intermediate = b;
  } else {
    return false;
  }
  return true;
}

// The shortcut.

Event Parser::from_known(const Known& k, const char* p) {
  Sequence& s = seq_;
  s.final_byte = k.final_byte;
  s.params[0] = static_cast<std::uint16_t>(std::min(k.n0, 65535u));
  s.params[1] = static_cast<std::uint16_t>(std::min(k.n1, 65535u));
  s.count = k.two ? 2 : k.given0 ? 1 : 0;
  s.given = (k.given0 ? 1u : 0u) | (k.given1 ? 2u : 0u);
  s.private_marker = s.malformed = s.broken = false;
  s.intermediates = 0;
  s.intermediate = 0;
  s.plain = s.whole = true;
  s.raw = std::string_view(p, k.size);
  Event e;
  e.kind = Event::Kind::sequence;
  e.sequence = &s;
  return e;
}

bool Parser::read_plain(const char* p, Known& k) {
  if (p[1] != '[') return false;
  const char* q = read_number(p + 2, k.n0);
  if (q == nullptr) return false;
  k.given0 = q != p + 2;
  k.two = *q == ';';
  k.n1 = 0;
  k.given1 = false;
  if (k.two) {
    const char* from = q + 1;
    if ((q = read_number(from, k.n1)) == nullptr) return false;
    k.given1 = q != from;
  }
  if (*q < 0x40 || *q > 0x7E) return false;  // a marker or an intermediate: no plain sequence
  k.final_byte = static_cast<unsigned char>(*q);
  k.size = static_cast<std::uint8_t>(q + 1 - p);
  return true;
}

// A sequence of eight bytes or fewer is kept with its bytes, so that the
// next time it comes it is known by one comparison.
const Parser::Known* Parser::known(const char* p, unsigned& place) {
  constexpr std::uint64_t ones = 0x0101010101010101ull, high = 0x80 * ones;
  looked_at_ = p;
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  // First the one that came after the last two the last time.
  if (const unsigned guess = follows_[context_]; (word & known_[guess].mask) == known_[guess].bytes) {
    context_ = (context_ << known_bits | guess) & (std::size(follows_) - 1);
    looked_place_ = place = guess;
    return looked_ = &known_[guess];
  }
  // The first byte from the third on that could end a sequence (64 and
  // up), its size if it does, and its bytes: the key of the table.
  const std::uint64_t enders = ((((word & ~high) + 0x40 * ones) | word) & high) & ~std::uint64_t{0xFFFF};
  if (enders == 0) {
    Known& longer = known_[known_places];
    looked_place_ = place = known_places;
    return looked_ = read_plain(p, longer) ? &longer : nullptr;
  }
  const auto size = static_cast<unsigned>(std::countr_zero(enders)) / 8 + 1;
  const std::uint64_t mask = ~std::uint64_t{0} >> (64 - 8 * size);
  const std::uint64_t key = word & mask;
  const auto at = static_cast<std::uint8_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - known_bits));
  Known& k = known_[at];
  if (k.bytes != key) {
    if (!read_plain(p, k) || k.size != size) {
      k.bytes = 0;
      k.mask = ~std::uint64_t{0};
      return looked_ = nullptr;
    }
    k.bytes = key;
    k.mask = mask;
  }
  follows_[context_] = at;
  context_ = (context_ << known_bits | at) & (std::size(follows_) - 1);
  looked_place_ = place = at;
  return looked_ = &k;
}

}  // namespace marquil::player
