// Files written whole or not at all, for recordings, on Windows: a new file
// beside the one named, which takes the name only once it is complete (see
// AtomicOutput in byte_io.h).
#pragma once

#include <string>

#include "runtime/byte_io.h"

namespace marquil::rt {

// Opens an output for `name` (UTF-8). "-", standard output's own file, and
// a name that is no disk file (NUL, CON, a COM port, a pipe) are written in
// place, as create_output() does. A disk file, or a name that is not there
// yet, gets a new file in the same folder: the file there now is
// only checked to be writable, and stays as it is until the commit. Where
// the folder takes no new file but the file there may be written, it is
// written in place.
Opened<AtomicOutput> create_atomic_output(const std::string& name);

// Deletes the new files of outputs that are not committed: for an end by a
// control event (Ctrl-C, the window's close), from the handler's thread.
void remove_unfinished_outputs();

}  // namespace marquil::rt
