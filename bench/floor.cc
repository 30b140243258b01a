// The least a program can do to write a given number of bytes into a file
// the way MARQUIL writes a disk file: one 32 KiB block at a time from a
// buffer, the rest at the close. It reads no input and computes nothing.
//
//   floor [--reserve] BYTES FILE
//
// FILE is created, or emptied if it exists. With --reserve the room for
// the bytes is set aside as MARQUIL sets it aside for its output, by the
// same code: fallocate with FALLOC_FL_KEEP_SIZE before the first block and
// ahead of the writes as they go, then fstat and ftruncate at the close,
// which give back what was not used.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/posix/descriptor.h"
#include "runtime/posix/disk_reservation.h"

namespace {

namespace rt = marquil::rt;

constexpr std::size_t block_size = 32768;
char block[block_size];

int usage() {
  std::fputs("usage: floor [--reserve] BYTES FILE\n", stderr);
  return 2;
}

// A block written as MARQUIL's platform writes one, the reservation told.
bool write_block(int fd, std::size_t size, bool reserving) {
  if (int e = rt::write_all(fd, block, size)) {
    errno = e;
    return false;
  }
  if (reserving) rt::disk_reservation::wrote(fd, size);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool reserving = argc > 1 && std::strcmp(argv[1], "--reserve") == 0;
  if (argc != 3 + reserving) return usage();
  const char* count = argv[1 + reserving];
  const char* path = argv[2 + reserving];
  char* end = nullptr;
  unsigned long long bytes = std::strtoull(count, &end, 10);
  if (end == count || *end != '\0') return usage();
  // Not all zeros, in case a filesystem would make less of a block of them.
  for (std::size_t i = 0; i < block_size; ++i) block[i] = static_cast<char>(' ' + i % 64);

  int fd = rt::open_retrying(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    std::perror(path);
    return 1;
  }
  if (reserving) rt::disk_reservation::reserve(fd, bytes);
  for (; bytes >= block_size; bytes -= block_size) {
    if (!write_block(fd, block_size, reserving)) {
      std::perror(path);
      return 1;
    }
  }
  if (!write_block(fd, static_cast<std::size_t>(bytes), reserving)) {
    std::perror(path);
    return 1;
  }
  if (reserving) rt::disk_reservation::give_back(fd);
  if (::close(fd) != 0) {
    std::perror(path);
    return 1;
  }
  return 0;
}
