/*
 * Both lookups scan through for_each_word, whose callback's result decides whether it goes on.
 */
#include "runtime/words.h"

namespace marquil::rt {

std::size_t word_count(std::string_view line) {
  std::size_t n = 0;
  for_each_word(line, [&](std::string_view) { return ++n, true; });
  return n;
}

std::string_view word(std::string_view line, std::size_t n) {
  std::string_view found;
  // Zero names no word; --n would wrap and scan the whole line.
  if (n == 0) return found;
  for_each_word(line, [&](std::string_view w) {
    if (--n != 0) return true;
    found = w;
    return false;
  });
  return found;
}

}  // namespace marquil::rt
