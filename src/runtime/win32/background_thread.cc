#include "runtime/background_thread.h"

#include <utility>

namespace marquil::rt {

// Windows sends a console's events (Ctrl-C, the window's close) to a
// thread of its own making, never to this one.
std::thread start_background_thread(std::function<void()> work) { return std::thread(std::move(work)); }

}  // namespace marquil::rt
