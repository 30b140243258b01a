#include "runtime/line_pacer.h"

namespace marquil::rt {

namespace {

constexpr std::int64_t ns_per_second = 1'000'000'000;
constexpr std::uint64_t bits_per_byte = 10;  // start bit, 8 data bits, stop bit

}  // namespace

void LinePacer::restart(std::uint32_t baud) {
  baud_ = baud;
  counting_ = false;
}

void LinePacer::change_baud(std::uint32_t baud) {
  if (baud == baud_) return;
  if (counting_ && baud != 0) {
    origin_ = free_at_;
    total_ = 0;
  } else {
    counting_ = false;
  }
  baud_ = baud;
}

std::int64_t LinePacer::duration(std::uint64_t bytes) const {
  // Whole seconds and the rest apart, so that no product overflows however
  // long the run.
  std::uint64_t bits = bytes * bits_per_byte;
  std::uint64_t seconds = bits / baud_;
  std::uint64_t rest = bits % baud_;
  auto part = static_cast<std::int64_t>((rest * ns_per_second + baud_ - 1) / baud_);
  return static_cast<std::int64_t>(seconds) * ns_per_second + part;
}

std::int64_t LinePacer::send(std::int64_t now, std::size_t bytes) {
  if (baud_ == 0) return now;
  if (!counting_ || now - free_at_ > idle_limit) {
    counting_ = true;
    origin_ = now;
    total_ = 0;
  }
  total_ += bytes;
  free_at_ = origin_ + duration(total_);
  return free_at_;
}

}  // namespace marquil::rt
