// Where a code address lies in the sources, as addr2line tells it from the
// debug information of a program: for tests of the runtime error's location.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace marquil::test {

// The path of the test program itself.
std::string own_program();

struct SourceSite {
  std::string line;    // the line of source, without its line end
  std::string before;  // the lines before it, each with its line end
};

// Among the frames addr2line gives for the address in the program, inlined
// callers included, the first in a source file whose path ends with `file`:
// its line and the `before` lines above it. Empty when there is none.
SourceSite source_site(const std::string& program, std::uintptr_t address, std::string_view file, int before);

}  // namespace marquil::test
