#include "runtime/posix/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>

#include "runtime/posix/descriptor.h"

// Everything here may run inside a signal handler, so it keeps to
// async-signal-safe calls (tcgetattr, tcsetattr, tcgetpgrp, getpgrp,
// sigaction, sigprocmask, raise, write, _exit, and the program's own
// at_signal_end) and to flags of type volatile sig_atomic_t.

namespace marquil::rt::terminal {

namespace {

Options options;
int tty = -1;
struct termios saved;                     // the settings to put back
struct termios ours;                      // the settings set here, as the terminal reported them
volatile sig_atomic_t wanted = 0;         // take_over() has run: hold the terminal, resumes included
volatile sig_atomic_t taken = 0;          // our settings were put in force and not given back since
volatile sig_atomic_t released = 0;       // restore() has run: never take over again
volatile sig_atomic_t input_arrived = 1;  // 1 at first: look once for keys typed ahead
volatile sig_atomic_t resume_count = 0;

char farewells[farewell_count][farewell_size];
std::size_t farewell_lengths[farewell_count];
volatile sig_atomic_t farewell_choice = 0;
volatile sig_atomic_t pause_choice = 0;

// The kernel tells of input with this signal rather than SIGIO. Enabling
// O_ASYNC on a terminal makes its foreground process group the signal's
// receiver until F_SETOWN names this process; a key pressed in that moment
// would reach every process of the job, and SIGIO's default action ends a
// process (a pager behind a pipe, say). SIGURG is ignored by default.
constexpr int input_signal = SIGURG;

// The signals handled here, by what their default action does.
constexpr int stop_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
// A fault raised by the kernel comes back when its instruction runs again.
constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// SIGPIPE and SIGXFSZ belong here too; a program that ignores them before
// open() keeps them ignored. The real-time signals end a process as well.
constexpr int ending_signals[] = {
    SIGHUP,    SIGQUIT, SIGTRAP, SIGABRT,   SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM,
    SIGTERM,   SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// What each signal did before open(): an ending signal goes back to it to
// end the process, so a handler of the sanitizers' runtime still reports
// a fault.
struct sigaction previous[NSIG];

// Every handler runs with all of these blocked, so no two ever work on the
// settings at once, and the main thread blocks them too while it does.
sigset_t handled;

template <typename F>
void each_ending_signal(F f) {
  for (int sig : fault_signals) f(sig);
  for (int sig : ending_signals) f(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig);
}

void make_handled_set() {
  sigemptyset(&handled);
  sigaddset(&handled, SIGINT);
  sigaddset(&handled, SIGCONT);
  sigaddset(&handled, input_signal);
  for (int sig : stop_signals) sigaddset(&handled, sig);
  each_ending_signal([](int sig) { sigaddset(&handled, sig); });
}

void block(sigset_t& before) { sigprocmask(SIG_BLOCK, &handled, &before); }
void unblock(const sigset_t& before) { sigprocmask(SIG_SETMASK, &before, nullptr); }

// Only a process in the terminal's foreground group may change its
// settings: from the background, tcsetattr would stop us with SIGTTOU.
bool in_foreground() { return tcgetpgrp(tty) == getpgrp(); }

int set_settings(const struct termios& t) {
  int r;
  do r = tcsetattr(tty, TCSANOW, &t);
  while (r != 0 && errno == EINTR);
  return r;
}

bool same_settings(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         a.c_line == b.c_line && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// True while the terminal holds the settings set here.
bool holds_ours() {
  struct termios now;
  return taken && tcgetattr(tty, &now) == 0 && same_settings(now, ours);
}

// Input becomes non-canonical without echo; nothing else changes.
//   ICANON off  Keys are not gathered into lines: one key press is a byte in
//               the input queue at once, without Enter, and the erase and
//               kill keys are bytes like any other.
//   ECHO off    The key that ends the run is not drawn over the picture.
//   VMIN 1      With ICANON off these two say what a read waits for: one
//   VTIME 0     byte at least, with no timer.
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
// which are waiting keys like any other. What the terminal reports back is
// kept as ours: a pseudo-terminal may not take every bit as given.
// Runs with the handled signals blocked.
void apply() {
  if (!in_foreground()) return;
  struct termios now;
  if (tcgetattr(tty, &now) != 0) return;
  struct termios raw = now;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (set_settings(raw) != 0) return;
  saved = now;
  if (tcgetattr(tty, &ours) != 0) ours = raw;
  taken = 1;
}

// The restore rule: the saved settings go back only over our own.
// TCSANOW rather than TCSAFLUSH here too: the key that ended the run stays
// queued for the shell. Runs with the handled signals blocked.
void put_back() {
  if (tty < 0 || !taken) return;
  if (holds_ours()) set_settings(saved);
  taken = 0;
}

void write_text(int choice) {
  if (tty >= 0 && choice > 0 && choice < farewell_count) write_all(tty, farewells[choice], farewell_lengths[choice]);
}

void write_farewell() {
  int choice = farewell_choice;
  farewell_choice = 0;
  write_text(choice);
}

// The way out of every signal that ends the process: the farewell, the
// settings, and the program's own last work.
void leave() {
  write_farewell();
  put_back();
  released = 1;
  if (options.at_signal_end != nullptr) options.at_signal_end();
}

void install(int sig, void (*fn)(int), int flags) {
  struct sigaction sa = {};
  sa.sa_handler = fn;
  sa.sa_flags = flags;
  sa.sa_mask = handled;
  if (flags & SA_NODEFER) sigdelset(&sa.sa_mask, sig);  // the handler raises it again
  sigaction(sig, &sa, nullptr);
}

// Ends the process by the signal: its action from before open() comes back,
// and the signal, raised again, is let through. A fault from the kernel
// needs no raise: returning runs the instruction again, which faults into
// that action with its own context. Should an earlier handler return, the
// default action ends the process, and failing that, the exit status a
// shell would show for the signal.
void end_by(int sig, bool refaults) {
  sigaction(sig, &previous[sig], nullptr);
  if (refaults) return;
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, sig);
  raise(sig);
  sigprocmask(SIG_UNBLOCK, &just, nullptr);
  signal(sig, SIG_DFL);
  raise(sig);
  _exit(128 + sig);
}

bool is_fault(int sig) {
  for (int f : fault_signals)
    if (f == sig) return true;
  return false;
}

void on_ending(int sig, siginfo_t* info, void*) {
  leave();
  end_by(sig, is_fault(sig) && info != nullptr && info->si_code > 0);
}

// Ctrl-C.
void on_interrupt(int sig) {
  leave();
  if (options.interrupt == Interrupt::exit_255) _exit(255);
  end_by(sig, false);
}

void on_stop(int sig);

void install_stop(int sig) { install(sig, on_stop, SA_RESTART | SA_NODEFER); }

// Ctrl-Z, or a terminal access from the background: the pause is written
// and the settings go back while we are stopped. The stop itself is the signal's default action,
// raised again (SA_NODEFER lets it act inside the handler). SIGCONT stays
// blocked in here, so on_continue runs once this handler has returned.
void on_stop(int sig) {
  int saved_errno = errno;
  if (tty >= 0 && in_foreground()) write_text(pause_choice);
  put_back();
  signal(sig, SIG_DFL);
  raise(sig);
  install_stop(sig);
  errno = saved_errno;
}

// Resumed. Where the terminal no longer holds our settings (we gave them
// back for the stop, or something changed them while we were stopped), the
// ones in force are read again, since the user may have changed them
// meanwhile (stty speed, say): those are the ones to put back at the end.
// Keys typed during the stop are looked for at the next key test.
void on_continue(int) {
  int saved_errno = errno;
  if (tty >= 0 && wanted && !released && !holds_ours()) {
    taken = 0;
    apply();
  }
  input_arrived = 1;
  resume_count = resume_count + 1;
  errno = saved_errno;
}

void on_input(int) { input_arrived = 1; }

// Ask the kernel for a signal when input reaches the terminal, sent to this
// process alone (see input_signal).
void watch_input() {
  install(input_signal, on_input, SA_RESTART);
  fcntl(tty, F_SETSIG, input_signal);
  int flags = fcntl(tty, F_GETFL);
  if (flags >= 0) fcntl(tty, F_SETFL, flags | O_ASYNC);
  fcntl(tty, F_SETOWN, getpid());
}

bool ignored(int sig) { return previous[sig].sa_handler == SIG_IGN && !(previous[sig].sa_flags & SA_SIGINFO); }

// A signal ignored when the program started (nohup, a shell's background
// job) stays ignored.
void install_handlers() {
  make_handled_set();
  sigaction(SIGINT, nullptr, &previous[SIGINT]);
  if (!ignored(SIGINT)) install(SIGINT, on_interrupt, 0);
  for (int sig : stop_signals) {
    sigaction(sig, nullptr, &previous[sig]);
    if (!ignored(sig)) install_stop(sig);
  }
  install(SIGCONT, on_continue, SA_RESTART);
  each_ending_signal([](int sig) {
    sigaction(sig, nullptr, &previous[sig]);
    if (ignored(sig)) return;
    struct sigaction sa = {};
    sa.sa_sigaction = on_ending;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sa.sa_mask = handled;
    sigaction(sig, &sa, nullptr);
  });
}

}  // namespace

bool open(const Options& o) {
  options = o;
  install_handlers();
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct termios t;
  if (tcgetattr(fd, &t) != 0) {
    ::close(fd);
    return false;
  }
  tty = fd;
  return true;
}

int fd() { return tty; }

void take_over() {
  if (tty < 0 || released) return;
  sigset_t before;
  block(before);
  if (!wanted) {
    wanted = 1;
    if (options.input_signal) watch_input();
  }
  if (!taken) apply();
  unblock(before);
}

bool key_waiting() {
  if (tty < 0 || !wanted || !input_arrived) return false;
  // Cleared first, so that a byte that arrives now signals again.
  if (options.input_signal) input_arrived = 0;
  int queued = 0;
  if (ioctl(tty, FIONREAD, &queued) != 0 || queued <= 0) return false;
  input_arrived = 1;
  return true;
}

void take_waiting_input() {
  char buffer[256];
  int queued = 0;
  while (tty >= 0 && ioctl(tty, FIONREAD, &queued) == 0 && queued > 0) {
    ssize_t n = ::read(tty, buffer, std::min<std::size_t>(sizeof buffer, static_cast<std::size_t>(queued)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
  }
}

const volatile sig_atomic_t* input_flag() {
  static const volatile sig_atomic_t never = 0;
  return tty >= 0 && wanted ? &input_arrived : &never;
}

void clear_screen() {
  if (tty >= 0) write_all(tty, "\x1b[H\x1b[2J", 7);
}

void prepare_farewell(int choice, std::string_view text) {
  if (choice <= 0 || choice >= farewell_count) return;
  std::size_t n = text.size() < farewell_size ? text.size() : farewell_size;
  text.copy(farewells[choice], n);
  farewell_lengths[choice] = n;
}

void choose_farewell(int choice) { farewell_choice = choice; }

void choose_pause(int choice) { pause_choice = choice; }

void say_farewell() {
  sigset_t before;
  block(before);
  write_farewell();
  unblock(before);
}

void restore() {
  sigset_t before;
  block(before);
  put_back();
  released = 1;
  unblock(before);
}

unsigned resumes() { return static_cast<unsigned>(resume_count); }

}  // namespace marquil::rt::terminal
