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

// For code page 437 bytes: what write_json_string writes for their UTF-8
// glyphs (rt::cp437_to_utf8), in one pass and without the quotes, into
// room for 6 bytes each and 8 more.
constexpr std::size_t cp437_json_text_room(std::size_t size) { return 6 * size + 8; }
char* write_cp437_json_text(std::string_view cp437, char* to);

}  // namespace marquil::player
