/*
 * Turns termios, ioctl, clock and locale calls into plain values. output_baud reads the speed code
 * from a descriptor and baud_rate looks it up in the table; there, as in window_size, a failed
 * query gives 0 rather than an error. The clock object holds no state of its own: its times are
 * nanoseconds on CLOCK_MONOTONIC, so a deadline has to be built from a value of now().
 */
#include "runtime/posix/system_line.h"

#include <langinfo.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <time.h>

#include <cerrno>
#include <clocale>

#include "runtime/posix/terminal.h"

namespace marquil::rt {

namespace {

constexpr std::int64_t ns_per_second = 1'000'000'000;

struct SpeedCode {
  speed_t code;
  std::uint32_t baud;
};

// clang-format off
constexpr SpeedCode speed_codes[] = {
    {B0, 0},           {B50, 50},         {B75, 75},         {B110, 110},       {B134, 134},
    {B150, 150},       {B200, 200},       {B300, 300},       {B600, 600},       {B1200, 1200},
    {B1800, 1800},     {B2400, 2400},     {B4800, 4800},     {B9600, 9600},     {B19200, 19200},
    {B38400, 38400},   {B57600, 57600},   {B115200, 115200}, {B230400, 230400},
#ifdef B460800
    {B460800, 460800},
#endif
#ifdef B500000
    {B500000, 500000},   {B576000, 576000},   {B921600, 921600},   {B1000000, 1000000},
    {B1152000, 1152000}, {B1500000, 1500000}, {B2000000, 2000000},
#endif
#ifdef B2500000
    {B2500000, 2500000}, {B3000000, 3000000}, {B3500000, 3500000}, {B4000000, 4000000},
#endif
};
// clang-format on

class SystemClock final : public Clock {
 public:
  std::int64_t now() override {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * ns_per_second + ts.tv_nsec;
  }

  // An absolute deadline: a signal that cuts the sleep short (SIGIO for a
  // key, SIGCONT) just starts it again, with nothing lost or added. Ctrl-C
  // needs nothing here: its handler ends the process.
  void sleep_until(std::int64_t deadline) override {
    struct timespec ts;
    // A deadline of 2,500,000,000 gives 2 seconds and 500,000,000 nanoseconds. A negative one
    // would give a negative tv_nsec, which clock_nanosleep refuses, so the loop would end at once.
    ts.tv_sec = static_cast<time_t>(deadline / ns_per_second);
    ts.tv_nsec = static_cast<long>(deadline % ns_per_second);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
  }

  unsigned resumes() override { return terminal::resumes(); }
};

}  // namespace

std::uint32_t baud_rate(speed_t speed) {
  for (const SpeedCode& s : speed_codes)
    if (s.code == speed) return s.baud;
  return 0;
}

std::uint32_t output_baud(int fd) {
  struct termios t;
  if (tcgetattr(fd, &t) != 0) return 0;
  return baud_rate(cfgetospeed(&t));
}

void window_size(int fd, unsigned& columns, unsigned& rows) {
  struct winsize w {};
  // Cleared again on failure, so the caller gets 0 and 0 whatever the call left in w.
  if (::ioctl(fd, TIOCGWINSZ, &w) != 0) w = {};
  columns = w.ws_col;
  rows = w.ws_row;
}

Clock& system_clock() {
  static SystemClock clock;
  return clock;
}

bool locale_is_utf8() {
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* set = nl_langinfo(CODESET);
    utf8 = set != nullptr && (strcasecmp(set, "UTF-8") == 0 || strcasecmp(set, "UTF8") == 0);
  }
  // Runs on the failing path too, and only after nl_langinfo, whose answer depends on the locale
  // set above.
  std::setlocale(LC_CTYPE, "C");
  return utf8;
}

}  // namespace marquil::rt
