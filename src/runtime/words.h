// Command-line words: longest runs of bytes above 32. Every byte from 0 to
// 32 separates words; there is no quoting and no escape.
#pragma once

#include <cstddef>
#include <string_view>

namespace marquil::rt {

std::size_t word_count(std::string_view line);
// Word n counted from 1; past the count it is empty.
std::string_view word(std::string_view line, std::size_t n);

}  // namespace marquil::rt
