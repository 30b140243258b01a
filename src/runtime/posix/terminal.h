// The controlling terminal as the local screen and keyboard, for a program
// that writes to it and wants a single key press to count.
//
// Two steps, so that a program can decide late whether it wants the
// keyboard at all:
//  - open() installs the signal handlers and opens the terminal. Its
//    settings are not touched.
//  - take_over() saves the settings in force and switches input to
//    non-canonical mode without echo. A program that feeds another one
//    (a pager behind a pipe, say) simply never calls it, and leaves the
//    terminal to that program.
//
// The restore rule: on every way out (restore(), Ctrl-C, every signal whose
// default action ends the process) and while the process is stopped (Ctrl-Z,
// SIGTTIN, SIGTTOU), the saved settings are put back only where the
// terminal still holds the ones set here. If another program has changed
// them since, they are left as that program set them. On a resume they are
// read again and taken over anew.
//
// With no controlling terminal, every operation on it is a no-op and the key
// test is always false; the handlers are installed all the same, so Ctrl-C
// ends the process as Options says.
//
// Everything a handler touches is async-signal-safe. The functions below
// may be called from the program's one thread only, except where they say.
#pragma once

#include <csignal>
#include <cstddef>
#include <string_view>

namespace marquil::rt::terminal {

// How Ctrl-C ends the process, once the settings are back.
enum class Interrupt : unsigned char {
  exit_255,   // _exit(255), with no message
  by_signal,  // by SIGINT itself, so that a shell sees 130 and stops a loop
};

struct Options {
  Interrupt interrupt = Interrupt::exit_255;
  // key_waiting() learns of input from a signal that the kernel sends when a
  // byte reaches the terminal, so that a key test costs no system call
  // until then. A program that waits on fd() with poll() and reads its keys
  // itself has no use for it.
  bool input_signal = true;
  // The program's own work on the way out of every signal that ends the
  // process (Ctrl-C included), after the settings are back: giving back
  // room on the disk, say. It must be async-signal-safe. None by default.
  void (*at_signal_end)() = nullptr;
};

// Installs the handlers, then opens the controlling terminal; false when
// there is none. Call once, before anything else here.
bool open(const Options& options = {});
// The terminal's file descriptor, or -1 when there is none.
int fd();

// Saves the settings in force and takes the terminal over: input
// non-canonical, no echo, one byte at a time. The signals are blocked
// across the change and its record, so none can find it half done. From
// the background (where changing the settings would stop the process) the
// settings are left alone until a resume finds the process in the
// foreground; the key test works either way. Does nothing after restore().
void take_over();

// True when the terminal's input queue holds a byte; reads nothing. Always
// false until take_over(). With the input signal it costs no system call
// until input has arrived.
bool key_waiting();
// Reads and drops the bytes waiting in the terminal's input queue, as a
// pager takes the key that ends it: the key (all the bytes of one, such as
// an arrow's escape sequence) goes no further. Reads nothing that has not
// arrived yet.
void take_waiting_input();
// Up whenever key_waiting may find a key; never up before take_over() or
// without a terminal.
const volatile sig_atomic_t* input_flag();

// ESC "[H" ESC "[2J" to the terminal.
void clear_screen();

// The farewell: a short text written to the terminal when a signal ends the
// process (Ctrl-C included), before the settings come back, so that the
// shell's prompt starts clean. The program prepares up to farewell_count
// texts, for the farewell and for the pause below, and chooses one of them
// for each as its output goes; choice 0 is no text and is in force at
// start.
inline constexpr int farewell_count = 4;
inline constexpr std::size_t farewell_size = 48;
// Sets the text of choice 1 to farewell_count - 1, cut to farewell_size
// bytes. Call before that choice is made.
void prepare_farewell(int choice, std::string_view text);
// Makes a prepared text the farewell; 0 for none. Safe in a signal handler,
// and cheap enough to call on every write.
void choose_farewell(int choice);
// Writes the chosen farewell now (for an end that is not a signal's) and
// chooses none, so that it is never written twice.
void say_farewell();

// The pause: one of the prepared texts, written to the terminal when the
// process is stopped from the foreground (Ctrl-Z), before the settings go
// back, so that the shell's prompt shows in the default colours on a line
// of its own. Choice 0, no text, is in force at start. A stop from the
// background (SIGTTIN, SIGTTOU) writes nothing: the terminal is another
// job's then. Safe in a signal handler, and cheap enough to call on every
// write.
void choose_pause(int choice);

// Puts the saved settings back for good (under the restore rule), on the way
// out: nothing takes the terminal over again after it, not even a resume.
// Safe in a signal handler.
void restore();
// How many times the process has been resumed (SIGCONT) since it started.
unsigned resumes();

}  // namespace marquil::rt::terminal
