// Feeds a web page a stream converted as it is, without the PC's screen:
// for the tests of the page writer. Header-only, so that the fuzz target,
// built apart, can use it too.
#pragma once

#include <cstddef>
#include <string_view>

#include "player/record/web_page.h"
#include "player/source/convert.h"

namespace marquil::test {

// Feeds bytes of the line through the converter into the page, a byte at
// a time, so that the page knows which of the terminal's bytes each byte
// of the line gives. A byte that the converter holds (a character under
// way, from this call or the last) counts with the bytes it is written
// with. Returns 0 or the failure of a write.
inline int add_converted(player::PageWriter& page, std::string_view line, player::Converter& converter) {
  char out[player::Converter::room(1)];
  for (std::size_t i = 0; i < line.size(); ++i) {
    const std::size_t held = converter.held();
    const std::size_t n = converter.convert(line.substr(i, 1), out);
    if (int e = page.add(held + 1 - converter.held(), {out, n})) return e;
  }
  return 0;
}

// What the converter holds at the end.
inline int finish_converted(player::PageWriter& page, player::Converter& converter) {
  const std::size_t held = converter.held();
  char out[player::Converter::room(0)];
  return page.add(held, {out, converter.finish(out)});
}

}  // namespace marquil::test
