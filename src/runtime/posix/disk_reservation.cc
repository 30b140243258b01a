#include "runtime/posix/disk_reservation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <limits>

namespace marquil::rt::disk_reservation {

namespace {

// The descriptor that holds a reservation, or -1. A signal handler reads it.
volatile sig_atomic_t reserved_fd = -1;

// Truncating a file to its own size frees the blocks past its end, which is
// where FALLOC_FL_KEEP_SIZE put them; punching a hole there would not do on
// ext4, which ignores holes past the end of a file. fstat and ftruncate are
// async-signal-safe.
void cut_to_size(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return;
  while (::ftruncate(fd, st.st_size) != 0 && errno == EINTR) {
  }
}

}  // namespace

std::optional<std::uint64_t> regular_file_left(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (at < 0) return std::nullopt;
  return st.st_size > at ? static_cast<std::uint64_t>(st.st_size - at) : 0;
}

void reserve(int fd, std::uint64_t bytes) {
  if (reserved_fd >= 0 || bytes == 0) return;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (at < 0 || bytes > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max() - at)) return;
  reserved_fd = fd;
  int saved_errno = errno;
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, at, static_cast<off_t>(bytes)) != 0) {
    // A filesystem that runs out of room part of the way keeps what it set
    // aside; a reservation that was refused must leave nothing behind.
    if (errno != EOPNOTSUPP && errno != ENOSYS) cut_to_size(fd);
    reserved_fd = -1;
  }
  errno = saved_errno;
}

void give_back(int fd) {
  if (fd < 0 || reserved_fd != fd) return;
  cut_to_size(fd);
  reserved_fd = -1;
}

void give_back_all() {
  int fd = reserved_fd;
  if (fd >= 0) give_back(fd);
}

}  // namespace marquil::rt::disk_reservation
