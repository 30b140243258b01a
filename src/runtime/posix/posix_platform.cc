#include "runtime/posix/posix_platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "runtime/device_name.h"
#include "runtime/posix/errno_map.h"
#include "runtime/posix/image.h"
#include "runtime/posix/system_line.h"
#include "runtime/posix/terminal.h"

namespace marquil::rt {

namespace {

bool is_disk(const struct stat& st) { return S_ISREG(st.st_mode) || S_ISBLK(st.st_mode); }

bool fd_is_device(int fd) {
  struct stat st;
  return ::fstat(fd, &st) != 0 || !is_disk(st);
}

int open_retrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do fd = ::open(path, flags, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// The text that puts the attributes back and starts a new line, for a
// signal that ends a run on CON mid-picture.
constexpr int clean_prompt = 1;

// True when the descriptor is standard output's own pipe or socket.
bool is_standard_output_stream(const struct stat& st) {
  struct stat out;
  return (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) && ::fstat(1, &out) == 0 && out.st_dev == st.st_dev &&
         out.st_ino == st.st_ino;
}

// The path a file word opens: a device's, or the word itself.
std::string path_for(std::string_view name) {
  if (auto device = parse_device_name(name)) return device->path();
  return std::string(name);
}

}  // namespace

PosixPlatform::PosixPlatform(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_line_ += ' ';
    command_line_ += argv[i];
  }
}

void PosixPlatform::start() {
  // A closed standard descriptor is remembered, then filled with /dev/null so
  // that no file opened later takes its number (the runtime error line and the
  // screen stream would otherwise land in it).
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0) continue;
    standard_open_[fd] = false;
    int n = open_retrying("/dev/null", O_RDWR);
    if (n >= 0 && n != fd) {
      dup2(n, fd);
      ::close(n);
    }
  }
  // A reader that goes away gives EPIPE, and a file that may grow no further
  // EFBIG: I/O results both, rather than the end of the process.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  terminal::open();
  terminal::prepare_farewell(clean_prompt, "\x1b[0m\r\n");
  input_flag_ = terminal::input_flag();
}

OpenResult PosixPlatform::open_standard(int fd) {
  if (!standard_open_[fd]) return {-1, io_result_for_errno(EBADF, Operation::open)};
  return {fd, 0, fd_is_device(fd)};
}

OpenResult PosixPlatform::finish_open(int fd, std::string_view name, bool reading) {
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int e = errno;
    ::close(fd);
    return {-1, io_result_for_errno(e, Operation::open, name)};
  }
  if (reading && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return {-1, io_result_for_errno(EISDIR, Operation::open, name)};
  }
  if (S_ISREG(st.st_mode)) {
    if (reading) {
      reading_.push_back({st.st_dev, st.st_ino, fd});
    } else {
      // Emptying the file that is being read would lose the input.
      for (const FileId& f : reading_) {
        if (f.dev == st.st_dev && f.ino == st.st_ino) {
          ::close(fd);
          return {-1, io_result_for_errno(EACCES, Operation::open, name)};
        }
      }
      // An empty file is left alone: on ext4, emptying a file, even one
      // that is already empty, makes its close write all the new data out.
      if (st.st_size != 0 && ::ftruncate(fd, 0) != 0) {
        int e = errno;
        ::close(fd);
        return {-1, io_result_for_errno(e, Operation::open, name)};
      }
    }
  }
  return {fd, 0, !is_disk(st)};
}

OpenResult PosixPlatform::open_read(std::string_view name) {
  if (name.empty()) return open_standard(0);
  std::string path = path_for(name);
  int fd = open_retrying(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {-1, io_result_for_errno(errno, Operation::open, path)};
  return finish_open(fd, path, true);
}

OpenResult PosixPlatform::open_write(std::string_view name) {
  if (name.empty()) return open_standard(1);
  std::string path = path_for(name);
  // No O_TRUNC: the file is emptied only once it is known not to be the input.
  int fd = open_retrying(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return {-1, io_result_for_errno(errno, Operation::open, path)};
  OpenResult r = finish_open(fd, path, false);
  if (r.result != 0) return r;
  // The program's own names (the console stream, the usage screen) are
  // empty; OUTFILE never is.
  struct stat st;
  output_feeds_reader_ = ::fstat(r.handle, &st) == 0 && is_standard_output_stream(st);
  // Only the device name CON, not /dev/tty spelled as a path, gets glyphs and pacing.
  auto device = parse_device_name(name);
  if (device && device->kind == DeviceKind::console) {
    // The locale is asked only then: no other output cares about it.
    console_.set_utf8(locale_is_utf8());
    console_.attach(r.handle);
    terminal::choose_farewell(clean_prompt);
  }
  return r;
}

ReadResult PosixPlatform::read(int handle, char* buffer, std::size_t size) {
  for (;;) {
    ssize_t n = ::read(handle, buffer, size);
    if (n >= 0) return {static_cast<std::size_t>(n), 0};
    if (errno != EINTR) return {0, io_result_for_errno(errno, Operation::read)};
  }
}

std::uint16_t PosixPlatform::write(int handle, const char* data, std::size_t size) {
  const bool console = console_.owns(handle);
  const std::size_t stream_bytes = size;
  if (console) {
    std::string_view shown = console_.translate({data, size});
    data = shown.data();
    size = shown.size();
  }
  while (size > 0) {
    ssize_t n = ::write(handle, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return io_result_for_errno(errno, Operation::write);
    }
    if (n == 0) return io_result_for_errno(ENOSPC, Operation::write);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  if (console) console_.wait_sent(stream_bytes);
  return 0;
}

std::uint16_t PosixPlatform::close(int handle) {
  if (handle <= 2) return 0;  // the standard descriptors stay open
  if (console_.owns(handle)) {
    console_.detach();
    terminal::choose_farewell(0);
  }
  std::erase_if(reading_, [&](const FileId& f) { return f.fd == handle; });
  // No retry on EINTR: on Linux the descriptor is gone either way.
  if (::close(handle) != 0 && errno != EINTR) return io_result_for_errno(errno, Operation::close);
  return 0;
}

OpenResult PosixPlatform::open_screen() {
  int tty = terminal::fd();
  if (tty < 0) return {2, 0, fd_is_device(2)};
  int fd = fcntl(tty, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) return {2, 0, fd_is_device(2)};
  return {fd, 0, true};
}

// Here the terminal is taken over for the key test, now that OUTFILE is
// known. A stream fed through standard output goes to another program,
// which may want the terminal itself (a pager, say): then it is left
// alone, uncleared, and no key ends the run.
void PosixPlatform::clear_screen() {
  if (output_feeds_reader_) return;
  terminal::take_over();
  input_flag_ = terminal::input_flag();
  terminal::clear_screen();
}

bool PosixPlatform::poll_key() { return terminal::key_waiting(); }

TimeOfDay PosixPlatform::time_of_day() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm local;
  localtime_r(&ts.tv_sec, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ts.tv_nsec / 10000000)};
}

std::string PosixPlatform::program_path() {
  char path[256];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  if (n <= 0) return {};
  return std::string(path, static_cast<std::size_t>(n > 255 ? 255 : n));
}

std::string PosixPlatform::command_line() { return command_line_; }

std::uintptr_t PosixPlatform::code_offset(const void* address) { return image_offset(address); }

void PosixPlatform::write_standard_output(std::string_view bytes) {
  if (standard_open_[1]) write(1, bytes.data(), bytes.size());
}

void PosixPlatform::exit_process(int code) {
  terminal::restore();
  std::exit(code);
}

}  // namespace marquil::rt
