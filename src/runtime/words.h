// Command-line words: longest runs of bytes above 32. Every byte from 0 to
// 32 separates words; there is no quoting and no escape.
#pragma once

#include <cstddef>
#include <string_view>

namespace marquil::rt {

inline bool separates_words(char c) { return static_cast<unsigned char>(c) <= 32; }

// Calls f(word) for each word in turn, in one pass, until it returns false.
template <typename F>
void for_each_word(std::string_view line, F f) {
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && separates_words(line[i])) ++i;
    if (i == line.size()) return;
    std::size_t start = i;
    while (i < line.size() && !separates_words(line[i])) ++i;
    if (!f(line.substr(start, i - start))) return;
  }
}

std::size_t word_count(std::string_view line);
// Word n counted from 1; past the count it is empty.
std::string_view word(std::string_view line, std::size_t n);

}  // namespace marquil::rt
