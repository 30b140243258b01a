// The kinds of file operation whose failures become I/O results.
#pragma once

#include <cstdint>

namespace marquil::rt {

enum class Operation : std::uint8_t { open, read, write, close };

// The result of a failure that the system's table does not name: a disk
// read or write error, or for an opening, access denied.
constexpr std::uint16_t unexplained_result(Operation op) {
  switch (op) {
    case Operation::read:
      return 100;
    case Operation::open:
      return 5;
    case Operation::write:
    case Operation::close:
      return 101;
  }
  return 100;
}

}  // namespace marquil::rt
