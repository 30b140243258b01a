// A thread for work beside the program's own, such as writes that go on
// while the next bytes are made. It takes none of the signals sent to the
// process: their handlers run on the main thread, as in a program of one
// thread, and never beside the main thread's own work on the terminal.
#pragma once

#include <functional>
#include <thread>

namespace marquil::rt {

// Starts `work` on a new thread; throws std::system_error where the system
// has no thread to give, as std::thread does.
std::thread start_background_thread(std::function<void()> work);

}  // namespace marquil::rt
