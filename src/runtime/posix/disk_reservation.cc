#include "runtime/posix/disk_reservation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <limits>

namespace marquil::rt::disk_reservation {

namespace {

// The descriptor that holds a reservation, or -1. A signal handler reads it.
volatile sig_atomic_t reserved_fd = -1;
// File offsets of the reserved file: the end of what has been written, the
// end of the room set aside, and the end of the whole file to come.
std::uint64_t written_end = 0;
std::uint64_t room_end = 0;
std::uint64_t final_end = 0;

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

// Sets aside the next step of room, up to one step past the writes, unless
// more than half a step is left. A refusal ends the reservation: a
// filesystem that runs out of room part of the way keeps what it set aside,
// and a reservation that was refused must leave nothing behind.
void reach_ahead(int fd) {
  const std::uint64_t from = std::max(room_end, written_end);
  const std::uint64_t end = std::min(final_end, written_end + step);
  if (end <= from || from - written_end > step / 2) return;
  int saved_errno = errno;
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from), static_cast<off_t>(end - from)) == 0) {
    room_end = end;
  } else {
    if (errno != EOPNOTSUPP && errno != ENOSYS) cut_to_size(fd);
    reserved_fd = -1;
  }
  errno = saved_errno;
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
  written_end = room_end = static_cast<std::uint64_t>(at);
  final_end = written_end + bytes;
  reserved_fd = fd;
  reach_ahead(fd);
}

void wrote(int fd, std::uint64_t bytes) {
  if (fd < 0 || reserved_fd != fd) return;
  written_end += bytes;
  reach_ahead(fd);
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
