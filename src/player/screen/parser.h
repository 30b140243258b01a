// The first layer of the PC's screen: bytes in, events out. Text comes out
// as runs of cells (a byte a cell in code page 437, or in `bytes` text) or
// as UTF-8 characters; the bytes the console acts on as controls; escape
// sequences, once whole, with their numbers. The parser knows nothing of
// cursors or colours, and holds no more than one sequence, or one UTF-8
// character, between calls.
//
//   Parser parser(ScreenText::cp437);
//   for (const char* p = piece.data(), *end = p + piece.size(); p < end;) {
//     Event e = parser.next(p, end);  // p moves past the event's bytes
//     ...
//   }
//   Event last = parser.finish();     // at the end of a file
//
// Its shortcut, on by default: a sequence read with 16 bytes of room after
// it is looked up by its bytes in a small table of the sequences read
// before, the one that came after the last two the last time tried first
// (a stream repeats a few sequences, mostly in the same order). Off, every
// sequence is read a byte at a time; the events are the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "player/source/utf8.h"

namespace marquil::player {

// How the input's characters are read: code page 437, a byte a cell; UTF-8,
// a character a cell; `bytes`, a byte a cell, for a terminal that does not
// take UTF-8.
enum class ScreenText { cp437, utf8, bytes };

// A control sequence, ESC "[" ... final byte.
struct Sequence {
  static constexpr std::size_t max_params = 16;
  static constexpr std::size_t max_raw = 48;

  unsigned char final_byte = 0;
  // Its parameters as numbers (at most 65535): those begun, 16 at most.
  std::uint16_t params[max_params] = {};
  std::size_t count = 0;
  std::uint32_t given = 0;  // a bit for each that has digits
  bool private_marker = false;
  bool malformed = false;  // a sub-parameter, a misplaced marker, too many parameters
  bool broken = false;     // a parameter after an intermediate: no sequence at all
  unsigned intermediates = 0;
  unsigned char intermediate = 0;  // the last
  // ESC "[", at most two numbers of five digits at most, and the final
  // byte: the form that a terminal reads as the PC did.
  bool plain = false;
  // Read in one piece of the input, from the text state, with 16 bytes of
  // room from its ESC. A view may pass only such a sequence as it is, so
  // that what it writes for a stream given at once stays what it was.
  bool whole = false;
  std::string_view raw;  // all its bytes; empty when more than max_raw

  // Parameter i, 0 when not given; at least 1 for counts.
  unsigned number(std::size_t i) const { return i < count && i < max_params ? params[i] : 0; }
  unsigned count_of(std::size_t i) const { return number(i) == 0 ? 1 : number(i); }
};

struct Event {
  enum class Kind : std::uint8_t {
    none,       // the bytes went into a sequence or a character under way
    text,       // `size` bytes at `text`, one cell each
    character,  // one UTF-8 character (U+FFFD for bytes that are none)
    control,    // `byte`: BEL, BS, TAB, LF or CR
    sequence,   // `sequence`, whole
    end,        // byte 26
  };
  Kind kind = Kind::none;
  // A control read in the text state, not one that broke off a sequence
  // or a character.
  bool whole = false;
  unsigned char byte = 0;
  const char* text = nullptr;
  std::size_t size = 0;
  char32_t character = 0;
  const Sequence* sequence = nullptr;
};

class Parser {
 public:
  explicit Parser(ScreenText text = ScreenText::cp437) : text_(text) {}

  void set_text(ScreenText text) { text_ = text; }
  ScreenText text() const { return text_; }

  Event next(const char*& p, const char* end);
  // The file has ended: a character cut short comes out as U+FFFD, and a
  // sequence under way is dropped.
  Event finish();
  // In the text state with nothing held: the next byte starts an event.
  bool idle() const { return state_ == State::text && held_size_ == 0 && !again_; }
  // The bytes of a UTF-8 character under way.
  std::size_t held() const { return held_size_; }

  // A plain sequence known by its bytes, for the shortcut and for a view's.
  struct Known {
    std::uint64_t bytes = 0, mask = ~std::uint64_t{0};  // 0: none
    unsigned char final_byte = 0;
    std::uint8_t size = 0;
    bool two = false;                     // a second number, or at least its ';'
    bool given0 = false, given1 = false;  // digits
    unsigned n0 = 0, n1 = 0;              // five digits at most
  };
  static constexpr unsigned known_bits = 5;
  static constexpr unsigned known_places = 1u << known_bits;
  static constexpr std::ptrdiff_t known_room = 16;
  // The plain sequence at `p` (ESC, with known_room bytes at `p`), or null
  // for one that is not plain. `place` is its place in the table, or
  // known_places for one too long to keep there.
  const Known* known(const char* p, unsigned& place);
  const Known& known_at(unsigned place) const { return known_[place]; }
  // Forgets where it looked last: the piece it was in is gone.
  void new_piece() { looked_at_ = nullptr; }

  void shortcuts(bool on) { shortcuts_ = on; }
  bool shortcuts() const { return shortcuts_; }

 private:
  enum class State : std::uint8_t { text, escape, escape_more, control };

  Event text_event(const char*& p, const char* end);
  Event utf8_byte(const char*& p);
  Event sequence_byte(const char*& p, const char* end);
  void start_sequence(bool whole);
  // Takes a byte of a control sequence's parameters or intermediates;
  // false for a byte that has no place in one.
  bool parameter(unsigned char b);
  Event from_known(const Known& k, const char* p);
  static bool read_plain(const char* p, Known& k);

  ScreenText text_;
  State state_ = State::text;
  // The byte that broke off a sequence or a character is read again, as
  // text: it is not whole.
  bool again_ = false;
  Sequence seq_;
  char raw_[Sequence::max_raw] = {};
  std::size_t raw_size_ = 0;
  unsigned digits_ = 0;  // of the parameter being read
  Utf8Decoder utf8_;
  char held_[4] = {};
  std::size_t held_size_ = 0;
  char done_[4] = {};  // the character last given

  bool shortcuts_ = true;
  Known known_[known_places + 1];  // the last: one too long for the table
  std::uint8_t follows_[1u << (2 * known_bits)] = {};
  unsigned context_ = 0;
  const char* looked_at_ = nullptr;
  const Known* looked_ = nullptr;
  unsigned looked_place_ = 0;
};

}  // namespace marquil::player
