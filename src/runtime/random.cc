/*
 * Holds the draw state; from 0, the first draw is 0.
 */
#include "runtime/random.h"

namespace marquil::rt {

std::uint32_t random_seed = 0;

}  // namespace marquil::rt
