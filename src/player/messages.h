// marqplay's messages to standard error, each one line: "marqplay: " and
// its text, with the name of the file it is about first where there is
// one. Every message the program writes is built here, and shows the
// control bytes of a name or a word in it as \xNN (runtime/safe_text.h),
// so that no name can move the cursor, change colours or retitle the
// window; a UTF-8 name shows as it is.
#pragma once

#include <string>
#include <string_view>

#include "runtime/byte_io.h"

namespace marquil::player {

class Messages {
 public:
  explicit Messages(rt::ByteOutput& err) : err_(err) {}

  void say(std::string_view text);
  // "marqplay: NAME: TEXT".
  void about(std::string_view name, std::string_view text);
  // The line about(), line end included, for a note to be written later.
  static std::string line(std::string_view name, std::string_view text);
  // A file that could not be read or written: its name and the failure in
  // words (failure.h).
  void failed(std::string_view name, int error);
  // Standard output could not be written: "marqplay: write error: " and
  // the failure in words.
  void write_failed(int error);

 private:
  rt::ByteOutput& err_;
};

}  // namespace marquil::player
