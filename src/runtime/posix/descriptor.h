// Opening and writing a file descriptor through the interruptions of signal
// handlers.
#pragma once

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

// Writes all the bytes, in as many calls as it takes: 0, or the errno of
// the call that failed (ENOSPC for one that wrote nothing). Safe in a
// signal handler.
int write_all(int fd, const char* data, std::size_t size);

}  // namespace marquil::rt
