// Where a code address lies in the program's own image, as an offset from
// its start, so that `addr2line -e PROGRAM 0xOFFSET` names the source line
// (on Windows, where the image is loaded at its base, the base plus the
// offset). Each system's layer has its own.
#pragma once

#include <cstdint>

namespace marquil::rt {

std::uintptr_t image_offset(const void* address);

}  // namespace marquil::rt
