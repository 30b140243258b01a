/*
 * Empties a terminal's input queue, asking FIONREAD for the count before each read so that an
 * empty queue never makes it wait.
 */
#include "runtime/posix/tty_input.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace marquil::rt {

void take_waiting_input(int fd) {
  char buffer[256];
  int queued = 0;
  while (ioctl(fd, FIONREAD, &queued) == 0 && queued > 0) {
    ssize_t n = ::read(fd, buffer, std::min<std::size_t>(sizeof buffer, static_cast<std::size_t>(queued)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
  }
}

}  // namespace marquil::rt
