#include "runtime/posix/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/posix/descriptor.h"
#include "runtime/posix/file_io.h"
#include "runtime/posix/file_key.h"

namespace marquil::rt {

namespace {

// The names of the new files not committed yet, where the signal handlers
// can find them.
constexpr int slot_count = 4;
constexpr std::size_t slot_size = PATH_MAX + 1;
char slots[slot_count][slot_size];
volatile sig_atomic_t slot_used[slot_count];

// The signals whose default action ends the process and that a user or a
// system sends: the kernel's faults are left to their own handlers.
constexpr int ending_signals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGPIPE,
                                  SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF};
struct sigaction previous[NSIG];
bool handlers_installed = false;

// The new files go first; then the signal's action from before, which ends
// the process as it would have (once this handler returns, the signal
// raised again is let through).
void on_ending(int sig) {
  int saved_errno = errno;
  remove_unfinished_outputs();
  sigaction(sig, &previous[sig], nullptr);
  raise(sig);
  errno = saved_errno;
}

// A signal ignored when the program started stays ignored.
void install_handlers() {
  if (handlers_installed) return;
  handlers_installed = true;
  for (int sig : ending_signals) {
    if (sigaction(sig, nullptr, &previous[sig]) != 0) continue;
    if (previous[sig].sa_handler == SIG_IGN && !(previous[sig].sa_flags & SA_SIGINFO)) continue;
    struct sigaction sa = {};
    sa.sa_handler = on_ending;
    sigaction(sig, &sa, nullptr);
  }
}

// Keeps a name for the handlers: its slot, or -1 where there is none.
int hold_name(const std::string& path) {
  install_handlers();
  if (path.size() >= slot_size) return -1;
  for (int i = 0; i < slot_count; ++i) {
    if (slot_used[i]) continue;
    std::memcpy(slots[i], path.c_str(), path.size() + 1);
    slot_used[i] = 1;
    return i;
  }
  return -1;
}

void release_name(int slot) {
  if (slot >= 0) slot_used[slot] = 0;
}

// The handlers' signals, held off while a name is made and kept.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : ending_signals) sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, &before_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// "FOLDER/.NAME.": the start of a new file's hidden name beside the file,
// with the name cut so that what follows still fits in a name.
std::string hidden_prefix(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1).substr(0, 200);
  const std::string folder = folder_of(target);
  return (folder == "/" ? "" : folder) + "/." + base + ".";
}

// An unnamed file gets its name through /proc/self/fd.
bool can_link_unnamed() { return ::access("/proc/self/fd", X_OK) == 0; }

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The new file, written in the folder of the file it is to replace.
class NewFileOutput final : public AtomicOutput {
 public:
  // `named` is the new file's name, empty when it has none; `slot` keeps
  // that name for the signal handlers.
  NewFileOutput(int fd, std::string target, std::string named, int slot)
      : fd_(fd), target_(std::move(target)), named_(std::move(named)), slot_(slot) {}
  ~NewFileOutput() override { discard(); }
  NewFileOutput(const NewFileOutput&) = delete;
  NewFileOutput& operator=(const NewFileOutput&) = delete;

  int write(std::string_view bytes) override { return write_all(fd_, bytes.data(), bytes.size()); }

  int commit() override {
    if (named_.empty()) {
      if (int e = link_unnamed()) return fail(e);
    }
    // A write that the file system defers may fail only now.
    const int closed = ::close(fd_) != 0 && errno != EINTR ? errno : 0;
    fd_ = -1;
    if (closed != 0) return fail(closed);
    if (::rename(named_.c_str(), target_.c_str()) != 0) return fail(errno);
    named_.clear();
    release_name(slot_);
    slot_ = -1;
    return 0;
  }

 private:
  // A link cannot take the place of a file, so the unnamed file gets a
  // hidden name first, which the rename then moves over the file.
  int link_unnamed() {
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd_);
    const std::string prefix = hidden_prefix(target_) + std::to_string(::getpid()) + ".";
    for (int attempt = 0;; ++attempt) {
      std::string name = prefix + std::to_string(attempt);
      SignalsHeld held;
      if (::linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        slot_ = hold_name(name);
        named_ = std::move(name);
        return 0;
      }
      if (errno != EEXIST || attempt == 99) return errno;
    }
  }

  int fail(int error) {
    discard();
    return error;
  }

  void discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!named_.empty()) ::unlink(named_.c_str());
    named_.clear();
    release_name(slot_);
    slot_ = -1;
  }

  int fd_;
  std::string target_;
  std::string named_;
  int slot_;
};

Opened<AtomicOutput> in_place(const std::string& name) {
  Opened<FileOutput> opened = create_output(name);
  if (opened.error != 0) return {nullptr, opened.error};
  return {std::make_unique<InPlaceOutput>(std::move(opened.stream)), 0};
}

// A new file in the folder, unnamed where it can be: its descriptor, or -1
// with errno set.
int make_new_file(const std::string& target, NewFile how, std::string& named, int& slot) {
  const std::string folder = folder_of(target);
  if (how == NewFile::unnamed_first && can_link_unnamed()) {
    int fd = open_retrying(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  }
  std::string name = hidden_prefix(target) + "XXXXXX";
  SignalsHeld held;
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  named = std::move(name);
  slot = hold_name(named);
  // mkostemp makes it for its owner alone.
  if (::fchmod(fd, new_file_mode()) != 0) {
    // it stays so
  }
  return fd;
}

// As far as this user may: a plain user cannot give a file away.
void keep_owner_and_modes(int fd, const struct stat& st) {
  if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
    // it stays this user's
  }
  if (::fchmod(fd, st.st_mode & 07777) != 0) {
    // it keeps the modes of a new file
  }
}

bool is_standard_output(const struct stat& st) {
  std::optional<FileKey> key = file_key(st);
  return key && key == file_key(1);
}

}  // namespace

void remove_unfinished_outputs() {
  for (int i = 0; i < slot_count; ++i) {
    if (!slot_used[i]) continue;
    ::unlink(slots[i]);
    slot_used[i] = 0;
  }
}

Opened<AtomicOutput> create_atomic_output(const std::string& name, NewFile how) {
  if (name == "-") return in_place(name);
  struct stat st;
  const bool exists = ::stat(name.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return {nullptr, errno};
  if (exists && (!S_ISREG(st.st_mode) || is_standard_output(st))) return in_place(name);
  std::string target = name;
  if (exists) {
    // The file there is to be replaced only where it could be written.
    int probe = open_retrying(name.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0) return {nullptr, errno};
    ::close(probe);
    struct stat link;
    if (::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      if (char* real = ::realpath(name.c_str(), nullptr)) {
        target = real;
        std::free(real);
      }
    }
  }
  std::string named;
  int slot = -1;
  int fd = make_new_file(target, how, named, slot);
  if (fd < 0) {
    const int e = errno;
    // A folder that takes no new file: the file is written in place.
    if (exists && (e == EACCES || e == EPERM)) return in_place(name);
    return {nullptr, e};
  }
  if (exists) keep_owner_and_modes(fd, st);
  return {std::make_unique<NewFileOutput>(fd, std::move(target), std::move(named), slot), 0};
}

}  // namespace marquil::rt
