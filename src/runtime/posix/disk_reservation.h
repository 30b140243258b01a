// Room on the disk set aside for a file before it is written.
//
// A file whose final size is known gets its blocks ahead of its writes,
// with fallocate and FALLOC_FL_KEEP_SIZE: its size stays as it is, so
// nothing changes for a reader, and the writes that follow land in blocks
// that are already there instead of each being booked by the filesystem's
// delayed allocation. The room is set aside a step at a time, never more
// than `step` past the last byte written, so that a process killed where
// no handler runs (SIGKILL, a crash) leaves at most one step of blocks past
// the end of its file. Whatever the writes did not use is given back before
// the file is closed, or on the way out of the process.
#pragma once

#include <cstdint>
#include <optional>

namespace marquil::rt::disk_reservation {

// How far ahead of the writes the room reaches at most.
inline constexpr std::uint64_t step = std::uint64_t{64} << 20;

// The bytes left to read from the regular file open on fd; nothing for
// anything else (a device, a pipe, a terminal).
std::optional<std::uint64_t> regular_file_left(int fd);

// Sets aside room for `bytes` more bytes from the current offset of the
// regular file open for writing on fd: the first step now, the others as
// wrote() reports the writes. Only a hint: where the filesystem refuses (it
// cannot, or there is not that much room), whatever it set aside is given
// back at once, the file is as before and no more is asked for. One file at
// a time; a second reservation while one is held is not made.
void reserve(int fd, std::uint64_t bytes);

// The file on fd has been written `bytes` further: once the room ahead of
// the writes has shrunk to half a step, the next step is set aside. Nothing
// when fd holds no reservation.
void wrote(int fd, std::uint64_t bytes);

// Gives back what the file on fd did not use: every block past its end.
// Nothing when fd holds no reservation. Call it before closing fd.
void give_back(int fd);

// The same for whichever file holds a reservation. Safe in a signal
// handler.
void give_back_all();

}  // namespace marquil::rt::disk_reservation
