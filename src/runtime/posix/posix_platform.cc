#include "runtime/posix/posix_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "runtime/baud_setting.h"
#include "runtime/held_note.h"
#include "runtime/image.h"
#include "runtime/posix/descriptor.h"
#include "runtime/posix/device_path.h"
#include "runtime/posix/disk_reservation.h"
#include "runtime/posix/errno_map.h"
#include "runtime/posix/system_line.h"
#include "runtime/posix/terminal.h"

namespace marquil::rt {

namespace {

bool is_disk(const struct stat& st) { return S_ISREG(st.st_mode) || S_ISBLK(st.st_mode); }

bool fd_is_device(int fd) {
  struct stat st;
  return ::fstat(fd, &st) != 0 || !is_disk(st);
}

// The errno whose I/O result is "Disk not ready": a DOS device that is not
// there.
constexpr int not_ready = ENODEV;

// The text that puts the attributes back and starts a new line, for a
// signal that ends a run on CON mid-picture, and for a stop there.
constexpr int clean_prompt = 1;
// The attributes alone, for a stop where the cursor is at a line's start.
constexpr int default_colours = 2;

// Linux's null device, 1 and 3, whatever its node is called.
bool is_null_device(const struct stat& st) {
  return S_ISCHR(st.st_mode) && major(st.st_rdev) == 1 && minor(st.st_rdev) == 3;
}

// What CON gets after the stream's last byte at a normal end.
constexpr char end_of_console[] = "\r\n";

// "-" is how a Unix command line names the standard streams.
bool names_standard(std::string_view name) { return name.empty() || name == "-"; }

// A failed opening: the descriptor is closed, unless it is a standard one.
OpenResult refuse(int fd, int error, std::string_view name) {
  if (fd > 2) ::close(fd);
  return {-1, io_result_for_errno(error, Operation::open, name)};
}

// True when standard output is a pipe or a socket: whatever reads it is
// another program, which may want the terminal for itself (a pager, say).
bool standard_output_feeds_reader() {
  struct stat out;
  return ::fstat(1, &out) == 0 && (S_ISFIFO(out.st_mode) || S_ISSOCK(out.st_mode));
}

// Until a writer has come, a named pipe's read end reads as at its end; its
// poll waits for the writer's first bytes, or for the writer to leave.
void wait_for_writer(int fd) {
  pollfd p = {fd, POLLIN, 0};
  while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

// The stream draws on 80 columns by 25 rows: on a terminal smaller than
// that, a note for the end says so (a note now would be cleared away).
void note_small_terminal(int fd, std::string_view program, std::string_view name) {
  unsigned columns = 0, rows = 0;
  window_size(fd, columns, rows);
  if (columns == 0 || rows == 0 || (columns >= 80 && rows >= 25)) return;
  hold_note(std::string(program) + ": " + std::string(name) + ": needs 80x25, the terminal is " +
            std::to_string(columns) + "x" + std::to_string(rows) + "\n");
}

// The way out of a signal that ends the run: the room on the disk that it
// did not use goes back, as at a close, and a note held for the end is
// written.
void at_signal_end() {
  disk_reservation::give_back_all();
  write_held_note();
}

}  // namespace

PosixPlatform::PosixPlatform(int argc, char** argv) {
  if (argc > 0) {
    std::string_view path = argv[0];
    if (std::string_view name = path.substr(path.find_last_of('/') + 1); !name.empty()) program_name_ = name;
  }
  for (int i = 1; i < argc; ++i) {
    arguments_.emplace_back(argv[i]);
    if (i > 1) command_line_ += ' ';
    command_line_ += argv[i];
  }
  // For the tests only: a directory of their own in place of /dev.
  if (const char* dir = secure_getenv("MARQUIL_TEST_DEVICE_DIR"); dir != nullptr && *dir != '\0') device_dir_ = dir;
}

void PosixPlatform::start() {
  // A closed standard descriptor is remembered, then filled with /dev/null so
  // that no file opened later takes its number (the runtime error line and the
  // screen stream would otherwise land in it).
  const unsigned closed = fill_closed_standard_descriptors();
  for (int fd = 0; fd <= 2; ++fd) standard_open_[fd] = (closed & (1u << fd)) == 0;
  // A reader that goes away gives EPIPE, and a file that may grow no further
  // EFBIG: I/O results both, rather than the end of the process.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  terminal::Options options;
  options.at_signal_end = at_signal_end;
  terminal::open(options);
  terminal::prepare_farewell(clean_prompt, "\x1b[0m\r\n");
  terminal::prepare_farewell(default_colours, "\x1b[0m");
  input_flag_ = terminal::input_flag();
}

OpenResult PosixPlatform::open_standard(int fd, bool reading) {
  if (!standard_open_[fd]) return {-1, io_result_for_errno(EBADF, Operation::open)};
  return finish_open(fd, reading ? "<stdin>" : "<stdout>", {reading, true, false});
}

bool PosixPlatform::being_read(const FileKey& key) const {
  for (const Reading& r : reading_)
    if (r.key == key) return true;
  return false;
}

OpenResult PosixPlatform::finish_open(int fd, std::string_view name, Opening how) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return refuse(fd, errno, name);
  if (how.device_name && !S_ISCHR(st.st_mode)) return refuse(fd, not_ready, name);
  if (how.reading && S_ISDIR(st.st_mode)) return refuse(fd, EISDIR, name);
  // A file with a key, written while it is read, would lose the input or
  // feed the program its own output; a terminal, a null device or a socket
  // may be both files at once.
  const std::optional<FileKey> key = file_key(st);
  if (how.reading) {
    if (key) reading_.push_back({*key, fd});
    return {fd, 0, !is_disk(st)};
  }
  if (key && being_read(*key)) return refuse(fd, EACCES, name);
  // Standard output is never emptied: the shell has done that, or means it
  // to be appended to.
  if (!how.standard) {
    if (int e = empty_file(fd, st)) return refuse(fd, e, name);
  }
  return {fd, 0, !is_disk(st)};
}

// A device name opens an existing character device and creates nothing: a
// node that is missing or of another kind is a device that is not ready.
// A path is opened as given; written, it is created if need be.
OpenResult PosixPlatform::open_path(std::string_view name, const std::optional<Device>& device, bool reading) {
  std::string path = device ? device_path(*device, device_dir_) : std::string(name);
  int flags = (reading ? O_RDONLY : O_WRONLY) | O_NOCTTY | O_CLOEXEC;
  bool named_pipe = false;
  if (device) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return refuse(-1, errno == ENOENT ? not_ready : errno, path);
    if (!S_ISCHR(st.st_mode)) return refuse(-1, not_ready, path);
  } else if (!reading) {
    // No O_TRUNC: the file is emptied only once it is known not to be the input.
    flags |= O_CREAT;
  } else {
    // A named pipe's opening for reading would wait for a writer, and when
    // OUTFILE is the same pipe none ever comes. Opened without waiting, it
    // is known before OUTFILE is opened, and its first read waits instead.
    struct stat st;
    named_pipe = ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    if (named_pipe) flags |= O_NONBLOCK;
  }
  int fd = open_retrying(path.c_str(), flags, 0666);
  if (fd < 0) return refuse(-1, device && errno == ENOENT ? not_ready : errno, path);
  if (named_pipe) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    awaiting_writer_.push_back(fd);
  }
  // Standard output by another name (/dev/stdout, say) is "-": written
  // through a descriptor of its own, it would be written from its start,
  // over what the shell meant to be appended to. So it is never emptied,
  // is appended to as the shell opened it, and is never reserved or cut
  // back.
  if (!reading && !device && same_keyed_file(fd, 1)) {
    ::close(fd);
    return open_standard(1, false);
  }
  return finish_open(fd, path, {reading, false, device.has_value()});
}

OpenResult PosixPlatform::open_read(std::string_view name) {
  if (names_standard(name)) return open_standard(0, true);
  return open_path(name, parse_device_name(name), true);
}

OpenResult PosixPlatform::open_write(std::string_view name) {
  const bool standard = names_standard(name);
  const std::optional<Device> device = standard ? std::nullopt : parse_device_name(name);
  OpenResult r = standard ? open_standard(1, false) : open_path(name, device, false);
  // The program's own names (the console stream, the usage screen) are
  // empty; OUTFILE never is.
  if (r.result != 0 || name.empty()) return r;
  struct stat st;
  // The null device by any name (NUL, a path, standard output on it) takes
  // every byte and never fails.
  r.discards = ::fstat(r.handle, &st) == 0 && is_null_device(st);
  // Only the device name CON, not /dev/tty spelled as a path, gets glyphs and pacing.
  output_is_console_ = device && device->kind == DeviceKind::console;
  if (output_is_console_) {
    // The locale is asked only then: no other output cares about it.
    console_.set_utf8(locale_is_utf8());
    // MARQUIL_BAUD sets a pace of the user's in place of the terminal's
    // speed. A word that is no rate is noted at the end, as the screen is
    // about to be cleared.
    BaudSetting setting = read_baud_setting(secure_getenv(baud_variable), program_name_);
    hold_note(setting.note);
    note_small_terminal(r.handle, program_name_, name);
    console_.attach(r.handle, setting.speed_or([fd = r.handle] { return output_baud(fd); }));
    console_resumes_ = terminal::resumes();
    terminal::choose_farewell(clean_prompt);
  }
  return r;
}

ReadResult PosixPlatform::read(int handle, char* buffer, std::size_t size) {
  if (!awaiting_writer_.empty() && std::erase(awaiting_writer_, handle) != 0) wait_for_writer(handle);
  for (;;) {
    ssize_t n = ::read(handle, buffer, size);
    if (n >= 0) return {static_cast<std::size_t>(n), 0};
    if (errno != EINTR) return {0, io_result_for_errno(errno, Operation::read)};
  }
}

// CON across a stop: the shell gets the terminal in its default colours,
// with its prompt on a line of its own (the pause, written by the stop's
// handler), and once resumed the stream goes on in the rendition it had
// set, written again before its next byte.
void PosixPlatform::carry_over_stops(int handle, std::string_view bytes) {
  if (unsigned resumes = terminal::resumes(); resumes != console_resumes_) {
    console_resumes_ = resumes;
    const std::string again = console_shown_.rendition();
    write_all(handle, again.data(), again.size());
  }
  console_shown_.feed(bytes);
  terminal::choose_pause(console_shown_.at_line_start() ? default_colours : clean_prompt);
}

std::uint16_t PosixPlatform::write(int handle, const char* data, std::size_t size) {
  const bool console = console_.owns(handle);
  const std::size_t stream_bytes = size;
  if (console) {
    carry_over_stops(handle, {data, size});
    std::string_view shown = console_.translate({data, size});
    data = shown.data();
    size = shown.size();
  }
  if (int e = write_all(handle, data, size)) return io_result_for_errno(e, Operation::write);
  if (console) console_.wait_sent(stream_bytes);
  disk_reservation::wrote(handle, size);
  return 0;
}

std::uint16_t PosixPlatform::close(int handle) {
  std::erase_if(reading_, [&](const Reading& r) { return r.fd == handle; });
  std::erase(awaiting_writer_, handle);
  if (handle <= 2) return 0;  // the standard descriptors stay open
  if (console_.owns(handle)) {
    // The stream leaves the cursor at row 25, column 80, where the shell's
    // prompt would start in the last column and wrap: CON's stream ends
    // with a line end of its own. On a terminal that has gone away it
    // fails, which is no failure of the run.
    write_all(handle, end_of_console, sizeof end_of_console - 1);
    console_.detach();
    terminal::choose_farewell(0);
    terminal::choose_pause(0);
  }
  disk_reservation::give_back(handle);
  // No retry on EINTR: on Linux the descriptor is gone either way.
  if (::close(handle) != 0 && errno != EINTR) return io_result_for_errno(errno, Operation::close);
  return 0;
}

std::optional<std::uint64_t> PosixPlatform::regular_file_left(int handle) {
  return disk_reservation::regular_file_left(handle);
}

// Only for a file opened here: a standard output is the shell's file, maybe
// shared with others, and is never cut back to its size.
void PosixPlatform::reserve(int handle, std::uint64_t bytes) {
  if (handle > 2) disk_reservation::reserve(handle, bytes);
}

OpenResult PosixPlatform::open_screen() {
  int tty = terminal::fd();
  if (tty < 0) return {2, 0, fd_is_device(2)};
  int fd = fcntl(tty, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) return {2, 0, fd_is_device(2)};
  return {fd, 0, true};
}

// Here the terminal is taken over for the key test, now that both files
// are open. When standard output is a pipe or a socket, the program that
// reads it may take the terminal over too, and save our settings as its
// own to put back at its end. The terminal's settings are then left alone,
// and no key ends the run; it is cleared only for a stream that goes to it.
void PosixPlatform::clear_screen() {
  const bool feeds_reader = standard_output_feeds_reader();
  if (!feeds_reader) {
    terminal::take_over();
    input_flag_ = terminal::input_flag();
  }
  if (!feeds_reader || output_is_console_) terminal::clear_screen();
}

bool PosixPlatform::is_utf8_terminal(int handle) { return ::isatty(handle) != 0 && locale_is_utf8(); }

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

const std::vector<std::string>& PosixPlatform::arguments() const { return arguments_; }

std::uintptr_t PosixPlatform::code_offset(const void* address) { return image_offset(address); }

// What goes straight to standard output is the runtime error line, the
// last word of a run. A stream on CON ends first, as at a signal, so that
// the line starts a row of its own in the default colours.
void PosixPlatform::write_standard_output(std::string_view bytes) {
  terminal::say_farewell();
  if (standard_open_[1]) write(1, bytes.data(), bytes.size());
}

void PosixPlatform::write_standard_error(std::string_view bytes) {
  if (standard_open_[2]) write_all(2, bytes.data(), bytes.size());
}

void PosixPlatform::exit_process(int code) {
  disk_reservation::give_back_all();
  terminal::restore();
  write_held_note();
  std::exit(code);
}

}  // namespace marquil::rt
