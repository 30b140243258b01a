// How a failed system call becomes the I/O result that the failure texts
// explain.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/operation.h"

namespace marquil::rt {

// `name` is the name being opened; it matters only for ENOENT, which means
// "Path not found" when the name's directory part does not exist.
std::uint16_t io_result_for_errno(int error, Operation op, std::string_view name = {});

}  // namespace marquil::rt
