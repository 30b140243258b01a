// The layered PC screen against the model as it was before it was layered
// (support/old_pc_screen.h), byte for byte: what it writes, and what each
// step tells, for the same input in the same pieces.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "player/screen/pc_screen.h"
#include "support/old_pc_screen.h"
#include "support/pc_screen_shortcuts.h"
#include "support/random_art.h"
#include "support/screen_fixtures.h"

namespace marquil::test {
namespace {

using player::PcScreen;
using player::ScreenSettings;
using player::ScreenText;

// Plays the art through one screen from open to close and returns a transcript: the bytes written,
// with marks for what each step told. A template, since the two models are separate types that
// answer the same calls.
template <typename Screen>
std::string played(Screen& screen, const std::string& art, std::size_t piece, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string out;
  screen.open(out);
  for (std::size_t at = 0; at < art.size();) {
    // A piece of 0 asks for random lengths of 1 to 200 bytes; substr shortens the last piece to
    // what is left.
    std::string_view rest = std::string_view(art).substr(at, piece > 0 ? piece : 1 + random() % 200);
    at += rest.size();
    while (!rest.empty()) {
      // A step may use only part of the piece, so the rest goes in again; the loop ends only if
      // the steps keep using bytes.
      const auto step = screen.convert(rest, out);
      rest.remove_prefix(step.used);
      // The state goes in right after the bytes of its step, so a difference shows even where the
      // output stays the same.
      out += "|" + std::to_string(step.used) + "," + std::to_string(step.speed.value_or(1)) + "," +
             std::to_string(screen.row()) + "," + std::to_string(screen.column()) + "," +
             std::to_string(screen.held()) + "," + std::to_string(screen.at_line_start()) + "|";
    }
    // The draws depend on the seed and the art's length, never on what the screen answers, so both
    // models get the same cuts and the same extra calls.
    if (random() % 13 == 0) {
      out += "<" + screen.colours() + ">";
    }
    // The input goes on after this, so the state that a file's end leaves behind is compared too.
    if (random() % 29 == 0) {
      screen.end_file(out);
      out += "#";
    }
  }
  screen.end_file(out);
  std::string settled;
  screen.settle(settled);
  out += settled + "!";
  screen.resume(out);
  screen.close(out);
  return out;
}

TEST(Oracle, TheLayersWriteWhatTheOldModelWrote) {
  std::vector<std::string> inputs = marquil_streams();
  for (const std::string& run : marquil_runs()) inputs.push_back(run);
  for (const Fixture& f : fixtures()) inputs.push_back(f.art);
  for (std::uint32_t seed = 0; seed < 60; ++seed) inputs.push_back(random_art(seed));
  std::vector<ScreenSettings> settings = screen_shapes();
  // Makes the indices 7 and 8 below valid however many shapes came back.
  settings.resize(9);
  settings[7].columns = 132;
  settings[7].view_columns = 100;
  settings[7].view_rows = 50;
  settings[8].text = ScreenText::utf8;
  settings[8].view_columns = 84;
  settings[8].view_rows = 28;
  std::size_t differ = 0, compared = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    for (std::size_t k = 0; k < settings.size(); ++k) {
      const ScreenSettings& s = settings[k];
      oracle::ScreenSettings o;
      o.columns = s.columns;
      o.rows = s.rows;
      o.view_columns = s.view_columns;
      o.view_rows = s.view_rows;
      // The cast holds only while both enums give their values the same numbers.
      o.text = static_cast<oracle::ScreenText>(s.text);
      o.palette = s.palette;
      o.ice = s.ice;
      for (std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}, inputs[i].size()}) {
        for (bool shortcuts : {true, false}) {
          // Input 2 with settings 3 gives 65, for every piece size and with shortcuts on or off.
          const auto seed = static_cast<std::uint32_t>(i * 31 + k);
          oracle::OldPcScreen old(o);
          old.shortcuts(shortcuts);
          PcScreen now(s);
          if (!shortcuts) player::PcScreenShortcuts::turn_off(now);
          const std::string a = played(old, inputs[i], piece, seed), b = played(now, inputs[i], piece, seed);
          ++compared;
          if (a != b) {
            ++differ;
            // Counted before the test, so the first four differences are printed and later ones
            // only counted.
            if (differ < 5) {
              std::size_t at = 0;
              while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
              // Shows 120 bytes from 40 before the difference: at 100, bytes 60 to 179; at 10,
              // from the start.
              ADD_FAILURE() << "input " << i << ", settings " << k << ", pieces " << piece << ", shortcuts "
                            << shortcuts << ": at " << at
                            << "\nold: " << testing::PrintToString(a.substr(at > 40 ? at - 40 : 0, 120))
                            << "\nnew: " << testing::PrintToString(b.substr(at > 40 ? at - 40 : 0, 120));
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(differ, 0u) << "of " << compared;
}

}  // namespace
}  // namespace marquil::test
