// The controlling terminal as the local screen and keyboard.
//
// At start its settings are saved and its input is switched to
// non-canonical mode without echo, so that a single key press is a waiting
// key. The saved settings come back on every way out: a normal end, the
// reports, Ctrl-C, SIGTERM, SIGHUP, and while the program is stopped by
// Ctrl-Z. With no controlling terminal every operation here is a no-op and
// the key test is always false.
#pragma once

#include <cstddef>

namespace marquil::rt::terminal {

// Opens the controlling terminal and takes it over; false when there is none.
bool start();
// The terminal's file descriptor, or -1 when there is none.
int fd();
// True when the terminal's input queue holds a byte. It reads nothing, and
// costs no system call until input has arrived.
bool key_waiting();
// ESC "[H" ESC "[2J" to the terminal.
void clear_screen();
// Puts the saved settings back. Safe to call from a signal handler.
void restore();

}  // namespace marquil::rt::terminal
