#include "runtime/posix/file_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "runtime/posix/descriptor.h"
#include "runtime/posix/file_key.h"

namespace marquil::rt {

namespace {

// A temporary file that no name points to, so it goes away with its last
// descriptor whatever way the process ends.
int unnamed_temporary() {
  const char* dir = std::getenv("TMPDIR");
  std::string base = dir != nullptr && *dir != '\0' ? dir : "/tmp";
  int fd = open_retrying(base.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  // A file system without O_TMPFILE: a named file, unlinked at once.
  std::string path = base + "/spool.XXXXXX";
  fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(path.c_str());
  return fd;
}

}  // namespace

FileInput::FileInput(int fd, bool owned) : fd_(fd), owned_(owned) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  // Standard input may have been left part-way into its file.
  off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (at < 0 || at > st.st_size) return;
  base_ = static_cast<std::uint64_t>(at);
  size_ = static_cast<std::uint64_t>(st.st_size) - base_;
}

FileInput::~FileInput() {
  if (owned_) ::close(fd_);
}

BytesRead FileInput::read(char* buffer, std::size_t size) {
  for (;;) {
    if (wake_ >= 0 && !size_) {
      pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return {0, errno};
      }
      if (fds[0].revents == 0 && (fds[1].revents & POLLIN)) return {0, key_pressed};
    }
    ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return {static_cast<std::size_t>(n), 0};
    if (errno != EINTR) return {0, errno};
  }
}

int FileInput::seek(std::uint64_t offset) {
  if (!size_) return ESPIPE;
  if (::lseek(fd_, static_cast<off_t>(base_ + offset), SEEK_SET) < 0) return errno;
  return 0;
}

Opened<FileInput> open_input(const std::string& name) {
  int fd = 0;
  bool owned = name != "-";
  if (owned) {
    fd = open_retrying(name.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return {nullptr, errno};
  }
  struct stat st;
  int error = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  if (error != 0) {
    if (owned) ::close(fd);
    return {nullptr, error};
  }
  return {std::make_unique<FileInput>(fd, owned), 0};
}

Opened<FileInput> spool_input(ByteInput& input) {
  int fd = unnamed_temporary();
  if (fd < 0) return {nullptr, errno};
  FileOutput copy(fd, false);
  if (int error = copy_to_end(input, copy)) {
    ::close(fd);
    return {nullptr, error};
  }
  if (::lseek(fd, 0, SEEK_SET) < 0) {
    int e = errno;
    ::close(fd);
    return {nullptr, e};
  }
  return {std::make_unique<FileInput>(fd, true), 0};
}

FileOutput::~FileOutput() {
  if (owned_) ::close(fd_);
}

int FileOutput::write(std::string_view bytes) { return write_all(fd_, bytes.data(), bytes.size()); }

// Standard output by another name (/dev/stdout, say, or the file's own) is
// "-": written through a descriptor of its own, its file would be emptied,
// or written from its start over what the shell meant to be appended to.
// Any other file is emptied once it is known not to be that one.
Opened<FileOutput> create_output(const std::string& name) {
  if (name == "-") return {std::make_unique<FileOutput>(1, false), 0};
  int fd = open_retrying(name.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return {nullptr, errno};
  if (same_keyed_file(fd, 1)) {
    ::close(fd);
    return {std::make_unique<FileOutput>(1, false), 0};
  }
  struct stat st;
  if (::fstat(fd, &st) == 0) {
    if (int e = empty_file(fd, st)) {
      ::close(fd);
      return {nullptr, e};
    }
  }
  return {std::make_unique<FileOutput>(fd, true), 0};
}

namespace {

// The key of a named file ("-": the standard stream), if it has one.
std::optional<FileKey> named_file_key(const std::string& name, int standard_fd) {
  if (name == "-") return file_key(standard_fd);
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) return std::nullopt;
  return file_key(st);
}

}  // namespace

bool same_file(const std::string& output, const std::string& input) {
  std::optional<FileKey> out = named_file_key(output, 1);
  return out && out == named_file_key(input, 0);
}

bool is_terminal(int fd) { return ::isatty(fd) == 1; }

}  // namespace marquil::rt
