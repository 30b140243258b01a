/*
 * Ties CON's handle to a line clock, and turns code page 437 output into UTF-8 when that is set.
 */
#include "runtime/console_device.h"

#include <algorithm>
#include <utility>

#include "runtime/cp437.h"

namespace marquil::rt {

void ConsoleDevice::attach(int handle, LineClock::Speed speed) {
  handle_ = handle;
  clock_.start(std::move(speed));
}

std::string_view ConsoleDevice::translate(std::string_view bytes) {
  if (!utf8_) return bytes;
  bool plain = std::none_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (plain) return bytes;
  // cp437_to_utf8 appends, so the previous write's text must go first.
  scratch_.clear();
  cp437_to_utf8(bytes, scratch_);
  return scratch_;
}

}  // namespace marquil::rt
