// Room on the disk set aside for a file before it is written.
//
// A file whose final size is known gets its blocks in one fallocate call,
// with FALLOC_FL_KEEP_SIZE: its size stays as it is, so nothing changes for
// a reader, and the writes that follow land in blocks that are already
// there instead of each being booked by the filesystem's delayed
// allocation. Whatever the writes did not use is given back before the
// file is closed, or on the way out of the process.
#pragma once

#include <cstdint>
#include <optional>

namespace marquil::rt::disk_reservation {

// The bytes left to read from the regular file open on fd; nothing for
// anything else (a device, a pipe, a terminal).
std::optional<std::uint64_t> regular_file_left(int fd);

// Sets aside room for `bytes` more bytes from the current offset of the
// regular file open for writing on fd. Only a hint: where the filesystem
// refuses (it cannot, or there is not that much room), whatever it set
// aside is given back at once and the file is as before. One file at a
// time; a second reservation while one is held is not made.
void reserve(int fd, std::uint64_t bytes);

// Gives back what the file on fd did not use: every block past its end.
// Nothing when fd holds no reservation. Call it before closing fd.
void give_back(int fd);

// The same for whichever file holds a reservation. Safe in a signal
// handler.
void give_back_all();

}  // namespace marquil::rt::disk_reservation
