// Files and the standard streams as byte streams on Windows, for programs
// that name files as a command line does: a path in UTF-8, or "-" for
// standard input or output. A failure is an errno value, as on Linux, so
// that its text is strerror's.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "runtime/byte_io.h"

namespace marquil::rt {

// The errno value that stands for a Windows error, as the C runtime maps
// them: ENOENT for a name that is not there, EACCES for one that may not
// be used, and so on; EIO for one it does not name.
int errno_for_error(unsigned long error);

class FileInput final : public ByteInput {
 public:
  FileInput(HANDLE handle, bool owned);
  ~FileInput() override;
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;

  BytesRead read(char* buffer, std::size_t size) override;
  std::optional<std::uint64_t> size() const override { return size_; }
  int seek(std::uint64_t offset) override;

  // While a read waits on a pipe, a key (when `key` says one is waiting)
  // ends the wait with key_pressed.
  void wake_on(std::function<bool()> key) { key_ = std::move(key); }

 private:
  HANDLE handle_;
  bool owned_;
  bool pipe_;
  std::optional<std::uint64_t> size_;
  std::uint64_t base_ = 0;  // where standard input stood in its file at the start
  std::function<bool()> key_;
};

class FileOutput final : public ByteOutput {
 public:
  FileOutput(HANDLE handle, bool owned) : handle_(handle), owned_(owned) {}
  ~FileOutput() override;
  FileOutput(const FileOutput&) = delete;
  FileOutput& operator=(const FileOutput&) = delete;

  int write(std::string_view bytes) override;

 private:
  HANDLE handle_;
  bool owned_;
};

// Opens a file for reading, or standard input for "-". A directory is
// refused with EISDIR.
Opened<FileInput> open_input(const std::string& name);

// Reads the input to its end into a temporary file that goes away when it
// is closed, and returns that file, ready to be read from its start.
Opened<FileInput> spool_input(ByteInput& input);

// Creates or empties a file for writing, or takes standard output for "-".
Opened<FileOutput> create_output(const std::string& name);

// A disk file, by its volume and its number there: the same for every name
// and every link it has.
struct FileId {
  DWORD volume, high, low;
  bool operator==(const FileId&) const = default;
};
// None for anything that is not a disk file.
std::optional<FileId> identify(HANDLE handle);

// True when the output name and the input name are the same disk file
// ("-": standard output for the one, standard input for the other).
bool same_file(const std::string& output, const std::string& input);

}  // namespace marquil::rt
