// Plain byte streams, for programs that read and write files as they are:
// no device names, no I/O results, and a failure is an errno value, so that
// its text is strerror's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace marquil::rt {

class ByteInput {
 public:
  virtual ~ByteInput() = default;
  // Reads up to `size` bytes: the count read, 0 at the end, or a negative
  // errno value. -EINTR means the read gave way to a key at the terminal.
  virtual std::int64_t read(char* buffer, std::size_t size) = 0;
  // The size of a regular file, taken when it was opened. None for a pipe,
  // a terminal or a device, which can be read only once, front to back.
  virtual std::optional<std::uint64_t> size() const = 0;
  // Moves to an offset from the start; only an input with a size can.
  // 0 or an errno value.
  virtual int seek(std::uint64_t offset) = 0;
};

class ByteOutput {
 public:
  virtual ~ByteOutput() = default;
  // Writes all the bytes; 0 or an errno value.
  virtual int write(std::string_view bytes) = 0;
};

}  // namespace marquil::rt
