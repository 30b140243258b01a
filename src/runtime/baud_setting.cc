#include "runtime/baud_setting.h"

#include <algorithm>
#include <charconv>

#include "runtime/safe_text.h"

namespace marquil::rt {

namespace {

// The rates a serial port can be set to: those of Linux's termios (the
// ones stty takes), with the four that only Windows has among its own.
constexpr std::uint32_t standard_rates[] = {
    50,     75,     110,     134,     150,     200,     300,     600,     1200,    1800,    2400,   4800,
    9600,   14400,  19200,   38400,   56000,   57600,   115200,  128000,  230400,  256000,  460800, 500000,
    576000, 921600, 1000000, 1152000, 1500000, 2000000, 2500000, 3000000, 3500000, 4000000,
};

// Decimal digits only: no sign, no blank, nothing after them.
std::optional<std::uint32_t> parse_rate(std::string_view word) {
  std::uint32_t rate = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), rate);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  if (rate != 0 && std::find(std::begin(standard_rates), std::end(standard_rates), rate) == std::end(standard_rates))
    return std::nullopt;
  return rate;
}

}  // namespace

BaudSetting read_baud_setting(const char* value, std::string_view program) {
  BaudSetting setting;
  if (value == nullptr || *value == '\0') return setting;
  setting.baud = parse_rate(value);
  if (!setting.baud) {
    setting.note = escape_all_controls(program) + ": " + baud_variable + "='" + escape_all_controls(value) +
                   "' is not a baud rate, so it is ignored\n";
  }
  return setting;
}

LineClock::Speed BaudSetting::speed_or(LineClock::Speed otherwise) const {
  if (!baud) return otherwise;
  return [rate = *baud] { return rate; };
}

}  // namespace marquil::rt
