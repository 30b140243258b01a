#include "runtime/win32/system_line.h"

#include <windows.h>

namespace marquil::rt {

namespace {

constexpr std::int64_t ns_per_second = 1'000'000'000;
constexpr std::int64_t ns_per_tick = 100;  // the unit of a timer's due time

// Not named by every SDK's headers: a timer that keeps to a fraction of a
// millisecond (Windows 10, version 1803, and later), where a plain one
// wakes up on the system's clock tick of about 15 ms.
constexpr DWORD high_resolution_timer = 0x00000002;

class SystemClock final : public Clock {
 public:
  SystemClock() {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    frequency_ = f.QuadPart;
  }

  std::int64_t now() override {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    // Whole seconds and the rest apart, so that no product overflows.
    return c.QuadPart / frequency_ * ns_per_second + c.QuadPart % frequency_ * ns_per_second / frequency_;
  }

  void sleep_until(std::int64_t deadline) override {
    std::int64_t wait = deadline - now();
    if (wait <= 0) return;
    if (timer_ == nullptr) timer_ = make_timer();
    if (timer_ == nullptr) {
      Sleep(static_cast<DWORD>((wait + 999'999) / 1'000'000));
      return;
    }
    LARGE_INTEGER due;
    due.QuadPart = -((wait + ns_per_tick - 1) / ns_per_tick);  // negative: relative to now
    if (SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) WaitForSingleObject(timer_, INFINITE);
  }

  // A Windows program is never stopped and resumed.
  unsigned resumes() override { return 0; }

 private:
  static HANDLE make_timer() {
    HANDLE t = CreateWaitableTimerExW(nullptr, nullptr, high_resolution_timer, TIMER_ALL_ACCESS);
    if (t == nullptr) t = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    return t;
  }

  std::int64_t frequency_ = 1;
  HANDLE timer_ = nullptr;
};

}  // namespace

Clock& system_clock() {
  static SystemClock clock;
  return clock;
}

}  // namespace marquil::rt
