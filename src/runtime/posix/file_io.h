// Files and the standard streams as byte streams, for programs that name
// files the Unix way: a path, or "-" for standard input or output.
#pragma once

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

  BytesRead read(char* buffer, std::size_t size) override;
  std::optional<std::uint64_t> size() const override { return size_; }
  int seek(std::uint64_t offset) override;

  // While a read waits on a pipe or a terminal, input arriving at `fd` (the
  // controlling terminal) ends the wait with key_pressed; -1 turns it off.
  void wake_on(int fd) { wake_ = fd; }

 private:
  int fd_;
  bool owned_;
  std::optional<std::uint64_t> size_;
  std::uint64_t base_ = 0;  // where standard input stood in its file at the start
  int wake_ = -1;
};

// Opens a file for reading, or standard input for "-". A directory is
// refused with EISDIR.
Opened<FileInput> open_input(const std::string& name);

// Reads the input to its end into an unnamed temporary file (under TMPDIR,
// or /tmp) and returns that file, ready to be read from its start, with a
// size. Used for an input that has to be read more than once.
Opened<FileInput> spool_input(ByteInput& input);

class FileOutput final : public ByteOutput {
 public:
  FileOutput(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~FileOutput() override;
  FileOutput(const FileOutput&) = delete;
  FileOutput& operator=(const FileOutput&) = delete;

  int write(std::string_view bytes) override;

 private:
  int fd_;
  bool owned_;
};

// Creates or empties a file for writing, or takes standard output for "-"
// and for any other name of the file that standard output is.
Opened<FileOutput> create_output(const std::string& name);

// True when the output named `output` is the input named `input` ("-":
// standard output and standard input), whatever their names, where writing
// the one would lose the other: a regular file, a named pipe, a block
// device (see file_key.h).
bool same_file(const std::string& output, const std::string& input);

bool is_terminal(int fd);

}  // namespace marquil::rt
