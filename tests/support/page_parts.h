// The parts of a web page that marqplay writes, for the tests that read
// one. Header-only, so that the fuzz target, built apart, can use it too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marquil::test {

// The text between `open` and the next `close` after it; empty when
// `open` is not there.
inline std::string between(std::string_view page, std::string_view open, std::string_view close) {
  std::size_t from = page.find(open);
  if (from == std::string_view::npos) return "";
  from += open.size();
  return std::string(page.substr(from, page.find(close, from) - from));
}

// The text of one of the page's data elements: "settings".
inline std::string page_data(std::string_view page, std::string_view name) {
  return between(page, "id=\"marqplay-" + std::string(name) + "\">", "</script>");
}

// Base64 (with padding) decoded; a character outside the alphabet ends it.
inline std::string decode_base64(std::string_view text) {
  static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    std::size_t value = alphabet.find(c);
    if (value == std::string_view::npos) break;
    bits = bits << 6 | static_cast<std::uint32_t>(value);
    if (++count % 4 == 0) {
      out += static_cast<char>(bits >> 16);
      out += static_cast<char>(bits >> 8);
      out += static_cast<char>(bits);
      bits = 0;
    }
  }
  if (count % 4 >= 2) out += static_cast<char>(bits >> (count % 4 == 2 ? 4 : 10));
  if (count % 4 == 3) out += static_cast<char>(bits >> 2);
  return out;
}

// Each file of a page: its settings (JSON) and its drawing operations.
struct PageFilePart {
  std::string settings, ops;
};
inline std::vector<PageFilePart> page_files(std::string_view page) {
  static constexpr std::string_view file = "<script type=\"application/json\" class=\"marqplay-file\">",
                                    ops = "<script type=\"text/plain\" class=\"marqplay-ops\">";
  std::vector<PageFilePart> out;
  for (std::size_t at = page.find(file); at != std::string_view::npos; at = page.find(file, at + 1)) {
    const std::string_view rest = page.substr(at);
    out.push_back({between(rest, file, "</script>"), decode_base64(between(rest, ops, "</script>"))});
  }
  return out;
}

}  // namespace marquil::test
