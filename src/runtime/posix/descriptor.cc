/*
 * Wraps system calls on descriptors, retrying open and write when a signal interrupts them and
 * reporting other failures to the caller.
 */
#include "runtime/posix/descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace marquil::rt {

int open_retrying(const char* path, int flags, mode_t mode) {
  int fd;
  do fd = ::open(path, flags, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

unsigned fill_closed_standard_descriptors() {
  unsigned closed = 0;
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0) continue;
    closed |= 1u << fd;
    // open takes the lowest free number, and those below fd are filled by now, so n is normally fd
    // itself.
    int n = open_retrying("/dev/null", O_RDWR);
    if (n >= 0 && n != fd) {
      ::dup2(n, fd);
      ::close(n);
    }
  }
  return closed;
}

int empty_file(int fd, const struct stat& st) {
  if (!S_ISREG(st.st_mode) || st.st_size == 0 || ::ftruncate(fd, 0) == 0) return 0;
  return errno;
}

int write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    // After a short write the rest is offered again: if 4 of 10 bytes went out, the next call gets
    // 6.
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace marquil::rt
