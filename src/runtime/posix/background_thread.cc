#include "runtime/background_thread.h"

#include <pthread.h>

#include <csignal>
#include <utility>

namespace marquil::rt {

// A new thread starts with its creator's signal mask: every signal is
// blocked here while the thread is made, and the mask put back after.
std::thread start_background_thread(std::function<void()> work) {
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  struct Restore {
    const sigset_t& mask;
    ~Restore() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
  } restore{before};
  return std::thread(std::move(work));
}

}  // namespace marquil::rt
