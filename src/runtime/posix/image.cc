#include "runtime/image.h"

extern "C" const char __executable_start[];  // set by the linker

namespace marquil::rt {

std::uintptr_t image_offset(const void* address) {
  return reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(__executable_start);
}

}  // namespace marquil::rt
