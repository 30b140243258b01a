/*
 * Opens, reads and writes disk files, pipes and the standard streams through Windows handles, and
 * reports each failure as an errno value, with 0 for success. open_input and create_output turn a
 * name into a stream object; "-" means the standard handle, which is borrowed and so not closed by
 * the object. spool_input copies an input to a temporary file and gives back a FileInput on the
 * copy, which can seek. same_file compares what two names lead to, not their spelling.
 */
#include "runtime/win32/file_io.h"

#include <algorithm>
#include <cerrno>

#include "runtime/win32/system_console.h"
#include "runtime/win32/wide.h"

namespace marquil::rt {

namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Both forms of "no handle" occur: CreateFileW fails with INVALID_HANDLE_VALUE, while GetStdHandle
// gives null when the process has no such stream.
bool valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

// Windows refuses to open a directory as a file with "access denied"; the
// reason to give is that it is a directory.
bool is_directory(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  // The failure value has every bit set, the directory bit too, so it must be ruled out first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// Volume serial number and file index together name a file whatever path led to it, so two hard
// links give equal ids. Pipes, consoles and invalid handles have none.
std::optional<FileId> identify(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!valid(h) || GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info)) return std::nullopt;
  return FileId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// A code with no closer match becomes EIO, so the result is never 0, which callers take as
// success.
int errno_for_error(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_CANNOT_MAKE:
    case ERROR_CURRENT_DIRECTORY:
      return EACCES;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
      return EFBIG;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return EPIPE;
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
      return ENXIO;
    default:
      return EIO;
  }
}

FileInput::FileInput(HANDLE handle, bool owned)
    : handle_(handle), owned_(owned), pipe_(GetFileType(handle) == FILE_TYPE_PIPE) {
  LARGE_INTEGER size, at, none = {};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size) ||
      !SetFilePointerEx(handle, none, &at, FILE_CURRENT))
    return;
  // Standard input may have been left part-way into its file.
  if (at.QuadPart < 0 || at.QuadPart > size.QuadPart) return;
  // Offsets count from where the handle stood: a 100-byte file already read to 30 gets base 30 and
  // size 70, and seek(0) returns to byte 30. Inputs that left early above have no size, and seek
  // refuses them with ESPIPE.
  base_ = static_cast<std::uint64_t>(at.QuadPart);
  size_ = static_cast<std::uint64_t>(size.QuadPart) - base_;
}

FileInput::~FileInput() {
  if (owned_) CloseHandle(handle_);
}

BytesRead FileInput::read(char* buffer, std::size_t size) {
  // A pipe cannot be waited on together with the console: it is looked at
  // every 10 ms while it is empty, and a key in between ends the wait.
  if (key_ && pipe_) {
    // A failing peek also ends the loop, as when the writer has gone; ReadFile below then meets
    // the same condition and its error is sorted out there.
    for (DWORD waiting = 0; PeekNamedPipe(handle_, nullptr, 0, nullptr, &waiting, nullptr) && waiting == 0;) {
      if (key_()) return {0, key_pressed};
      Sleep(10);
    }
  }
  DWORD n = 0;
  // ReadFile takes a 32-bit count, so one call asks for 1 GiB at most and a larger request comes
  // back short.
  DWORD most = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (ReadFile(handle_, buffer, most, &n, nullptr)) return {n, 0};
  DWORD e = GetLastError();
  // A pipe whose writer has gone is at its end.
  if (e == ERROR_BROKEN_PIPE || e == ERROR_HANDLE_EOF) return {0, 0};
  return {0, errno_for_error(e)};
}

int FileInput::seek(std::uint64_t offset) {
  if (!size_) return ESPIPE;
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(base_ + offset);
  if (!SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN)) return errno_for_error(GetLastError());
  return 0;
}

FileOutput::~FileOutput() {
  if (owned_) CloseHandle(handle_);
}

int FileOutput::write(std::string_view bytes) {
  unsigned long e = write_all(handle_, bytes.data(), bytes.size());
  return e == 0 ? 0 : errno_for_error(e);
}

Opened<FileInput> open_input(const std::string& name) {
  if (name == "-") {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (!valid(in)) return {nullptr, EBADF};
    return {std::make_unique<FileInput>(in, false), 0};
  }
  std::wstring path = utf8_to_utf16(name);
  if (is_directory(path)) return {nullptr, EISDIR};
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, share_all, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {nullptr, errno_for_error(GetLastError())};
  return {std::make_unique<FileInput>(h, true), 0};
}

Opened<FileInput> spool_input(ByteInput& input) {
  wchar_t folder[MAX_PATH + 1], path[MAX_PATH + 1];
  // GetTempFileNameW with 0 creates the file to reserve its name. That is why the open below uses
  // CREATE_ALWAYS, and why a failed open has to delete the file itself.
  if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"spl", 0, path) == 0)
    return {nullptr, errno_for_error(GetLastError())};
  // Deleted at its close, whatever way the process ends.
  HANDLE h = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    // The error is read before the cleanup call, which may overwrite it.
    int e = errno_for_error(GetLastError());
    DeleteFileW(path);
    return {nullptr, e};
  }
  // The copy only borrows the handle, so its destructor leaves it open for the FileInput returned
  // at the end. Until then each failure path must close it.
  FileOutput copy(h, false);
  if (int error = copy_to_end(input, copy)) {
    CloseHandle(h);
    return {nullptr, error};
  }
  // Copying leaves the position at the end. FileInput takes the current position as its base, so
  // without this rewind the spooled input would look empty.
  LARGE_INTEGER start = {};
  if (!SetFilePointerEx(h, start, nullptr, FILE_BEGIN)) {
    int e = errno_for_error(GetLastError());
    CloseHandle(h);
    return {nullptr, e};
  }
  return {std::make_unique<FileInput>(h, true), 0};
}

Opened<FileOutput> create_output(const std::string& name) {
  if (name == "-") {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!valid(out)) return {nullptr, EBADF};
    return {std::make_unique<FileOutput>(out, false), 0};
  }
  std::wstring path = utf8_to_utf16(name);
  if (is_directory(path)) return {nullptr, EISDIR};
  // CREATE_ALWAYS empties an existing file at once, so a same_file check protects the input only
  // if made before this call. Others may read the file while it is written, but not open it for
  // writing.
  HANDLE h =
      CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {nullptr, errno_for_error(GetLastError())};
  return {std::make_unique<FileOutput>(h, true), 0};
}

namespace {

// A file by name, looked at without being read or written.
std::optional<FileId> identify_name(const std::string& name, DWORD standard) {
  if (name == "-") return identify(GetStdHandle(standard));
  // Access 0 asks for neither reading nor writing, and OPEN_EXISTING creates nothing. The backup
  // flag lets a directory be opened too.
  HANDLE h = CreateFileW(utf8_to_utf16(name).c_str(), 0, share_all, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                         nullptr);
  std::optional<FileId> id = identify(h);
  if (valid(h)) CloseHandle(h);
  return id;
}

}  // namespace

bool same_file(const std::string& output, const std::string& input) {
  std::optional<FileId> out = identify_name(output, STD_OUTPUT_HANDLE);
  // The output's id is tested first because two empty optionals compare equal: two names that do
  // not exist would otherwise count as one file.
  return out && out == identify_name(input, STD_INPUT_HANDLE);
}

}  // namespace marquil::rt
