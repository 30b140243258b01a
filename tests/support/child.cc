#include "support/child.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/refuse_fallocate.h"

namespace marquil::test {

namespace {

[[noreturn]] void child_fail(const char* what) {
  ::write(2, what, strlen(what));
  _exit(127);
}

std::int64_t now_ms() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
}

// Reads the child's standard output and error until both are closed, or
// until the deadline, when the child is killed. With packets, every read
// of standard output is one write of the child's.
void drain(pid_t pid, int out_fd, int err_fd, RunResult& r, int out_limit, bool packets, std::int64_t deadline) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&r.out, &r.err};
  int open = (out_fd >= 0) + (err_fd >= 0);
  if (out_fd < 0) fds[0].fd = -1;
  while (open > 0) {
    std::int64_t left = deadline - now_ms();
    if (left <= 0) {
      ::kill(pid, SIGKILL);
      deadline = INT64_MAX;  // what the child wrote is still read to the end
      continue;
    }
    int ready = ::poll(fds, 2, static_cast<int>(std::min<std::int64_t>(left, 1000)));
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[65536];
      ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) sinks[i]->append(buf, static_cast<std::size_t>(n));
      if (n > 0 && i == 0 && packets) r.out_writes.emplace_back(buf, static_cast<std::size_t>(n));
      bool limit_hit = i == 0 && out_limit >= 0 && static_cast<int>(r.out.size()) >= out_limit;
      if (n <= 0 || limit_hit) {
        if (limit_hit) r.out.resize(static_cast<std::size_t>(out_limit));
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

bool has_ended(pid_t pid) {
  siginfo_t info = {};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

std::string proc_file(pid_t pid, const char* name) { return "/proc/" + std::to_string(pid) + "/" + name; }

// A count from /proc/PID/io ("syscw:", say), or -1. A process that has
// ended and is not yet waited for still shows its counts.
long long io_count(pid_t pid, const std::string& name) {
  std::ifstream f(proc_file(pid, "io"));
  for (std::string key; f >> key;) {
    long long n = 0;
    f >> n;
    if (key == name) return n;
  }
  return -1;
}

// The number of write calls the process has finished.
long finished_writes(pid_t pid) { return static_cast<long>(io_count(pid, "syscw:")); }

// True while the process is blocked in write(1, ...): the kernel shows the
// call's number and first argument in /proc/PID/syscall.
bool writing_stdout(pid_t pid) {
  std::ifstream f(proc_file(pid, "syscall"));
  std::string nr, fd;
  f >> nr >> fd;
  return nr == std::to_string(SYS_write) && fd == "0x1";
}

// Waits until the process is blocked writing to standard output after more
// than `done` finished writes. The count is read first: once it is past
// `done`, a write that is blocked afterwards is a later one. Returns the
// count, or -1 if the process ends first.
long wait_for_blocked_write(pid_t pid, long done) {
  for (int tries = 0; tries < 60000; ++tries) {
    long writes = finished_writes(pid);
    if (writes > done && writing_stdout(pid)) return writes;
    if (has_ended(pid)) return -1;
    timespec pause = {0, 1000000};
    ::nanosleep(&pause, nullptr);
  }
  return -1;
}

// Sets the soft RLIMIT_NOFILE of the process so that its next `spare`
// openings succeed and the one after fails. The limit bounds descriptor
// numbers, not their count, so it goes just past the spare-th free number.
// Returns the limit it replaced.
rlimit leave_spare_files(pid_t pid, int spare) {
  std::set<int> used;
  for (const auto& e : std::filesystem::directory_iterator(proc_file(pid, "fd")))
    used.insert(std::stoi(e.path().filename().string()));
  int limit = 0;
  for (int free_seen = 0;; ++limit) {
    if (used.count(limit) != 0) continue;
    if (free_seen == spare) break;
    ++free_seen;
  }
  rlimit old;
  if (::prlimit(pid, RLIMIT_NOFILE, nullptr, &old) != 0) throw std::runtime_error("prlimit");
  rlimit lowered = {static_cast<rlim_t>(limit), old.rlim_max};
  if (::prlimit(pid, RLIMIT_NOFILE, &lowered, nullptr) != 0) throw std::runtime_error("prlimit");
  return old;
}

// Standard output is a packet pipe of one slot that already holds a packet,
// so the program blocks in its first write, where at_first runs. Our packet
// is taken out, which lets that write through and fills the slot again, so
// the program blocks in its second write, where at_second runs.
void hold_at_two_writes(pid_t pid, int out_fd, const std::function<void()>& at_first,
                        const std::function<void()>& at_second) {
  long first = wait_for_blocked_write(pid, -1);
  if (first < 0) return;
  at_first();
  char packet[4096];
  if (::read(out_fd, packet, sizeof packet) != 1) throw std::runtime_error("gate packet");
  if (wait_for_blocked_write(pid, first) >= 0) at_second();
}

// The limit is lowered between the first two writes and put back once
// the second is reached or the program has ended. The sanitizers' runtime
// opens descriptors of its own when it first meets a type, at exit too,
// and finds them there.
void squeeze_files_between_writes(pid_t pid, int out_fd, int spare) {
  std::optional<rlimit> old;
  hold_at_two_writes(
      pid, out_fd, [&] { old = leave_spare_files(pid, spare); }, [] {});
  if (old) ::prlimit(pid, RLIMIT_NOFILE, &*old, nullptr);
}

}  // namespace

RunResult run_child(const std::string& program, const RunOptions& o) {
  int out_pipe[2] = {-1, -1}, err_pipe[2], in_pipe[2] = {-1, -1};
  bool capture_out = o.stdout_path.empty() && !o.close_stdout;
  bool squeeze = capture_out && o.spare_files_after_first_write >= 0;
  bool hold = capture_out && o.at_second_write;
  int out_flags = O_CLOEXEC | (o.stdout_writes || squeeze || hold ? O_DIRECT : 0);
  if (capture_out && o.stdout_socket) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, out_pipe) != 0) throw std::runtime_error("socketpair");
  } else if (capture_out && ::pipe2(out_pipe, out_flags) != 0) {
    throw std::runtime_error("pipe");
  }
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const bool stdin_socket = capture_out && o.stdout_socket && o.stdin_socket;
  const bool stdin_pipe = o.stdin_path.empty() && !stdin_socket;
  if (stdin_pipe && ::pipe2(in_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  // A child that leaves its input unread must not end the test with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  if (squeeze || hold) {
    ::fcntl(out_pipe[1], F_SETPIPE_SZ, 4096);
    if (::write(out_pipe[1], "g", 1) != 1) throw std::runtime_error("gate packet");
  }

  std::vector<std::string> argv_s = o.wrapper;
  argv_s.push_back(program);
  argv_s.insert(argv_s.end(), o.args.begin(), o.args.end());
  std::vector<char*> argv;
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    ::setsid();
    if (!o.cwd.empty() && ::chdir(o.cwd.c_str()) != 0) child_fail("chdir\n");
    int in = stdin_socket ? out_pipe[1] : stdin_pipe ? in_pipe[0] : ::open(o.stdin_path.c_str(), O_RDONLY);
    if (in < 0) child_fail("stdin\n");
    ::dup2(in, 0);
    // The program keeps ignored what it finds ignored, so the signals the
    // tests send go to it with their default actions, however the test
    // itself was started (a background job ignores SIGINT and SIGQUIT).
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT}) ::signal(sig, SIG_DFL);
    // A speed set for the user's own runs would pace the tests' too.
    ::unsetenv("MARQUIL_BAUD");
    for (const std::string& e : o.env) ::putenv(const_cast<char*>(e.c_str()));
    if (capture_out) {
      ::dup2(out_pipe[1], 1);
    } else if (!o.close_stdout) {
      int out = ::open(o.stdout_path.c_str(), O_WRONLY | O_CREAT | (o.stdout_append ? O_APPEND : O_TRUNC), 0666);
      if (out < 0) child_fail("stdout\n");
      ::dup2(out, 1);
    }
    ::dup2(err_pipe[1], 2);
    if (o.close_stdout) ::close(1);
    if (o.close_stderr) ::close(2);
    if (o.open_files_limit >= 0) {
      rlimit rl{static_cast<rlim_t>(o.open_files_limit), static_cast<rlim_t>(o.open_files_limit)};
      ::setrlimit(RLIMIT_NOFILE, &rl);
    }
    if (o.file_size_limit >= 0) {
      ::signal(SIGXFSZ, SIG_DFL);
      rlimit rl{static_cast<rlim_t>(o.file_size_limit), static_cast<rlim_t>(o.file_size_limit)};
      ::setrlimit(RLIMIT_FSIZE, &rl);
    }
    if (o.refuse_fallocate != 0 && !refuse_fallocate(o.refuse_fallocate)) child_fail("seccomp\n");
    ::execv(argv[0], argv.data());
    child_fail("exec\n");
  }
  if (capture_out) ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  std::thread feed;
  if (stdin_pipe || stdin_socket) {
    if (stdin_pipe) ::close(in_pipe[0]);
    feed = std::thread([fd = stdin_pipe ? in_pipe[1] : out_pipe[0], stdin_socket, &bytes = o.stdin_bytes] {
      for (std::size_t at = 0; at < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
      }
      if (stdin_socket)
        ::shutdown(fd, SHUT_WR);
      else
        ::close(fd);
    });
  }
  if (squeeze) squeeze_files_between_writes(pid, out_pipe[0], o.spare_files_after_first_write);
  if (hold)
    hold_at_two_writes(
        pid, out_pipe[0], [] {}, [&] { o.at_second_write(pid); });
  RunResult r;
  drain(pid, capture_out ? out_pipe[0] : -1, err_pipe[0], r, o.read_stdout_bytes, o.stdout_writes,
        now_ms() + std::int64_t{o.timeout_seconds} * 1000);
  if (feed.joinable()) feed.join();
  siginfo_t ended = {};
  while (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  r.bytes_written = io_count(pid, "wchar:");
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  return r;
}

std::string install_copy(const std::string& program, const std::string& directory) {
  namespace fs = std::filesystem;
  fs::create_directories(directory);
  fs::path copy = fs::absolute(fs::path(directory) / fs::path(program).filename());
  fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
  fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  return copy.string();
}

const std::vector<std::string>& program_builds() {
  static const std::vector<std::string> builds = {MARQUIL_BIN, MARQ286_BIN};
  return builds;
}

TempDir::TempDir() {
  // Always under /tmp, never $TMPDIR: the paths end up on command lines,
  // where a "/d" or "/f" anywhere would turn a mode on.
  std::string tmpl = "/tmp/marquil-test-XXXXXX";
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream f(file(name), std::ios::binary);
  f << bytes;
}

std::string TempDir::read(const std::string& name) const {
  std::ifstream f(file(name), std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace marquil::test
