#include "runtime/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace marquil::rt::terminal {

namespace {

int tty = -1;
struct termios saved;
volatile sig_atomic_t input_arrived = 1;  // 1 at start: check for typed-ahead keys once
volatile sig_atomic_t taken = 0;          // our settings are in force

bool in_foreground() { return tcgetpgrp(tty) == getpgrp(); }

// Input: non-canonical, so bytes are available one at a time without Enter,
// and no echo, so a key that ends the run does not land on the picture.
// ISIG stays, so Ctrl-C and Ctrl-Z keep working; output is left alone.
void take_over() {
  if (!in_foreground()) return;  // a background job must not touch the settings
  struct termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(tty, TCSANOW, &raw) == 0) taken = 1;
}

void write_all(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

void on_input(int) { input_arrived = 1; }

void on_interrupt(int) {
  restore();
  _exit(255);
}

// SIGTERM and SIGHUP: put the terminal back, then die of the same signal.
// SA_RESETHAND has already made the action the default one.
void on_termination(int sig) {
  int saved_errno = errno;
  restore();
  raise(sig);
  errno = saved_errno;
}

// Ctrl-Z: the shell gets its terminal back while we are stopped.
void on_stop(int) {
  int saved_errno = errno;
  restore();
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  // Resumed: a SIGCONT has already been delivered.
  struct sigaction sa = {};
  sa.sa_handler = on_stop;
  sa.sa_flags = SA_RESTART | SA_NODEFER;
  sigaction(SIGTSTP, &sa, nullptr);
  errno = saved_errno;
}

void on_continue(int) {
  int saved_errno = errno;
  take_over();
  errno = saved_errno;
}

void handle(int sig, void (*fn)(int), int flags) {
  struct sigaction sa = {};
  sa.sa_handler = fn;
  sa.sa_flags = flags;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

// Ask the kernel for SIGIO when input reaches the terminal, sent to this
// process alone: the owner is set before and after O_ASYNC, since turning
// O_ASYNC on for a terminal would otherwise pick its foreground group.
void watch_input() {
  handle(SIGIO, on_input, SA_RESTART);
  fcntl(tty, F_SETOWN, getpid());
  int flags = fcntl(tty, F_GETFL);
  if (flags >= 0) fcntl(tty, F_SETFL, flags | O_ASYNC);
  fcntl(tty, F_SETOWN, getpid());
}

}  // namespace

bool start() {
  handle(SIGINT, on_interrupt, 0);
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  if (tcgetattr(fd, &saved) != 0) {
    ::close(fd);
    return false;
  }
  tty = fd;
  handle(SIGTERM, on_termination, SA_RESETHAND | SA_NODEFER);
  handle(SIGHUP, on_termination, SA_RESETHAND | SA_NODEFER);
  handle(SIGTSTP, on_stop, SA_RESTART | SA_NODEFER);
  handle(SIGCONT, on_continue, SA_RESTART);
  watch_input();
  take_over();
  return true;
}

int fd() { return tty; }

bool key_waiting() {
  if (tty < 0 || !input_arrived) return false;
  input_arrived = 0;  // cleared first, so a byte that arrives now signals again
  int queued = 0;
  if (ioctl(tty, FIONREAD, &queued) != 0 || queued <= 0) return false;
  input_arrived = 1;
  return true;
}

void clear_screen() {
  if (tty >= 0) write_all(tty, "\x1b[H\x1b[2J", 7);
}

// TCSANOW rather than TCSAFLUSH: the key that ended the run stays queued
// for the shell.
void restore() {
  if (tty >= 0 && taken) {
    tcsetattr(tty, TCSANOW, &saved);
    taken = 0;
  }
}

}  // namespace marquil::rt::terminal
