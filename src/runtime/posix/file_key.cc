#include "runtime/posix/file_key.h"

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>

namespace marquil::rt {

namespace {

// The name of the file a loop device (or a partition of one) is over, as
// the kernel shows it; empty for any other block device.
std::string backing_file(dev_t device) {
  std::string folder = "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
  // A partition's folder is inside its disk's.
  if (::access((folder + "/partition").c_str(), F_OK) == 0) folder += "/..";
  int fd = ::open((folder + "/loop/backing_file").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char buffer[4097];
  const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
  ::close(fd);
  if (n <= 0) return {};
  std::string name(buffer, static_cast<std::size_t>(n));
  if (name.back() == '\n') name.pop_back();
  return name;
}

// Loop devices over loop devices are followed this far.
constexpr int most_loops = 8;

std::optional<FileKey> key_of(const struct stat& st, int loops) {
  if (S_ISBLK(st.st_mode)) {
    // A loop device is the file it is over: writing one writes the other.
    struct stat backing;
    const std::string name = loops < most_loops ? backing_file(st.st_rdev) : std::string();
    if (!name.empty() && ::stat(name.c_str(), &backing) == 0) {
      if (std::optional<FileKey> key = key_of(backing, loops + 1)) return key;
    }
    return FileKey{st.st_rdev, 0};
  }
  if (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode)) return FileKey{st.st_dev, st.st_ino};
  return std::nullopt;
}

}  // namespace

// A block device may have nodes of any name in any directory, each with its
// own inode: what they share is the device they stand for. No regular file or
// named pipe has inode 0, so the two kinds of key never meet. A loop device,
// and each partition of one, has the key of the file it is over (which the
// kernel names in /sys), so that two loop devices over one file are one
// file too; where that file cannot be found (it was deleted, say), it
// keeps the device's own key.
std::optional<FileKey> file_key(const struct stat& st) { return key_of(st, 0); }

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
