#include "runtime/words.h"

namespace marquil::rt {

namespace {

bool separates(char c) { return static_cast<unsigned char>(c) <= 32; }

// Calls f(word) for each word until it returns false.
template <typename F>
void each_word(std::string_view line, F f) {
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && separates(line[i])) ++i;
    if (i == line.size()) return;
    std::size_t start = i;
    while (i < line.size() && !separates(line[i])) ++i;
    if (!f(line.substr(start, i - start))) return;
  }
}

}  // namespace

std::size_t word_count(std::string_view line) {
  std::size_t n = 0;
  each_word(line, [&](std::string_view) { return ++n, true; });
  return n;
}

std::string_view word(std::string_view line, std::size_t n) {
  std::string_view found;
  if (n == 0) return found;
  each_word(line, [&](std::string_view w) {
    if (--n != 0) return true;
    found = w;
    return false;
  });
  return found;
}

}  // namespace marquil::rt
