// The controlling terminal as the local screen and keyboard.
//
// At start its settings are saved and its input is switched to
// non-canonical mode without echo, so that a single key press is a waiting
// key. The saved settings come back on every way out: a normal end, the
// reports, Ctrl-C, Ctrl-\, SIGTERM, SIGHUP, and while the program is
// stopped by Ctrl-Z. With no controlling terminal every operation here is a
// no-op and the key test is always false.
#pragma once

#include <csignal>

namespace marquil::rt::terminal {

// Installs the signal handlers (Ctrl-C ends the process with exit code 255
// whether or not there is a terminal), then opens the controlling terminal
// and takes it over; false when there is none.
bool start();
// The terminal's file descriptor, or -1 when there is none.
int fd();
// True when the terminal's input queue holds a byte. It reads nothing, and
// costs no system call until input has arrived.
bool key_waiting();
// Up whenever key_waiting may find a key; never up without a terminal.
const volatile sig_atomic_t* input_flag();
// ESC "[H" ESC "[2J" to the terminal.
void clear_screen();
// Puts the saved settings back for good, on the way out: nothing takes the
// terminal over again after it, not even a resume. Safe in a signal handler.
void restore();
// How many times the process has been resumed (SIGCONT) since it started.
unsigned resumes();

}  // namespace marquil::rt::terminal
