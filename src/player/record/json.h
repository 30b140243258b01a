// JSON strings, for the recordings' headers and events.
#pragma once

#include <string>
#include <string_view>

namespace marquil::player {

// Appends `utf8` as a JSON string, quotes included: '"' and '\' escaped,
// and every control byte as \u00XX.
void append_json_string(std::string_view utf8, std::string& out);

}  // namespace marquil::player
