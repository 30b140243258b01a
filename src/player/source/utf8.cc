#include "player/source/utf8.h"

namespace marquil::player {

Utf8Decoder::Step Utf8Decoder::push(unsigned char b) {
  if (need_ > 0) {
    if (b < low_ || b > high_) {
      need_ = 0;
      return Step::invalid;
    }
    low_ = 0x80;
    high_ = 0xBF;
    return --need_ == 0 ? Step::complete : Step::started;
  }
  if (b < 0x80) return Step::single;
  // The range of the second byte is narrower after four leads: E0 and F0
  // would otherwise start overlong forms, ED surrogates, and F4 code points
  // past U+10FFFF.
  low_ = 0x80;
  high_ = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    need_ = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need_ = 2;
    if (b == 0xE0) low_ = 0xA0;
    if (b == 0xED) high_ = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    need_ = 3;
    if (b == 0xF0) low_ = 0x90;
    if (b == 0xF4) high_ = 0x8F;
  } else {
    return Step::invalid;
  }
  return Step::started;
}

}  // namespace marquil::player
