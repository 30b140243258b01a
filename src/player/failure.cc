#include "player/failure.h"

#include <cstring>

namespace marquil::player {

std::string failure_text(int error) {
  if (error == file_shrank) return "file truncated while it played";
  return std::strerror(error);
}

}  // namespace marquil::player
