/*
 * Checks how a system error number turns into an I/O result. Most errors need only the number and
 * the operation that met it. ENOENT on an opening also needs the name, because the same error
 * comes up for a missing file and for a missing directory, and the two have different results.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "runtime/posix/errno_map.h"
#include "support/child.h"

namespace marquil::test {
namespace {

TEST(ErrnoMap, EachErrorGivesTheResultTheTextsExplain) {
  struct Case {
    int error;
    rt::Operation op;
    std::uint16_t result;
  };
  using rt::Operation;
  // The operation matters where one error has several meanings: EIO is 100 on a read, 101 on a
  // write and 5 on an opening.
  const Case cases[] = {
      {ENOTDIR, Operation::open, 3},      {ENAMETOOLONG, Operation::open, 3}, {ELOOP, Operation::open, 3},
      {EMFILE, Operation::open, 4},       {ENFILE, Operation::open, 4},       {EACCES, Operation::open, 5},
      {EPERM, Operation::open, 5},        {EISDIR, Operation::open, 5},       {ETXTBSY, Operation::open, 5},
      {EBUSY, Operation::open, 5},        {EBADF, Operation::open, 6},        {EBADF, Operation::write, 6},
      {EINVAL, Operation::open, 12},      {EROFS, Operation::open, 150},      {ENXIO, Operation::open, 152},
      {ENODEV, Operation::open, 152},     {ENOSPC, Operation::write, 101},    {EDQUOT, Operation::write, 101},
      {EFBIG, Operation::write, 101},     {EPIPE, Operation::write, 160},     {ECONNRESET, Operation::write, 160},
      {ECONNRESET, Operation::read, 160}, {EIO, Operation::read, 100},        {EIO, Operation::write, 101},
      {EIO, Operation::open, 5},          {EAGAIN, Operation::read, 100},     {EOVERFLOW, Operation::write, 101},
      {EOVERFLOW, Operation::open, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rt::io_result_for_errno(c.error, c.op), c.result)
        << "errno " << c.error << " op " << static_cast<int>(c.op);
}

TEST(ErrnoMap, MissingNameIsPathNotFoundOnlyWhenItsDirectoryIsMissing) {
  TempDir dir;
  // An existing file that stands where a directory should be, for the last case below.
  dir.write("plain", "");
  struct Case {
    std::string name;
    std::uint16_t result;
  };
  const Case cases[] = {
      {"missing.txt", 2},  // the current directory
      {dir.file("missing.txt"), 2},
      {"/missing.txt", 2},  // the root directory
      {dir.file("nodir/missing.txt"), 3},
      {dir.file("no/such/dirs/missing.txt"), 3},
      {dir.file("plain/missing.txt"), 3},  // the directory part is a file
  };
  // No opening is tried: the error is handed in, and the directory part of the name decides
  // between 2 and 3. "/missing.txt" gives 2 because the root exists.
  for (const Case& c : cases)
    EXPECT_EQ(rt::io_result_for_errno(ENOENT, rt::Operation::open, c.name), c.result) << c.name;
}

}  // namespace
}  // namespace marquil::test
