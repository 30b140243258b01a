// UTF-8 as RFC 3629 defines it: no overlong forms, no surrogates, nothing
// past U+10FFFF.
#pragma once

namespace marquil::player {

// Follows one sequence at a time, a byte at a time.
class Utf8Decoder {
 public:
  enum class Step {
    single,    // a byte below 128: a character of its own
    started,   // a lead byte or a continuation byte: more are to come
    complete,  // the last byte of a multi-byte sequence
    invalid,   // no sequence can go on with this byte. If a sequence was
               // under way, the byte itself was not taken: push it again
  };

  Step push(unsigned char byte);
  bool in_sequence() const { return need_ != 0; }
  void reset() { need_ = 0; }

 private:
  unsigned need_ = 0;                       // continuation bytes still to come
  unsigned char low_ = 0x80, high_ = 0xBF;  // the range of the next one
};

}  // namespace marquil::player
