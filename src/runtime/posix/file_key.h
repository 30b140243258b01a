// What makes two openings one file, for the files where writing one name
// while another is read can lose data: a regular file (emptied or written
// over) and a named pipe (the run fed its own output). A block device counts
// too, through any node that stands for it, and a loop device is the file
// it is over. A character device or a socket
// has no key: reading and writing one at once loses nothing (a terminal, a
// null device, a connection).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>

namespace marquil::rt {

struct FileKey {
  dev_t device;  // the file system's device; for a block device, the device itself
  ino_t inode;   // 0 for a block device
  bool operator==(const FileKey&) const = default;
};

std::optional<FileKey> file_key(const struct stat& st);
// The key of the file open on this descriptor, if it has one.
std::optional<FileKey> file_key(int fd);
// True when the two descriptors are open on one file that has a key.
bool same_keyed_file(int a, int b);

}  // namespace marquil::rt
