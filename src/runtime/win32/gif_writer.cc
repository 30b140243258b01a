// Windows has no GIF writer here. Its Windows Imaging Component has a GIF
// encoder, but as Wine gives it (the Windows build's tests run under
// Wine), it sets no metadata: no frame's delay (no graphic control
// extension), no frame's place (every frame at the top left), and no
// loop (no application extension), and it writes a frame's pixels only
// with a palette of 256 colours of the frame's own.
#include "runtime/gif_writer.h"

namespace marquil::rt {

bool gif_writer_available() { return false; }

std::unique_ptr<GifWriter> make_gif_writer(ByteOutput&) { return nullptr; }

}  // namespace marquil::rt
