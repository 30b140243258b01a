#include "runtime/posix/file_key.h"

namespace marquil::rt {

// A block device may have nodes of any name in any directory, each with its
// own inode: what they share is the device they stand for. No regular file or
// named pipe has inode 0, so the two kinds of key never meet.
std::optional<FileKey> file_key(const struct stat& st) {
  if (S_ISBLK(st.st_mode)) return FileKey{st.st_rdev, 0};
  if (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode)) return FileKey{st.st_dev, st.st_ino};
  return std::nullopt;
}

std::optional<FileKey> file_key(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return file_key(st);
}

bool same_keyed_file(int a, int b) {
  std::optional<FileKey> key = file_key(a);
  return key && key == file_key(b);
}

}  // namespace marquil::rt
