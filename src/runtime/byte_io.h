// Plain byte streams, for programs that read and write files as they are:
// no device names and no I/O results.
//
// A failure is an int: 0 for none, else a positive errno value (its text
// is strerror's) or one of the reasons below, which are negative so that
// none of them is an errno value. Every call here, and every reader built
// on these streams, reports its failures that way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace marquil::rt {

// A read that waited for input gave way to a key at the terminal.
inline constexpr int key_pressed = -1;
// A file with a size ended sooner than that size said.
inline constexpr int file_shrank = -2;

struct BytesRead {
  std::size_t count = 0;  // 0 at the end of the input
  int error = 0;          // a failure, with a count of 0
};

class ByteInput {
 public:
  virtual ~ByteInput() = default;
  // Reads up to `size` bytes.
  virtual BytesRead read(char* buffer, std::size_t size) = 0;
  // The size of a regular file, taken when it was opened. None for a pipe,
  // a terminal or a device, which can be read only once, front to back.
  virtual std::optional<std::uint64_t> size() const = 0;
  // Moves to an offset from the start; only an input with a size can.
  // 0 or a failure.
  virtual int seek(std::uint64_t offset) = 0;
};

class ByteOutput {
 public:
  virtual ~ByteOutput() = default;
  // Writes all the bytes; 0 or a failure.
  virtual int write(std::string_view bytes) = 0;
};

// A file written under a name of its own beside the name it is for, which
// takes that name only when commit() says it is whole; until then, and for
// good when it goes without a commit (a failure, or a signal that ends the
// process), whatever had the name keeps it untouched. A name that stands
// for no regular file (standard output, a device, a named pipe) is
// written in place instead, and commit() has nothing to do there.
class AtomicOutput : public ByteOutput {
 public:
  // Puts the new file in its name's place, over what was there: 0, or the
  // failure, after which the new file is gone and nothing was replaced.
  // Call once, after the last write.
  virtual int commit() = 0;
};

// An output written in place, for a name that stands for no regular file:
// commit() has nothing to do.
class InPlaceOutput final : public AtomicOutput {
 public:
  explicit InPlaceOutput(std::unique_ptr<ByteOutput> output) : output_(std::move(output)) {}
  int write(std::string_view bytes) override { return output_->write(bytes); }
  int commit() override { return 0; }

 private:
  std::unique_ptr<ByteOutput> output_;
};

// Copies the input to its end into the output: 0, or the failure of a read
// or a write.
int copy_to_end(ByteInput& input, ByteOutput& output);

// What an opening gives: the stream, or the failure that explains why not.
template <typename Stream>
struct Opened {
  std::unique_ptr<Stream> stream;
  int error = 0;
};

}  // namespace marquil::rt
