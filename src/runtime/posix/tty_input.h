// Input waiting at a terminal.
#pragma once

namespace marquil::rt {

// Reads and drops the bytes waiting in the terminal's input queue, as a
// pager takes the key that ends it: the key (all the bytes of one, such as
// an arrow's escape sequence) goes no further. Reads nothing that has not
// arrived yet.
void take_waiting_input(int fd);

}  // namespace marquil::rt
