// The least a program can do to write a given number of bytes into a file
// the way MARQUIL writes a disk file: one 32 KiB block at a time from a
// buffer, the rest at the close. It reads no input and computes nothing.
//
//   floor BYTES FILE
//
// FILE is created, or emptied if it exists.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t block_size = 32768;
char block[block_size];

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  char* end = nullptr;
  unsigned long long bytes = argc == 3 ? std::strtoull(argv[1], &end, 10) : 0;
  if (argc != 3 || end == argv[1] || *end != '\0') {
    std::fputs("usage: floor BYTES FILE\n", stderr);
    return 2;
  }
  // Not all zeros, in case a filesystem would make less of a block of them.
  for (std::size_t i = 0; i < block_size; ++i) block[i] = static_cast<char>(' ' + i % 64);

  int fd = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    std::perror(argv[2]);
    return 1;
  }
  for (; bytes >= block_size; bytes -= block_size) {
    if (!write_all(fd, block, block_size)) {
      std::perror(argv[2]);
      return 1;
    }
  }
  if (!write_all(fd, block, static_cast<std::size_t>(bytes)) || ::close(fd) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
