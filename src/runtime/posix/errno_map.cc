/*
 * Maps groups of errno values to I/O result numbers, consulting the file system only for ENOENT
 * and the operation only for values without a case.
 */
#include "runtime/posix/errno_map.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace marquil::rt {

namespace {

bool directory_part_exists(std::string_view name) {
  auto slash = name.rfind('/');
  if (slash == std::string_view::npos) return true;  // the current directory
  // A slash at index 0 is kept, so "/x" checks "/" and not an empty path, while "a/b" checks "a".
  std::string dir(name.substr(0, slash == 0 ? 1 : slash));
  struct stat st;
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::uint16_t io_result_for_errno(int error, Operation op, std::string_view name) {
  switch (error) {
    case ENOENT:
      return directory_part_exists(name) ? 2 : 3;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
      return 5;
    case EBADF:
      return 6;
    case EINVAL:
      return 12;
    case EROFS:
      return 150;
    case ENXIO:
    case ENODEV:
      return 152;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 101;
    case EPIPE:
    case ECONNRESET:
      return 160;
    default:
      // EIO, for example, becomes 100 for a read and 101 for a write or close.
      return unexplained_result(op);
  }
}

}  // namespace marquil::rt
