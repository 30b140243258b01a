// The console's logic against a console of the tests' own: its settings,
// its input queue and the control events, which Wine's console shows only
// in part (and a run inside it not at all, for Ctrl-C and Ctrl-Break).
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "runtime/win32/console.h"

namespace marquil::test {
namespace {

// Carries the exit code out of FakeConsoleApi::end_process, so a test can catch the end of the
// process and look at what was done before it.
struct Ended {
  unsigned code;
};

// A console held in memory. Tests set its public fields to arrange a situation, run rt::Console
// against it, then read the same fields to see what was changed, written or dropped.
class FakeConsoleApi final : public rt::ConsoleApi {
 public:
  bool has_console = true;
  // The two code pages differ, so a mix-up of input and output when they are put back would show.
  // The mode starts without escape sequences, so turning them on is a visible change.
  rt::ConsoleSettings now{ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT, 437, 850};
  bool refuse_escapes = false;
  std::string screen;
  std::deque<INPUT_RECORD> input;
  int flushes = 0;
  int calls_clears = 0;
  // Stays null until watch_input is called. The fake only stores the pointer and never raises the
  // flag, so a raised flag in these tests is the Console's own doing.
  volatile sig_atomic_t* watched = nullptr;

  bool attached() override { return has_console; }
  rt::ConsoleSettings settings() override { return now; }
  bool set_output_mode(unsigned long mode) override {
    // Refused before anything is stored, so the old mode stays in force, as after a failed
    // SetConsoleMode. Modes without the escape bit are still accepted.
    if (refuse_escapes && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING)) return false;
    now.output_mode = mode;
    return true;
  }
  bool set_input_code_page(unsigned cp) override {
    now.input_code_page = cp;
    return true;
  }
  bool set_output_code_page(unsigned cp) override {
    now.output_code_page = cp;
    return true;
  }
  void write(std::string_view bytes) override { screen += bytes; }
  // Copies from the front of the queue and removes nothing; events leave only through drop_input
  // or flush_input. The result is the smaller of the buffer's size and the queue's, so 0 means an
  // empty queue when size is not 0.
  std::size_t peek_input(INPUT_RECORD* events, std::size_t size) override {
    std::size_t n = std::min(size, input.size());
    std::copy_n(input.begin(), n, events);
    return n;
  }
  // The count must not be larger than the queue, as erasing past its end is undefined.
  void drop_input(std::size_t count) override { input.erase(input.begin(), input.begin() + count); }
  // Counted as well as done, because an empty queue alone would not tell a flush from a drop_input
  // of everything.
  void flush_input() override {
    ++flushes;
    input.clear();
  }
  void watch_input(volatile sig_atomic_t* flag) override { watched = flag; }
  void clear_by_calls() override { ++calls_clears; }
  // Throwing keeps the promise not to return while leaving the test process alive. The exception
  // has to pass through the Console's code to reach the test.
  [[noreturn]] void end_process(unsigned code) override { throw Ended{code}; }
};

// The record is zeroed first, so the scan code and the state of the control keys are 0 and only
// the fields set here can decide whether it counts as a key press.
INPUT_RECORD key(WORD virtual_key, wchar_t c, bool down) {
  INPUT_RECORD r = {};
  r.EventType = KEY_EVENT;
  r.Event.KeyEvent.bKeyDown = down;
  r.Event.KeyEvent.wRepeatCount = 1;
  r.Event.KeyEvent.wVirtualKeyCode = virtual_key;
  r.Event.KeyEvent.uChar.UnicodeChar = c;
  return r;
}
INPUT_RECORD down(WORD vk, wchar_t c = 0) { return key(vk, c, true); }
INPUT_RECORD up(WORD vk, wchar_t c = 0) { return key(vk, c, false); }
INPUT_RECORD focus() {
  INPUT_RECORD r = {};
  r.EventType = FOCUS_EVENT;
  r.Event.FocusEvent.bSetFocus = TRUE;
  return r;
}
INPUT_RECORD mouse() {
  INPUT_RECORD r = {};
  r.EventType = MOUSE_EVENT;
  r.Event.MouseEvent.dwEventFlags = MOUSE_MOVED;
  return r;
}

// The fake's starting mode plus the escape bit: what start() should leave when the console accepts
// it.
constexpr unsigned long with_escapes =
    ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;

void expect_settings(const rt::ConsoleSettings& s, unsigned long mode, unsigned in_cp, unsigned out_cp) {
  EXPECT_EQ(s.output_mode, mode);
  EXPECT_EQ(s.input_code_page, in_cp);
  EXPECT_EQ(s.output_code_page, out_cp);
}

TEST(Console, StartTurnsOnUtf8AndEscapesAndRestoreBringsBackWhatWasThere) {
  FakeConsoleApi api;
  rt::Console console(api);
  console.start();
  EXPECT_TRUE(console.attached());
  EXPECT_TRUE(console.shows_escapes());
  EXPECT_TRUE(console.utf8());
  expect_settings(api.now, with_escapes, CP_UTF8, CP_UTF8);
  console.restore();
  expect_settings(api.now, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT, 437, 850);
  // For good: once back, nothing more is put back.
  api.now.output_code_page = 1252;
  // The first restore used up the saved settings. A second one that still acted would turn 1252
  // back into 850.
  console.restore();
  EXPECT_EQ(api.now.output_code_page, 1252u);
}

TEST(Console, RestoreLeavesWhatAnotherProgramHasChangedSince) {
  FakeConsoleApi api;
  rt::Console console(api);
  console.start();
  // Two of the three settings now differ from what start() put there, and those stay. The input
  // code page is still UTF-8, so it alone goes back, to 437: each setting is judged by itself.
  api.now.output_code_page = 1252;
  api.now.output_mode = ENABLE_PROCESSED_OUTPUT;
  console.restore();
  expect_settings(api.now, ENABLE_PROCESSED_OUTPUT, 437, 1252);
}

TEST(Console, AConsoleWithoutEscapesIsSaidSoAndClearedByItsCalls) {
  FakeConsoleApi api;
  api.refuse_escapes = true;
  rt::Console console(api);
  console.start();
  EXPECT_FALSE(console.shows_escapes());
  EXPECT_EQ(api.now.output_mode, static_cast<unsigned long>(ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT));
  console.clear_screen();
  EXPECT_EQ(api.calls_clears, 1);
  EXPECT_EQ(api.screen, "");

  // The counterpart, a console that accepts escapes: here clearing writes the sequence for home
  // and erase, and the call for older consoles is not used.
  FakeConsoleApi vt;
  rt::Console modern(vt);
  modern.start();
  modern.clear_screen();
  EXPECT_EQ(vt.screen, "\x1b[H\x1b[2J");
  EXPECT_EQ(vt.calls_clears, 0);
}

TEST(Console, WithoutAConsoleNothingChangesAndNoKeyWaits) {
  FakeConsoleApi api;
  api.has_console = false;
  // A real key press is queued and take_over is called below, so only the missing console can
  // explain that no key waits.
  api.input = {down('A', L'a')};
  rt::Console console(api);
  console.start();
  console.take_over();
  EXPECT_FALSE(console.attached());
  EXPECT_FALSE(console.utf8());
  EXPECT_FALSE(console.key_waiting());
  console.clear_screen();
  console.restore();
  expect_settings(api.now, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT, 437, 850);
  EXPECT_EQ(api.screen, "");
  EXPECT_EQ(api.watched, nullptr);
}

TEST(Console, AKeyPressEndsTheRunAndStaysQueuedWithTheEventsAfterIt) {
  struct Case {
    const char* what;
    std::vector<INPUT_RECORD> queued;
    bool key;
    // Events ahead of the key are dropped, the key and those after it stay. With focus, Enter up,
    // A down, A up, the first two go and 2 are left; without a key press the queue ends empty.
    std::size_t left;  // events still queued after the test
  };
  // 150 mouse events with the key behind them: looking has to go on after dropping a batch, until
  // 1 event is left.
  std::vector<INPUT_RECORD> many(150, mouse());
  many.push_back(down('Q', L'q'));
  const Case cases[] = {
      {"nothing", {}, false, 0},
      {"the key-up of the Enter that started the program", {up(VK_RETURN, L'\r')}, false, 0},
      {"a letter after a change of focus", {focus(), up(VK_RETURN), down('A', L'a'), up('A', L'a')}, true, 2},
      {"Shift alone", {down(VK_SHIFT), up(VK_SHIFT)}, false, 0},
      {"Shift, then a capital", {down(VK_SHIFT), down('A', L'A')}, true, 1},
      {"Control, Alt, a lock key", {down(VK_CONTROL), down(VK_MENU), down(VK_CAPITAL), down(VK_LWIN)}, false, 0},
      {"an arrow, which has no character", {down(VK_LEFT)}, true, 1},
      {"a character with no key (pasted)", {down(0, L'x')}, true, 1},
      {"the mouse", {mouse(), mouse()}, false, 0},
      {"a key behind more events than one look takes", many, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeConsoleApi api;
    rt::Console console(api);
    console.start();
    // Queued after start() but before take_over(), so the test also shows that taking over does
    // not throw away keys typed ahead.
    api.input.assign(c.queued.begin(), c.queued.end());
    console.take_over();
    EXPECT_EQ(api.watched, console.input_flag());
    EXPECT_EQ(console.key_waiting(), c.key);
    EXPECT_EQ(api.input.size(), c.left);
    if (c.key) {
      EXPECT_TRUE(rt::is_key_press(api.input.front()));
    }
    // The flag stays up while the key waits, and is down otherwise.
    EXPECT_EQ(*console.input_flag() != 0, c.key);
    // Looking again changes nothing.
    EXPECT_EQ(console.key_waiting(), c.key);
    // The first look already dropped what came before the key; a second must not eat into the
    // rest.
    EXPECT_EQ(api.input.size(), c.left);
  }
}

TEST(Console, KeysCountOnlyOnceTakenOver) {
  FakeConsoleApi api;
  rt::Console console(api);
  console.start();
  api.input = {up(VK_RETURN), down('A', L'a')};
  // Before take_over neither event may be touched, not even the key-up that a later look would
  // drop; hence 2 are still queued.
  EXPECT_FALSE(console.key_waiting());
  EXPECT_EQ(api.input.size(), 2u);
  console.take_over();
  EXPECT_TRUE(console.key_waiting());
}

TEST(Console, TakingTheKeyTakesItAndWhatCameBefore) {
  FakeConsoleApi api;
  rt::Console console(api);
  console.start();
  api.input = {up(VK_RETURN), down(VK_SHIFT), down('A', L'A'), up('A', L'A'), down('B', L'b')};
  console.take_key();  // not taken over: nothing is taken
  EXPECT_EQ(api.input.size(), 5u);
  console.take_over();
  console.take_key();
  // Enter up, Shift down and A down are gone, which leaves A up and B down. The next take_key
  // passes over A up and takes B, so the queue is empty.
  ASSERT_EQ(api.input.size(), 2u);
  EXPECT_FALSE(api.input.front().Event.KeyEvent.bKeyDown);
  console.take_key();
  EXPECT_TRUE(api.input.empty());
}

// Each ending event must write the farewell and restore the settings before end_process, since
// nothing runs after it. The fake's exception makes that order visible: what is missing when it is
// caught was never done.
TEST(Console, CtrlCAndTheWindowsCloseWriteTheFarewellPutTheSettingsBackAndEndWith255) {
  for (DWORD event : {CTRL_C_EVENT, CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT}) {
    SCOPED_TRACE(event);
    FakeConsoleApi api;
    rt::Console console(api);
    console.start();
    console.set_farewell("\x1b[0m\r\n");
    try {
      console.on_control(event);
      // Reached only if on_control returns, which for these events it must not.
      ADD_FAILURE() << "the process went on";
    } catch (const Ended& e) {
      EXPECT_EQ(e.code, 255u);
    }
    EXPECT_EQ(api.screen, "\x1b[0m\r\n");
    expect_settings(api.now, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT, 437, 850);
  }

  // Another program's code; and its Ctrl-Break is Ctrl-C.
  for (DWORD event : {CTRL_C_EVENT, CTRL_BREAK_EVENT}) {
    FakeConsoleApi api;
    // With false as the second value Ctrl-Break is not held back as a waiting key but ends the
    // process at once, with the exit code given here instead of 255.
    rt::Console console(api, {0xC000013A, false});
    console.start();
    try {
      console.on_control(event);
      ADD_FAILURE() << "the process went on";
    } catch (const Ended& e) {
      EXPECT_EQ(e.code, 0xC000013Au);
    }
  }

  // Without a farewell (CON not the output) nothing is written.
  FakeConsoleApi api;
  rt::Console console(api);
  console.start();
  console.set_farewell("\x1b[0m\r\n");
  // An empty farewell replaces the one set just before, so the ending still happens but the screen
  // stays empty.
  console.set_farewell({});
  EXPECT_THROW(console.on_control(CTRL_C_EVENT), Ended);
  EXPECT_EQ(api.screen, "");
}

// By default Ctrl-Break takes two steps: on_control only notes it and returns true, then
// act_on_break, called later, ends the process. Between the two, key_waiting reports a key so that
// a waiting program moves on.
TEST(Console, CtrlBreakIsAKeyWaitingAndEndsTheRunWhenTheScreenIsNextWritten) {
  FakeConsoleApi api;
  rt::Console console(api);
  console.start();
  console.act_on_break();  // no break: nothing
  EXPECT_EQ(api.screen, "");

  // This key is here to be thrown away: the flush in act_on_break must leave the queue empty.
  api.input = {down('A', L'a')};
  EXPECT_TRUE(console.on_control(CTRL_BREAK_EVENT));
  EXPECT_NE(*console.input_flag(), 0);
  // Even before the keyboard is taken over, as the PC's keyboard queues a
  // key for it.
  EXPECT_TRUE(console.key_waiting());
  // Asked twice because looking must not use up the break; act_on_break still has to find it.
  EXPECT_TRUE(console.key_waiting());
  try {
    console.act_on_break();
    ADD_FAILURE() << "the process went on";
  } catch (const Ended& e) {
    EXPECT_EQ(e.code, 255u);
  }
  EXPECT_EQ(api.screen, "^C\r\n");
  EXPECT_EQ(api.flushes, 1);
  EXPECT_TRUE(api.input.empty());
  expect_settings(api.now, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT, 437, 850);
}

}  // namespace
}  // namespace marquil::test
