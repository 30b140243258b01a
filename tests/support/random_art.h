// Streams for the PC screen's tests: art made at random in the shapes of
// real art, and MARQUIL's own streams in each of its modes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace marquil::test {

// Art made of a few pieces at random, most of them used again and again,
// as art and animations repeat their sequences, their groups of sequences
// and their runs of text.
std::string random_art(std::uint32_t seed);
// MARQUIL's stream of a run in each of its modes, with and without pauses,
// three times over.
std::vector<std::string> marquil_streams();
// What MARQUIL itself writes for a short input in each of its modes (plain,
// fancy, drop, both), as one stream each.
std::vector<std::string> marquil_runs();
// Steps as MARQUIL's modes write them, again and again, at places chosen
// at random in a screen of `columns` by `rows`, the edges of the row and
// of the screen among them: tickers (a position, a deletion, a position in
// the same row, the text) and colour steps (a position, an SGR, the
// text), with now and then a text of another length, and random art
// between them.
std::string step_art(std::uint32_t seed, unsigned columns, unsigned rows);

}  // namespace marquil::test
