#include "support/child.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace marquil::test {

namespace {

[[noreturn]] void child_fail(const char* what) {
  ::write(2, what, strlen(what));
  _exit(127);
}

void drain(int out_fd, int err_fd, RunResult& r, int out_limit) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&r.out, &r.err};
  int open = (out_fd >= 0) + (err_fd >= 0);
  if (out_fd < 0) fds[0].fd = -1;
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[65536];
      ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) sinks[i]->append(buf, static_cast<std::size_t>(n));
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

}  // namespace

RunResult run_child(const std::string& program, const RunOptions& o) {
  int out_pipe[2] = {-1, -1}, err_pipe[2];
  bool capture_out = o.stdout_path.empty() && !o.close_stdout;
  if (capture_out && ::pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");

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
    int in = ::open(o.stdin_path.c_str(), O_RDONLY);
    if (in < 0) child_fail("stdin\n");
    ::dup2(in, 0);
    if (capture_out) {
      ::dup2(out_pipe[1], 1);
    } else if (!o.close_stdout) {
      int out = ::open(o.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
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
    ::execv(argv[0], argv.data());
    child_fail("exec\n");
  }
  if (capture_out) ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  RunResult r;
  drain(capture_out ? out_pipe[0] : -1, err_pipe[0], r, o.read_stdout_bytes);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  return r;
}

const std::vector<std::string>& program_builds() {
  static const std::vector<std::string> builds = {MARQUIL_BIN, MARQ286_BIN};
  return builds;
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "marquil-test-XXXXXX").string();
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
