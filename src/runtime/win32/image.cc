#include "runtime/image.h"

#include <windows.h>

namespace marquil::rt {

// From the base the image was loaded at, which Windows may choose anew at
// every start: the address relative to the image (its RVA).
std::uintptr_t image_offset(const void* address) {
  return reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
}

}  // namespace marquil::rt
