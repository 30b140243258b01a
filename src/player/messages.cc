#include "player/messages.h"

#include <string>

#include "player/failure.h"
#include "runtime/safe_text.h"

namespace marquil::player {

namespace {

// A name or a word from outside (a file's, an option's) may hold bytes
// that drive the terminal the message is shown on: they show as \xNN.
std::string line_of(std::string_view text) {
  std::string line = "marqplay: ";
  line += rt::escape_all_controls(text);
  line += '\n';
  return line;
}

}  // namespace

void Messages::say(std::string_view text) { err_.write(line_of(text)); }

std::string Messages::line(std::string_view name, std::string_view text) {
  std::string words(name);
  words += ": ";
  words += text;
  return line_of(words);
}

void Messages::about(std::string_view name, std::string_view text) { err_.write(line(name, text)); }

void Messages::failed(std::string_view name, int error) { about(name, failure_text(error)); }

void Messages::write_failed(int error) { say("write error: " + failure_text(error)); }

}  // namespace marquil::player
