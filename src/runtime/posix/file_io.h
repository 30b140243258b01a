// Files and the standard streams as byte streams, for programs that name
// files the Unix way: a path, or "-" for standard input or output.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "runtime/byte_io.h"

namespace marquil::rt {

class FileInput final : public ByteInput {
 public:
  FileInput(int fd, bool owned);
  ~FileInput() override;
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;

  std::int64_t read(char* buffer, std::size_t size) override;
  std::optional<std::uint64_t> size() const override { return size_; }
  int seek(std::uint64_t offset) override;

  // While a read waits on a pipe or a terminal, input arriving at `fd` (the
  // controlling terminal) ends the wait with -EINTR; -1 turns it off.
  void wake_on(int fd) { wake_ = fd; }

 private:
  int fd_;
  bool owned_;
  std::optional<std::uint64_t> size_;
  std::uint64_t base_ = 0;  // where standard input stood in its file at the start
  int wake_ = -1;
};

struct OpenedInput {
  std::unique_ptr<FileInput> input;
  int error = 0;
};

// Opens a file for reading, or standard input for "-". A directory is
// refused with EISDIR.
OpenedInput open_input(const std::string& name);

// Reads the input to its end into an unnamed temporary file (under TMPDIR,
// or /tmp) and returns that file, ready to be read from its start, with a
// size. Used for an input that has to be read more than once.
OpenedInput spool_input(ByteInput& input);

class FileOutput final : public ByteOutput {
 public:
  FileOutput(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~FileOutput() override;
  FileOutput(const FileOutput&) = delete;
  FileOutput& operator=(const FileOutput&) = delete;

  int write(std::string_view bytes) override;
  int fd() const { return fd_; }

 private:
  int fd_;
  bool owned_;
};

struct OpenedOutput {
  std::unique_ptr<FileOutput> output;
  int error = 0;
};

// Creates or empties a file for writing, or takes standard output for "-".
OpenedOutput create_output(const std::string& name);

// The device and inode of a named regular file ("-": the standard stream),
// if it is one.
struct FileIdentity {
  dev_t device;
  ino_t inode;
  bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> identify_input(const std::string& name);
std::optional<FileIdentity> identify_output(const std::string& name);

bool is_terminal(int fd);

}  // namespace marquil::rt
