#include "runtime/posix/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <initializer_list>

#include "runtime/posix/disk_reservation.h"

// Everything here may run inside a signal handler, so it keeps to
// async-signal-safe calls (tcgetattr, tcsetattr, tcgetpgrp, getpgrp,
// sigaction, sigprocmask, raise, write, _exit, and the disk room's
// give_back_all) and to flags of type volatile sig_atomic_t.

namespace marquil::rt::terminal {

namespace {

int tty = -1;
struct termios saved;                     // the settings to put back
volatile sig_atomic_t taken = 0;          // our settings are in force
volatile sig_atomic_t released = 0;       // restore() has run: never take over again
volatile sig_atomic_t input_arrived = 1;  // 1 at start: look once for typed-ahead keys
volatile sig_atomic_t resume_count = 0;

// The kernel tells of input with this signal rather than SIGIO. Enabling
// O_ASYNC on a terminal makes its foreground process group the signal's
// receiver until F_SETOWN names this process; a key pressed in that moment
// would reach every process of the job, and SIGIO's default action ends a
// process (a pager behind a pipe, say). SIGURG is ignored by default.
constexpr int input_signal = SIGURG;

// The signals whose handlers work on the settings. Each of those handlers
// runs with all of them blocked, so no two ever work on `saved` at once,
// and restore() blocks them too.
constexpr int settings_signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT};

sigset_t settings_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : settings_signals) sigaddset(&set, sig);
  return set;
}

// Only a process in the terminal's foreground group may change its
// settings: from the background, tcsetattr would stop us with SIGTTOU.
bool in_foreground() { return tcgetpgrp(tty) == getpgrp(); }

int set_settings(const struct termios& t) {
  int r;
  do r = tcsetattr(tty, TCSANOW, &t);
  while (r != 0 && errno == EINTR);
  return r;
}

// Input becomes non-canonical without echo; nothing else changes.
//   ICANON off  Keys are not gathered into lines: one key press is a byte in
//               the input queue at once, without Enter, and the erase and
//               kill keys are bytes like any other.
//   ECHO off    The key that ends the run is not drawn over the picture.
//   VMIN 1      With ICANON off these two say what a read waits for: one
//   VTIME 0     byte at least, with no timer. The program reads the
//               terminal only when it is named as INFILE.
// Left as they are:
//   ISIG        Ctrl-C, Ctrl-\ and Ctrl-Z still send their signals; the
//               handlers below turn them into a clean end or stop.
//   IXON        Ctrl-S and Ctrl-Q still pause and resume the output.
//   ICRNL and the other input flags: a key is queued as it always is.
//   OPOST and the output flags: output is processed as for any program.
//   IEXTEN, ECHOE, ECHOK, ECHONL, ECHOCTL: they act on line editing or on
//               the echo, and both are off.
//   c_cflag     The line itself, its speed included, which CON's pacing
//               reads.
// TCSANOW applies it at once; TCSAFLUSH would throw away keys typed ahead,
// which are waiting keys like any other.
void take_over() {
  if (tty < 0 || released || !in_foreground()) return;
  struct termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (set_settings(raw) == 0) taken = 1;
}

// TCSANOW rather than TCSAFLUSH here too: the key that ended the run stays
// queued for the shell.
void put_back() {
  if (tty < 0 || !taken) return;
  set_settings(saved);
  taken = 0;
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

void handle(int sig, void (*fn)(int), int flags) {
  struct sigaction sa = {};
  sa.sa_handler = fn;
  sa.sa_flags = flags;
  sa.sa_mask = settings_signal_set();
  if (flags & SA_NODEFER) sigdelset(&sa.sa_mask, sig);  // the handler raises it again
  sigaction(sig, &sa, nullptr);
}

void on_input(int) { input_arrived = 1; }

// Ctrl-C: the settings back, the unused room on the disk too, and exit
// code 255 without a word.
void on_interrupt(int) {
  put_back();
  disk_reservation::give_back_all();
  _exit(255);
}

// SIGTERM, SIGHUP and Ctrl-\: the settings and the unused room on the disk
// back, then the signal's own default action, so the parent sees the
// process end by that signal.
// SA_RESETHAND has made the action the default one already, and
// SA_NODEFER lets the raise act at once.
void on_termination(int sig) {
  int saved_errno = errno;
  put_back();
  released = 1;
  disk_reservation::give_back_all();
  raise(sig);
  errno = saved_errno;
}

void on_stop(int);

void handle_stop() { handle(SIGTSTP, on_stop, SA_RESTART | SA_NODEFER); }

// Ctrl-Z: the shell gets its settings back while we are stopped. The stop
// itself is SIGTSTP's default action, raised again (SA_NODEFER lets it act
// inside the handler). SIGCONT stays blocked in here, so on_continue runs
// once this handler has returned.
void on_stop(int) {
  int saved_errno = errno;
  put_back();
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  handle_stop();
  errno = saved_errno;
}

// Resumed. After our own stop the settings are read again, since the user
// may have changed them meanwhile (stty speed, say): those are the ones to
// put back at the end. Any other SIGCONT finds our settings in force and
// sets them once more, in case something changed them while we were
// stopped. Keys typed during the stop are looked for at the next key test.
void on_continue(int) {
  int saved_errno = errno;
  if (tty >= 0 && !released) {
    struct termios now;
    if (!taken && tcgetattr(tty, &now) == 0) saved = now;
    taken = 0;
    take_over();
  }
  input_arrived = 1;
  resume_count = resume_count + 1;
  errno = saved_errno;
}

// Ask the kernel for a signal when input reaches the terminal, sent to this
// process alone (see input_signal).
void watch_input() {
  handle(input_signal, on_input, SA_RESTART);
  fcntl(tty, F_SETSIG, input_signal);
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
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) handle(sig, on_termination, SA_RESETHAND | SA_NODEFER);
  handle_stop();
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

void restore() {
  sigset_t block = settings_signal_set(), before;
  sigprocmask(SIG_BLOCK, &block, &before);
  put_back();
  released = 1;
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

const volatile sig_atomic_t* input_flag() {
  static const volatile sig_atomic_t never = 0;
  return tty >= 0 ? &input_arrived : &never;
}

unsigned resumes() { return static_cast<unsigned>(resume_count); }

}  // namespace marquil::rt::terminal
