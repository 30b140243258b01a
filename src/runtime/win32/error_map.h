// How a failed Windows call becomes the I/O result that the failure texts
// explain. Windows' error codes for files are DOS's own numbers, so most
// of them are the result as they stand.
#pragma once

#include <cstdint>

#include "runtime/operation.h"

namespace marquil::rt {

// `error` is what GetLastError gave.
std::uint16_t io_result_for_error(unsigned long error, Operation op);

}  // namespace marquil::rt
