#include "runtime/win32/error_map.h"

#include <windows.h>

namespace marquil::rt {

namespace {

// DOS's critical errors 0 (write-protected) to 12 (general failure) come
// from Windows as the errors 19 to 31, and are the results 150 to 162.
constexpr unsigned long first_critical = ERROR_WRITE_PROTECT;
constexpr unsigned long last_critical = ERROR_GEN_FAILURE;
constexpr std::uint16_t first_critical_result = 150;

// Not named by every SDK's headers.
constexpr unsigned long no_such_device = 433;
constexpr unsigned long disk_quota_exceeded = 1295;

}  // namespace

std::uint16_t io_result_for_error(unsigned long error, Operation op) {
  if (error >= first_critical && error <= last_critical)
    return static_cast<std::uint16_t>(first_critical_result + (error - first_critical));
  switch (error) {
    // The results that are DOS's error numbers.
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_ACCESS_DENIED:
    case ERROR_INVALID_HANDLE:
    case ERROR_INVALID_ACCESS:
    case ERROR_INVALID_DRIVE:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_NOT_SAME_DEVICE:
      return static_cast<std::uint16_t>(error);
    // A name that cannot be a path: bad characters, too long, a file where
    // a directory should be, a share that is not there.
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return 3;
    case ERROR_SHARING_BUFFER_EXCEEDED:
      return 4;
    // Held by another program, or not to be opened this way.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_FILE_EXISTS:
    case ERROR_CANNOT_MAKE:
    case ERROR_USER_MAPPED_FILE:
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_PRIVILEGE_NOT_HELD:
      return 5;
    case ERROR_INVALID_PARAMETER:
      return 12;
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
    case no_such_device:
    case ERROR_DEVICE_NOT_CONNECTED:
      return 152;
    // No more room: the disk is full, the file may grow no further.
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
    case disk_quota_exceeded:
      return 101;
    // The reader at the other end of a pipe has gone.
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return 160;
    default:
      return unexplained_result(op);
  }
}

}  // namespace marquil::rt
