// JSON strings, for the recordings' headers and events.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace marquil::player {

// Appends `utf8` as a JSON string, quotes included: '"' and '\' escaped,
// and every control byte as \u00XX.
void append_json_string(std::string_view utf8, std::string& out);

// The same in place, into room for the most that `size` bytes can take
// (each as \u00XX, the quotes, and 8 bytes more for the last store of
// eight); returns the end of what it wrote.
constexpr std::size_t json_string_room(std::size_t size) { return 6 * size + 10; }
char* write_json_string(std::string_view utf8, char* to);

}  // namespace marquil::player
