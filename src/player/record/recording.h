// A mode that plays nothing and makes one file of all the inputs: each
// input's art in turn, from begin() to end(). The run opens the inputs,
// refuses an output that is one of them, and reports a file that cannot be
// read; a recording only turns the art into its file's format.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "player/source/encoding.h"
#include "player/source/sauce.h"

namespace marquil::player {

class Recording {
 public:
  virtual ~Recording() = default;
  // Each returns 0 or the failure of a write to the output.
  //
  // An input's art starts: `name` is the input's as given, `sauce` its
  // record if it has one, and `encoding` the one its bytes are in (cp437
  // or utf8).
  virtual int begin(const std::string& name, const std::optional<Sauce>& sauce, Encoding encoding) = 0;
  virtual int add(std::string_view bytes) = 0;
  // The input's art has ended (also when its read failed part-way).
  virtual int end() = 0;
  // The last input has ended.
  virtual int finish() { return 0; }
};

}  // namespace marquil::player
