// The Windows console as the local screen and keyboard.
//
// start() sets the console up the way the program's stream wants it: code
// page UTF-8 for input and output, so that the UTF-8 the program writes (a
// name in the echo, a glyph) shows as it is, and virtual terminal
// processing on the output, so that escape sequences act on the screen.
// A console that refuses the latter (Windows before 10, version 1511)
// shows them as text: shows_escapes() says so.
//
// The restore rule: on every way out (restore(), Ctrl-C, Ctrl-Break's end,
// closing the window, logging off, a crash) the mode and code pages in force
// at start come back, each only where the console still holds the one set
// here. If another program has changed it since, it stays as that program
// set it.
//
// Keys: once take_over() has run, a key press waiting in the console's input
// (a key-down event of a key that is no modifier) makes key_waiting() true.
// The key stays queued for whatever reads the console next; the events
// before it that are no key press (the key-up of the Enter that started the
// program, a change of focus, the mouse) are taken off the queue.
//
// Ctrl-C and the window's close come through the console's control
// handler, on a thread of Windows' own: the farewell, the settings back,
// and the end of the process with the code its owner chose (255 for
// MARQUIL). For MARQUIL Ctrl-Break sets the break flag and counts as a key
// waiting, as the PC's keyboard queues one for it; the owner of the screen
// stream acts on the flag (act_on_break) when it next writes the screen
// out. For another program it is Ctrl-C again.
//
// Without a console, every operation on it is a no-op and the key test is
// always false.
#pragma once

#include <windows.h>

#include <csignal>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace marquil::rt {

struct ConsoleSettings {
  unsigned long output_mode = 0;
  unsigned input_code_page = 0;
  unsigned output_code_page = 0;
};

// What the console needs from Windows; tests supply their own.
class ConsoleApi {
 public:
  virtual ~ConsoleApi() = default;
  // False when the process has no console.
  virtual bool attached() = 0;
  virtual ConsoleSettings settings() = 0;
  // Each is false when the console refuses the change.
  virtual bool set_output_mode(unsigned long mode) = 0;
  virtual bool set_input_code_page(unsigned code_page) = 0;
  virtual bool set_output_code_page(unsigned code_page) = 0;
  // Writes the bytes to the console's screen.
  virtual void write(std::string_view bytes) = 0;
  // Copies up to `size` events from the head of the input queue, taking
  // none; returns how many.
  virtual std::size_t peek_input(INPUT_RECORD* events, std::size_t size) = 0;
  // Takes this many events (all of them queued) off the head of the queue.
  virtual void drop_input(std::size_t count) = 0;
  virtual void flush_input() = 0;
  // From now on, raises the flag whenever input arrives.
  virtual void watch_input(volatile sig_atomic_t* flag) = 0;
  // Blanks the screen and puts the cursor home by the console's own calls,
  // for a console that does not act on escape sequences.
  virtual void clear_by_calls() = 0;
  [[noreturn]] virtual void end_process(unsigned code) = 0;
};

// True for a key press: a key-down event of a key that is not Shift,
// Control, Alt, a Windows key or a lock key alone.
bool is_key_press(const INPUT_RECORD& event);

struct ConsoleOptions {
  unsigned interrupt_code = 255;  // the exit code of an end by Ctrl-C
  bool break_flag = true;         // Ctrl-Break sets the break flag, rather than being Ctrl-C
};

class Console {
 public:
  explicit Console(ConsoleApi& api, ConsoleOptions options = {}) : api_(api), options_(options) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Saves the settings in force and makes the changes above. Call once.
  void start();
  // Makes this console the one the control handler works on. Call once.
  void install_control_handler();

  bool attached() const { return attached_; }
  bool shows_escapes() const { return escapes_; }
  bool utf8() const { return utf8_; }

  // The key test from now on.
  void take_over();
  bool key_waiting();
  // Takes the key press waiting (and the events before it) off the queue,
  // so that it goes no further.
  void take_key();
  // Up whenever key_waiting may find a key: input has arrived since the
  // last key test, or Ctrl-Break was pressed.
  const volatile sig_atomic_t* input_flag() const { return &input_arrived_; }

  void clear_screen();

  // The text written to the screen when Ctrl-C or the window's close ends
  // the process, before the settings come back; empty for none.
  void set_farewell(std::string_view text);
  // Writes it now, for an end that is no control event's, and never again.
  void say_farewell();
  // The program's own last work when the console ends the process, once
  // the settings are back: a note for standard error, say.
  void set_at_end(void (*at_end)()) { at_end_ = at_end; }

  // Held across every write to the console, so that the control handler's
  // farewell never lands in the middle of one.
  std::unique_lock<std::mutex> hold_output() { return std::unique_lock<std::mutex>(output_); }

  // After a Ctrl-Break: takes the keys waiting, writes "^C" and a line end
  // on the screen, and ends the process with 255. Nothing otherwise.
  void act_on_break();

  // Puts the saved settings back for good (under the restore rule).
  void restore();

  // The control handler's work for one event: true when it is handled.
  // Every event but Ctrl-Break ends the process.
  bool on_control(unsigned long event);

 private:
  [[noreturn]] void end(unsigned code);
  bool key_at_head();

  ConsoleApi& api_;
  ConsoleOptions options_;
  bool attached_ = false;
  bool escapes_ = false;
  bool utf8_ = false;
  bool released_ = false;
  ConsoleSettings saved_;  // to put back
  ConsoleSettings ours_;   // as the console reported them after the changes
  volatile sig_atomic_t taken_ = 0;
  volatile sig_atomic_t break_ = 0;
  volatile sig_atomic_t input_arrived_ = 1;  // 1 at first: look once for keys typed ahead
  std::string farewell_;
  void (*at_end_)() = nullptr;
  std::mutex output_;
  std::mutex settings_;
};

}  // namespace marquil::rt
