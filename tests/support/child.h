// Runs a program as a child process in a new session, so it has no
// controlling terminal, and collects what it wrote and how it ended.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace marquil::test {

struct RunOptions {
  std::vector<std::string> args;     // the words after the program's name
  std::vector<std::string> wrapper;  // run through this command first (setpriv, say)
  std::string cwd;                   // empty: the test's own
  std::vector<std::string> env;      // NAME=value, added to the environment
  // A file for standard input; empty: a pipe that gives stdin_bytes, then
  // its end.
  std::string stdin_path;
  std::string stdin_bytes;
  std::string stdout_path;     // a file for standard output; empty: a pipe we read
  bool stdout_append = false;  // the file is appended to, as >> does, not emptied
  bool stdout_socket = false;  // a socket we read, in place of the pipe
  // With stdout_socket: standard input is that socket too, as for a program
  // run for a network connection. stdin_bytes are sent on it, then our side
  // of it stops writing.
  bool stdin_socket = false;
  bool close_stdout = false;
  bool close_stderr = false;
  int open_files_limit = -1;   // RLIMIT_NOFILE for the child; -1 leaves it
  int read_stdout_bytes = -1;  // close our end of the pipe after this many bytes
  // RLIMIT_FSIZE in bytes, as `ulimit -f` sets it: a write past it raises
  // SIGXFSZ, whose default action ends the process. -1 leaves it.
  long file_size_limit = -1;
  // Standard output is a pipe in packet mode: every write call the program
  // makes arrives as one entry of RunResult::out_writes (up to 4096 bytes).
  bool stdout_writes = false;
  // From the program's first write to standard output (a pipe) until its
  // second, RLIMIT_NOFILE lets it open exactly this many more descriptors.
  // Unlike open_files_limit, start-up and exit have descriptors to spare, as
  // the sanitizers' runtime needs. -1 leaves the limit alone.
  int spare_files_after_first_write = -1;
  // A child still running after this many seconds is killed (RunResult::
  // signal is then SIGKILL), so that a run that hangs fails its test.
  int timeout_seconds = 120;
  // Nonzero: every fallocate call fails with this errno, as on a filesystem
  // that cannot set room aside (a seccomp filter, which also sets the
  // no-new-privileges flag).
  int refuse_fallocate = 0;
  // Standard output is a pipe that holds the program at its first write and
  // again at its second; this runs while it is held at the second, with its
  // pid, and then the write goes through.
  std::function<void(int pid)> at_second_write;
};

struct RunResult {
  int exit_code = -1;  // -1 when a signal ended it
  int signal = 0;
  std::string out;  // standard output, when it was a pipe
  std::string err;  // standard error
  // The bytes it handed to write calls, on every descriptor together
  // (/proc/PID/io's wchar, read once it has ended); -1 when not known.
  long long bytes_written = -1;
  // With stdout_writes: standard output again, one entry per write.
  std::vector<std::string> out_writes;
};

RunResult run_child(const std::string& program, const RunOptions& options);

// Both builds of the program, for tests that run against each.
const std::vector<std::string>& program_builds();

// Copies a program into a directory (created if needed) and returns the
// copy's full path.
std::string install_copy(const std::string& program, const std::string& directory);

// A fresh directory under the system's temporary directory, removed by
// the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace marquil::test
