/*
 * Words the runtime's two own reasons first, since strerror() is only for errno values.
 */
#include "player/failure.h"

#include <cstring>

#include "runtime/byte_io.h"

namespace marquil::player {

std::string failure_text(int error) {
  if (error == rt::file_shrank) return "file truncated while it played";
  if (error == rt::key_pressed) return "read ended by a key";
  return std::strerror(error);
}

}  // namespace marquil::player
