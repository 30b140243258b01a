/*
 * Copies text byte by byte, spelling out control bytes: 27 gives digits 1 and B.
 */
#include "runtime/safe_text.h"

namespace marquil::rt {

std::string escape_controls(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    // Unsigned, since a negative char would count as below 32.
    auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) {
      shown += "\\x";
      shown += hex[b >> 4];
      shown += hex[b & 15];
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace marquil::rt
