// Files written whole or not at all, for recordings: a new file beside the
// one named, which takes the name only once it is complete (see
// AtomicOutput in byte_io.h).
#pragma once

#include <string>

#include "runtime/byte_io.h"

namespace marquil::rt {

// How the new file is made before its commit.
enum class NewFile {
  // With no name at all (O_TMPFILE), so that nothing is left whatever way
  // the process ends, SIGKILL included; a named one where the file system
  // cannot.
  unnamed_first,
  // Under a hidden name of its own, removed on a failure and by the
  // signals that end the process. For tests of that path.
  named,
};

// Opens an output for `name`. "-", any other name of standard output's
// file, and a name that is no regular file (a device, a named pipe) are
// written in place, as create_output() does. A regular file, or a name
// that is not there yet, gets the new file in the same folder: the file
// there now is only checked to be writable, and stays as it is until the
// commit. A symbolic link keeps pointing where it does: what it points to
// is replaced. Where the folder takes no new file but the file there may
// be written, it is written in place.
Opened<AtomicOutput> create_atomic_output(const std::string& name, NewFile how = NewFile::unnamed_first);

// Removes the named new files of outputs that are not committed. Safe in a
// signal handler; the signals that end the process call it already.
void remove_unfinished_outputs();

}  // namespace marquil::rt
