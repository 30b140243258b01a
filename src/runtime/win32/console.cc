#include "runtime/win32/console.h"

#include <cstdlib>

#include "runtime/win32/atomic_file.h"

namespace marquil::rt {

namespace {

// The console the control handler works on.
Console* handling = nullptr;

BOOL WINAPI on_control_event(DWORD event) { return handling != nullptr && handling->on_control(event) ? TRUE : FALSE; }

bool is_modifier(WORD key) {
  switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool is_key_press(const INPUT_RECORD& event) {
  return event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown &&
         !is_modifier(event.Event.KeyEvent.wVirtualKeyCode);
}

void Console::start() {
  attached_ = api_.attached();
  if (!attached_) return;
  saved_ = api_.settings();
  // UTF-8 both ways: what the program writes, and what a key gives a read.
  utf8_ = api_.set_output_code_page(CP_UTF8);
  api_.set_input_code_page(CP_UTF8);
  escapes_ = api_.set_output_mode(saved_.output_mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  ours_ = api_.settings();
}

void Console::install_control_handler() {
  handling = this;
  SetConsoleCtrlHandler(on_control_event, TRUE);
}

void Console::take_over() {
  if (!attached_ || taken_) return;
  taken_ = 1;
  api_.watch_input(&input_arrived_);
}

// Drops the events before the first key press; true when there is one,
// which is then at the head of the queue.
bool Console::key_at_head() {
  INPUT_RECORD events[64];
  for (;;) {
    std::size_t n = api_.peek_input(events, std::size(events));
    std::size_t before = 0;
    while (before < n && !is_key_press(events[before])) ++before;
    if (before > 0) api_.drop_input(before);
    if (before < n) return true;
    if (n < std::size(events)) return false;
  }
}

bool Console::key_waiting() {
  input_arrived_ = 0;  // cleared first, so that what arrives now raises it again
  bool found = break_ != 0 || (taken_ && key_at_head());
  if (found) input_arrived_ = 1;
  return found;
}

void Console::take_key() {
  if (taken_ && key_at_head()) api_.drop_input(1);
}

void Console::clear_screen() {
  if (!attached_) return;
  auto held = hold_output();
  if (escapes_)
    api_.write("\x1b[H\x1b[2J");
  else
    api_.clear_by_calls();
}

void Console::set_farewell(std::string_view text) {
  auto held = hold_output();
  farewell_.assign(text);
}

void Console::say_farewell() {
  auto held = hold_output();
  if (attached_ && !farewell_.empty()) api_.write(farewell_);
  farewell_.clear();
}

void Console::act_on_break() {
  if (!break_) return;
  break_ = 0;
  api_.flush_input();
  {
    auto held = hold_output();
    api_.write("^C\r\n");
  }
  end(255);
}

void Console::restore() {
  std::lock_guard<std::mutex> held(settings_);
  if (!attached_ || released_) return;
  released_ = true;
  ConsoleSettings now = api_.settings();
  if (now.output_mode == ours_.output_mode) api_.set_output_mode(saved_.output_mode);
  if (now.output_code_page == ours_.output_code_page) api_.set_output_code_page(saved_.output_code_page);
  if (now.input_code_page == ours_.input_code_page) api_.set_input_code_page(saved_.input_code_page);
}

void Console::end(unsigned code) {
  restore();
  remove_unfinished_outputs();
  if (at_end_ != nullptr) at_end_();
  api_.end_process(code);
  std::abort();  // end_process does not return
}

bool Console::on_control(unsigned long event) {
  if (event == CTRL_BREAK_EVENT && options_.break_flag) {
    break_ = 1;
    input_arrived_ = 1;
    return true;
  }
  // Ctrl-C, the window's close, the user logging off, the system shutting
  // down. The lock is kept to the end: nothing is written after the
  // farewell.
  auto held = hold_output();
  if (attached_ && !farewell_.empty()) api_.write(farewell_);
  end(options_.interrupt_code);
}

}  // namespace marquil::rt
