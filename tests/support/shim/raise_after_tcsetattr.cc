// Loaded into a program with LD_PRELOAD: raises a signal right after the
// program's first tcsetattr, the moment when a change of the terminal's
// settings is made but may not be recorded yet. The signal's number is in
// MARQUIL_RAISE_AFTER_TCSETATTR; without it, nothing is raised.
#include <dlfcn.h>
#include <termios.h>

#include <csignal>
#include <cstdlib>

extern "C" int tcsetattr(int fd, int action, const struct termios* settings) {
  using Real = int (*)(int, int, const struct termios*);
  static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "tcsetattr"));
  static bool raised = false;
  int result = real(fd, action, settings);
  if (!raised) {
    raised = true;
    if (const char* sig = std::getenv("MARQUIL_RAISE_AFTER_TCSETATTR")) std::raise(std::atoi(sig));
  }
  return result;
}
