// Runs one command and reports its wall time, peak resident set size, CPU
// time and wake-ups.
//
//   measure [--setsid] [--fixed-addresses] [--refuse-fallocate]
//           [--stdout FILE] [--report FILE] -- PROGRAM ARGS...
//
// --setsid starts the command in a session of its own, so it has no
// controlling terminal; --fixed-addresses turns address-space randomisation
// off for it, so that its peak RSS does not vary from run to run with where
// the shared libraries land; --refuse-fallocate makes every fallocate call
// of the command fail with EOPNOTSUPP, as on a filesystem that cannot set
// room aside; --stdout sends its standard output to FILE (created or
// emptied); the report, "SECONDS MAXRSS_KIB EXIT_STATUS CPU_SECONDS
// WAKE_UPS", goes to FILE or to standard error. The time is taken around
// fork and wait, so it includes the exec and the exit of the command, as a
// shell's `time` does; the CPU time is the user and system time together,
// and the wake-ups are the times the command gave up the CPU of its own
// accord (voluntary context switches: a sleep, a wait for input).
#include <fcntl.h>
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "support/refuse_fallocate.h"

namespace {

double now() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

int usage() {
  std::fputs(
      "usage: measure [--setsid] [--fixed-addresses] [--refuse-fallocate] [--stdout FILE] [--report FILE]"
      " -- PROGRAM ARGS...\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool new_session = false;
  bool fixed_addresses = false;
  bool no_fallocate = false;
  const char* out = nullptr;
  const char* report = nullptr;
  int i = 1;
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      ++i;
      break;
    }
    if (std::strcmp(argv[i], "--setsid") == 0) {
      new_session = true;
    } else if (std::strcmp(argv[i], "--fixed-addresses") == 0) {
      fixed_addresses = true;
    } else if (std::strcmp(argv[i], "--refuse-fallocate") == 0) {
      no_fallocate = true;
    } else if (std::strcmp(argv[i], "--stdout") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else if (std::strcmp(argv[i], "--report") == 0 && i + 1 < argc) {
      report = argv[++i];
    } else {
      return usage();
    }
  }
  if (i >= argc) return usage();

  double start = now();
  pid_t pid = fork();
  if (pid < 0) {
    std::perror("measure: fork");
    return 2;
  }
  if (pid == 0) {
    if (new_session && setsid() < 0) _exit(126);
    if (fixed_addresses && personality(ADDR_NO_RANDOMIZE) < 0) _exit(126);
    if (no_fallocate && !marquil::test::refuse_fallocate(EOPNOTSUPP)) _exit(126);
    if (out != nullptr) {
      int fd = open(out, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0 || dup2(fd, 1) < 0) _exit(126);
    }
    execvp(argv[i], argv + i);
    _exit(127);
  }
  int status = 0;
  struct rusage usage = {};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("measure: wait4");
      return 2;
    }
  }
  double wall = now() - start;
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

  FILE* to = stderr;
  if (report != nullptr && (to = std::fopen(report, "w")) == nullptr) {
    std::perror("measure: report");
    return 2;
  }
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  std::fprintf(to, "%.4f %ld %d %.4f %ld\n", wall, usage.ru_maxrss, code, cpu, usage.ru_nvcsw);
  if (to != stderr) std::fclose(to);
  return code;
}
