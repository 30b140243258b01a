// The program's fixed texts and sequences, written out independently of the
// program's own copies, for the tests to compare with.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace marquil::test {

inline const std::string opening_sequence = "\x1b[0m\x1b[2J";
inline const std::string closing_sequence = "\x1b[0m\x1b[25;80H";
inline constexpr std::size_t standard_title_size = 976;
inline constexpr std::size_t drop_title_size = 1034;
inline const std::string no_tty_reason = "Disk not ready";

// What a plain ticker step writes for a bar, and what a fancy one writes for
// the step's two characters.
inline std::string plain_step(const std::string& bar) { return "\x1b[11;20H\x1b[34;47m" + bar; }
inline std::string fancy_step(const std::string& pair) { return "\x1b[11;20H\x1b[2P\x1b[11;58H" + pair; }

// The echo: the program's path and every word, each followed by one space,
// cut at 255 bytes, then CR LF.
inline std::string echo_line(const std::string& path, const std::vector<std::string>& words) {
  std::string s = path + " ";
  for (const std::string& w : words) s += w + " ";
  return s.substr(0, 255) + "\r\n";
}

inline std::string report_1(const std::string& reason) {
  return "Sorry, but I wasn't able to open the CONSOL device for\r\n"
         "output. Execution will continue normally (hopefully).\r\n"
         "The reason for this error was: " +
         reason +
         "\r\n"
         "make any sence?\r\n"
         "Anyway, if any other error occures, I won't be able to\r\n"
         "notify ya.. (Arn't you glad you didn't drink that third cup of coffee??\r\n";
}

inline std::string report_2(const std::string& word, const std::string& reason) {
  return "Sorry, I was unable to open '" + word + "' for input.\r\n" + "The reason being: " + reason +
         "\r\n"
         "Without the infile, not much we can do here, so I'm\r\n"
         "gonna have to quit prematurely.. try try again\r\n";
}

inline std::string report_3(const std::string& word, const std::string& reason) {
  return "Oooops, couldn't open '" + word + "' for output\r\n" + "probible cause seems to be: " + reason +
         "\r\n"
         "check with the docs for trouble shooting help (hopefully)\r\n"
         "\r\n"
         "Shutting down before ya got to see anything.. *SIGH*\r\n";
}

// The usage screen: twelve lines, 512 bytes with their line ends.
inline const std::vector<std::string> usage_lines = {
    "",
    "Marquil v .00003\xE1 - plays a text file as an ANSI marquee",
    "",
    "   Usage: MARQUIL [INFILE] [OUTFILE] <DELAY> <options>",
    "",
    "      Example: MARQUIL \\AUTOEXEC.BAT CON 3 /F",
    "",
    "         INFILE.............................. File to be read in",
    "         OUTFILE............................. File to make",
    "         delay............................... Delay (in nulls) between lines",
    "         /f.................................. FancyAnsi (Insert/delete used)",
    "         /d.................................. Drop from top",
};

inline std::string usage_text() {
  std::string text;
  for (const std::string& l : usage_lines) text += l + "\r\n";
  return text;
}

// A text of CR LF lines as the lines each write group carries.
inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at) + 2;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

}  // namespace marquil::test
