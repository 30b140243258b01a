// Opening and writing a file descriptor through the interruptions of signal
// handlers, and emptying the file it is open on.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace marquil::rt {

// open(2), again for as long as a signal cuts it short.
int open_retrying(const char* path, int flags, mode_t mode = 0);

// Opens /dev/null on each of the three standard descriptors that is
// closed, so that no file opened later takes its number: a message meant
// for standard error would otherwise land in it. Returns which ones were
// closed: bit n for descriptor n.
unsigned fill_closed_standard_descriptors();

// Empties the file open for writing on fd, whose status is `st`, when it is
// a regular file that holds something: one that is empty already is left
// alone, since on ext4 emptying a file, even an empty one, makes its close
// write all the new data out. 0, or the errno of the call that failed.
int empty_file(int fd, const struct stat& st);

// Writes all the bytes, in as many calls as it takes: 0, or the errno of
// the call that failed (ENOSPC for one that wrote nothing). Safe in a
// signal handler.
int write_all(int fd, const char* data, std::size_t size);

}  // namespace marquil::rt
