// Which encoding a file's bytes are in, told from the bytes themselves.
#pragma once

#include <string_view>

#include "player/source/utf8.h"

namespace marquil::player {

// How bytes 128 to 255 reach the terminal.
enum class Encoding { automatic, cp437, utf8 };

// Reads a file's bytes in order and tells whether they are UTF-8 with at
// least one multi-byte sequence, the mark of a file written in UTF-8. A
// file of code page 437 art nearly always holds a byte that no UTF-8
// sequence allows (a lone block, 219, is one), and then the answer is known
// at once.
class EncodingScan {
 public:
  void feed(std::string_view bytes);
  // The input has ended: a sequence cut off by the end is not UTF-8.
  void finish();

  bool invalid() const { return invalid_; }
  // Valid so far (a sequence under way at the end of what was fed counts
  // as valid until finish()), with a multi-byte sequence in it.
  bool looks_utf8() const { return !invalid_ && multibyte_; }

 private:
  Utf8Decoder decoder_;
  bool invalid_ = false;
  bool multibyte_ = false;
};

// The encoding in force: `requested` unless it is automatic. Then it is
// utf8 where the output does not take UTF-8 (`utf8_output` false: the
// bytes pass as they are), else what the scan found: utf8 for a file that
// looks UTF-8, cp437 for any other.
Encoding choose_encoding(Encoding requested, bool utf8_output, const EncodingScan& scan);

}  // namespace marquil::player
