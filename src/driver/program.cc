/*
 * Runs the stages strictly in order: the ticker needs the streams set_up opens.
 */
#include "driver/program.h"

#include "driver/setup.h"
#include "runtime/text_stream.h"
#include "ticker/ticker.h"

namespace marquil {

void run_program() {
  rt::start_screen_stream();
  set_up();
  run_ticker();
  finish();
  rt::halt(0);
}

}  // namespace marquil
