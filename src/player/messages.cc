#include "player/messages.h"

#include <string>

#include "player/failure.h"

namespace marquil::player {

void Messages::say(std::string_view text) {
  std::string line = "marqplay: ";
  line += text;
  line += '\n';
  err_.write(line);
}

std::string Messages::line(std::string_view name, std::string_view text) {
  std::string line = "marqplay: ";
  line += name;
  line += ": ";
  line += text;
  line += '\n';
  return line;
}

void Messages::about(std::string_view name, std::string_view text) { err_.write(line(name, text)); }

void Messages::failed(std::string_view name, int error) { about(name, failure_text(error)); }

void Messages::write_failed(int error) { say("write error: " + failure_text(error)); }

}  // namespace marquil::player
