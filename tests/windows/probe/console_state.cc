// The tests' own look at the console a program leaves behind, from inside
// the same console: its output mode, its code pages and the key presses
// waiting in its input, one line, to standard output.
#include <windows.h>

#include <cstdio>

int main() {
  HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  DWORD mode = 0;
  if (!GetConsoleMode(screen, &mode)) {
    std::printf("no console\n");
    return 1;
  }
  INPUT_RECORD events[256];
  DWORD n = 0;
  PeekConsoleInputW(input, events, 256, &n);
  unsigned keys = 0;
  for (DWORD i = 0; i < n; ++i)
    if (events[i].EventType == KEY_EVENT && events[i].Event.KeyEvent.bKeyDown) ++keys;
  std::printf("mode %lx input %u output %u keys %u\n", mode, GetConsoleCP(), GetConsoleOutputCP(), keys);
  return 0;
}
