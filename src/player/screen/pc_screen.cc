/*
 * Joins parser, PC and view into one converter from input bytes to terminal bytes. The calls that
 * produce output first point the view at the caller's string, since the PC's drawing goes there
 * through the view.
 */
#include "player/screen/pc_screen.h"

namespace marquil::player {

namespace {

TerminalSettings terminal_settings(const ScreenSettings& s) {
  TerminalSettings t;
  t.columns = s.columns;
  t.rows = s.rows;
  t.view_columns = s.view_columns;
  t.view_rows = s.view_rows;
  t.palette = s.palette;
  return t;
}

}  // namespace

// pc_ keeps a reference to view_, so view_ must stay declared before it.
PcScreen::PcScreen(const ScreenSettings& s)
    : view_(terminal_settings(s)), parser_(s.text), pc_(s.columns, s.rows, view_) {
  view_.set_text(s.text);
  pc_.set_ice(s.ice);
}

void PcScreen::set_text(ScreenText text) {
  parser_.set_text(text);
  view_.set_text(text);
}

void PcScreen::open(std::string& out) {
  view_.write_to(out);
  view_.set_up();
  pc_.clear();
}

PcScreen::Step PcScreen::convert(std::string_view in, std::string& out) {
  view_.write_to(out);
  parser_.new_piece();
  parser_.shortcuts(shortcuts_);
  const char* const begin = in.data();
  const char* const end = begin + in.size();
  const char* p = begin;
  // After byte 26 the loop stops, yet the return below counts the whole piece as used, so the
  // caller's loop still ends.
  while (p < end && !pc_.ended()) {
    // The shortcut runs only between sequences and characters; what it leaves goes through the
    // parser one event at a time.
    if (shortcuts_ && parser_.idle() && (p = view_.fast(p, end, pc_, parser_)) == end) break;
    pc_.act(parser_.next(p, end));
    if (std::optional<std::uint32_t> speed = pc_.take_speed()) return {static_cast<std::size_t>(p - begin), speed};
  }
  return {in.size(), std::nullopt};
}

// next_file() comes last, so that an end reached in this file does not silence the next.
void PcScreen::end_file(std::string& out) {
  view_.write_to(out);
  pc_.act(parser_.finish());
  pc_.next_file();
}

void PcScreen::settle(std::string& out) {
  view_.write_to(out);
  view_.settle(pc_.cursor());
}

void PcScreen::close(std::string& out) {
  view_.write_to(out);
  view_.close(pc_.cursor());
}

void PcScreen::leave(std::string& out) {
  view_.write_to(out);
  view_.leave();
}

void PcScreen::resume(std::string& out) {
  view_.write_to(out);
  view_.resume(pc_.cursor());
}

}  // namespace marquil::player
