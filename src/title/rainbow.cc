/*
 * Sends each byte as a six-byte group with its own colour; empty text draws nothing.
 */
#include "title/rainbow.h"

#include "driver/state.h"
#include "runtime/random.h"
#include "runtime/text_stream.h"

namespace marquil {

void write_rainbow(std::string_view text) {
  for (char c : text) {
    // A draw of 3 gives '4', hence SGR 34.
    char group[] = {'\x1b', '[', '3', static_cast<char>('1' + rt::random_below(7)), 'm', c};
    rt::write_text(state.output_stream, std::string_view(group, sizeof group));
    rt::end_write(state.output_stream);
  }
}

}  // namespace marquil
