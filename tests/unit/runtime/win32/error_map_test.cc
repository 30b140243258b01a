/*
 * Pins how a Windows error, together with the operation that met it, becomes the 16-bit result
 * reported to the program. The table goes from numbers kept as they are, through those moved to
 * another number, to errors without an entry of their own, where the operation alone decides.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "runtime/win32/error_map.h"

namespace marquil::test {
namespace {

TEST(ErrorMap, EachErrorGivesTheResultTheTextsExplain) {
  struct Case {
    unsigned long error;
    // Decides the result only for errors with no fixed number: ERROR_NOT_ENOUGH_MEMORY gives 100
    // on a read, 101 on a write or close, and 5 on an open.
    rt::Operation op;
    std::uint16_t result;
  };
  using rt::Operation;
  // The critical errors keep their order, moved up by 131: ERROR_WRITE_PROTECT is 19 and gives
  // 150, ERROR_GEN_FAILURE is 31 and gives 162. The range must stop there, for
  // ERROR_SHARING_VIOLATION is 32 and gives 5, not 163. Small numbers are not all kept either:
  // ERROR_INVALID_FUNCTION is 1, yet a write reports 101.
  const Case cases[] = {
      // DOS's own numbers stay as they are.
      {ERROR_FILE_NOT_FOUND, Operation::open, 2},
      {ERROR_PATH_NOT_FOUND, Operation::open, 3},
      {ERROR_TOO_MANY_OPEN_FILES, Operation::open, 4},
      {ERROR_ACCESS_DENIED, Operation::open, 5},
      {ERROR_INVALID_HANDLE, Operation::write, 6},
      {ERROR_INVALID_ACCESS, Operation::open, 12},
      {ERROR_INVALID_DRIVE, Operation::open, 15},
      {ERROR_CURRENT_DIRECTORY, Operation::close, 16},
      {ERROR_NOT_SAME_DEVICE, Operation::open, 17},
      // DOS's critical errors are 150 up.
      {ERROR_WRITE_PROTECT, Operation::write, 150},
      {ERROR_BAD_UNIT, Operation::open, 151},
      {ERROR_NOT_READY, Operation::open, 152},
      {ERROR_CRC, Operation::read, 154},
      {ERROR_OUT_OF_PAPER, Operation::write, 159},
      {ERROR_WRITE_FAULT, Operation::write, 160},
      {ERROR_READ_FAULT, Operation::read, 161},
      {ERROR_GEN_FAILURE, Operation::write, 162},
      // Names that cannot be paths.
      {ERROR_INVALID_NAME, Operation::open, 3},
      {ERROR_FILENAME_EXCED_RANGE, Operation::open, 3},
      {ERROR_DIRECTORY, Operation::open, 3},
      {ERROR_BAD_NETPATH, Operation::open, 3},
      {ERROR_SHARING_BUFFER_EXCEEDED, Operation::open, 4},
      {ERROR_SHARING_VIOLATION, Operation::open, 5},
      {ERROR_LOCK_VIOLATION, Operation::write, 5},
      {ERROR_INVALID_PARAMETER, Operation::open, 12},
      {ERROR_DEV_NOT_EXIST, Operation::open, 152},
      {433, Operation::open, 152},  // no such device
      {ERROR_DEVICE_NOT_CONNECTED, Operation::write, 152},
      {ERROR_DISK_FULL, Operation::write, 101},
      {ERROR_HANDLE_DISK_FULL, Operation::close, 101},
      {ERROR_FILE_TOO_LARGE, Operation::write, 101},
      {1295, Operation::write, 101},  // over the disk quota
      {ERROR_BROKEN_PIPE, Operation::write, 160},
      {ERROR_NO_DATA, Operation::write, 160},
      // Anything else: the result of the operation's kind.
      {ERROR_NOT_ENOUGH_MEMORY, Operation::read, 100},
      {ERROR_NOT_ENOUGH_MEMORY, Operation::write, 101},
      {ERROR_NOT_ENOUGH_MEMORY, Operation::open, 5},
      {ERROR_NOT_ENOUGH_MEMORY, Operation::close, 101},
      {ERROR_INVALID_FUNCTION, Operation::write, 101},
      {ERROR_SEM_TIMEOUT, Operation::read, 100},
  };
  // The message names both inputs, since many rows expect the same result.
  for (const Case& c : cases)
    EXPECT_EQ(rt::io_result_for_error(c.error, c.op), c.result)
        << "error " << c.error << " op " << static_cast<int>(c.op);
}

}  // namespace
}  // namespace marquil::test
