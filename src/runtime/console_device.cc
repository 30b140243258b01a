#include "runtime/console_device.h"

#include <algorithm>

#include "runtime/cp437.h"

namespace marquil::rt {

void ConsoleDevice::attach(int handle) {
  handle_ = handle;
  resumes_seen_ = line_.resumes();
  pacer_.restart(line_.baud(handle));
}

std::string_view ConsoleDevice::translate(std::string_view bytes) {
  if (!utf8_) return bytes;
  bool plain = std::none_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (plain) return bytes;
  scratch_.clear();
  cp437_to_utf8(bytes, scratch_);
  return scratch_;
}

void ConsoleDevice::wait_sent(std::size_t bytes) {
  if (handle_ < 0) return;
  unsigned resumes = line_.resumes();
  if (resumes != resumes_seen_) {
    resumes_seen_ = resumes;
    pacer_.restart(line_.baud(handle_));
  }
  if (pacer_.baud() == 0) return;
  line_.sleep_until(pacer_.send(line_.now(), bytes));
}

}  // namespace marquil::rt
