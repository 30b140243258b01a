/*
 * Defines the one state object; a reset rebuilds it at the same address.
 */
#include "driver/state.h"

#include <memory>

namespace marquil {

ProgramState state;

void reset_program_state() {
  std::destroy_at(&state);
  std::construct_at(&state);
  rt::pending_io_result = 0;
}

}  // namespace marquil
