// libFuzzer target: the readers of untrusted files. Each input is a whole
// file, handed to the SAUCE reader (as a whole and as a tail), to the
// encoding scan and the conversions, and to the art source as a file with
// a size and as a pipe, in every mode. Besides the sanitizers' findings it
// checks what must always hold: the art ends inside the file, a repaired
// conversion is UTF-8, and a file and a pipe play the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "player/source/art_source.h"
#include "player/source/convert.h"
#include "player/source/encoding.h"
#include "player/source/sauce.h"
#include "player/source/sauce_listing.h"
#include "support/memory_input.h"

namespace {

using namespace marquil::player;
using marquil::test::MemoryInput;

void check(bool ok) {
  if (!ok) std::abort();
}

std::string played(std::string_view file, bool sized, SauceMode mode, std::size_t most, bool scan) {
  MemoryInput input(std::string(file), sized, most);
  ArtSource source(input, mode);
  check(source.prepare(scan) == 0);
  std::string out;
  for (std::string_view piece; !(piece = source.next()).empty();) out += piece;
  check(source.error() == 0);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);

  std::optional<Sauce> sauce = find_sauce(file, file.size());
  const std::size_t tail = std::min(file.size(), sauce_max_extent);
  std::optional<Sauce> from_tail = find_sauce(file.substr(file.size() - tail), file.size());
  check(sauce.has_value() == from_tail.has_value());
  if (sauce) {
    check(sauce->art_size <= file.size() && sauce->art_size == from_tail->art_size);
    sauce_listing(*sauce, true);
    sauce_listing(*sauce, false);
  }

  EncodingScan scan;
  scan.feed(file);
  scan.finish();
  for (Encoding e : {Encoding::cp437, Encoding::utf8}) {
    EncodingScan repaired;
    repaired.feed(to_utf8(file, e));
    repaired.finish();
    check(!repaired.invalid());
  }

  const std::string_view art = file.substr(0, sauce ? sauce->art_size : file.size());
  for (bool sized : {true, false}) {
    check(played(file, sized, SauceMode::strip, 4099, true) == art);
    check(played(file, sized, SauceMode::keep, 1 + size % 13, false) == file);
    check(played(file, sized, SauceMode::show, 4099, false).empty());
  }
  return 0;
}
