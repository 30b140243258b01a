#include "runtime/win32/atomic_file.h"

#include <windows.h>

#include <cerrno>
#include <mutex>
#include <set>

#include "runtime/win32/file_io.h"
#include "runtime/win32/wide.h"

namespace marquil::rt {

namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The new files not committed yet, where the control handler's thread can
// find them.
std::mutex unfinished_lock;
std::set<std::wstring>& unfinished() {
  static std::set<std::wstring> names;
  return names;
}

void hold_name(const std::wstring& name) {
  std::lock_guard<std::mutex> held(unfinished_lock);
  unfinished().insert(name);
}

void release_name(const std::wstring& name) {
  std::lock_guard<std::mutex> held(unfinished_lock);
  unfinished().erase(name);
}

std::wstring folder_of(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash != std::wstring::npos) return path.substr(0, slash + 1);
  if (path.size() >= 2 && path[1] == L':') return path.substr(0, 2);
  return L".\\";
}

std::wstring base_of(const std::wstring& path) {
  const std::size_t cut = path.find_last_of(L"\\/:");
  return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

// The new file, written in the folder of the file it is to replace. It is
// open for deletion too, so that a control event's thread can delete it
// while the program's thread still writes.
class NewFileOutput final : public AtomicOutput {
 public:
  NewFileOutput(HANDLE handle, std::wstring target, std::wstring named)
      : file_(std::make_unique<FileOutput>(handle, true)), target_(std::move(target)), named_(std::move(named)) {}
  ~NewFileOutput() override { discard(); }
  NewFileOutput(const NewFileOutput&) = delete;
  NewFileOutput& operator=(const NewFileOutput&) = delete;

  int write(std::string_view bytes) override { return file_->write(bytes); }

  int commit() override {
    file_.reset();
    if (!MoveFileExW(named_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      const int e = errno_for_error(GetLastError());
      discard();
      return e;
    }
    release_name(named_);
    named_.clear();
    return 0;
  }

 private:
  void discard() {
    file_.reset();
    if (named_.empty()) return;
    DeleteFileW(named_.c_str());
    release_name(named_);
    named_.clear();
  }

  std::unique_ptr<FileOutput> file_;
  std::wstring target_;
  std::wstring named_;
};

Opened<AtomicOutput> in_place(const std::string& name) {
  Opened<FileOutput> opened = create_output(name);
  if (opened.error != 0) return {nullptr, opened.error};
  return {std::make_unique<InPlaceOutput>(std::move(opened.stream)), 0};
}

// A new file beside `target`: its handle and name, or an invalid
// handle with the error in GetLastError().
HANDLE make_new_file(const std::wstring& target, std::wstring& named) {
  const std::wstring prefix =
      folder_of(target) + L"." + base_of(target).substr(0, 200) + L"." + std::to_wstring(GetCurrentProcessId()) + L".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring name = prefix + std::to_wstring(attempt) + L".tmp";
    hold_name(name);
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      named = std::move(name);
      return h;
    }
    const DWORD e = GetLastError();
    release_name(name);
    SetLastError(e);
    if (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS) break;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

void remove_unfinished_outputs() {
  std::lock_guard<std::mutex> held(unfinished_lock);
  for (const std::wstring& name : unfinished()) DeleteFileW(name.c_str());
  unfinished().clear();
}

Opened<AtomicOutput> create_atomic_output(const std::string& name) {
  if (name == "-") return in_place(name);
  const std::wstring path = utf8_to_utf16(name);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {nullptr, EISDIR};
  // The file there now, if any, opened as a check that it may be written.
  HANDLE existing = CreateFileW(path.c_str(), GENERIC_WRITE, share_all, nullptr, OPEN_EXISTING, 0, nullptr);
  const bool exists = existing != INVALID_HANDLE_VALUE;
  if (!exists) {
    const DWORD e = GetLastError();
    if (e != ERROR_FILE_NOT_FOUND) return {nullptr, errno_for_error(e)};
  } else {
    const bool disk = GetFileType(existing) == FILE_TYPE_DISK;
    const std::optional<FileId> id = identify(existing);
    CloseHandle(existing);
    if (!disk || (id && id == identify(GetStdHandle(STD_OUTPUT_HANDLE)))) return in_place(name);
  }
  std::wstring named;
  HANDLE h = make_new_file(path, named);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    // A folder that takes no new file: the file is written in place.
    if (exists && e == ERROR_ACCESS_DENIED) return in_place(name);
    return {nullptr, errno_for_error(e)};
  }
  return {std::make_unique<NewFileOutput>(h, path, std::move(named)), 0};
}

}  // namespace marquil::rt
