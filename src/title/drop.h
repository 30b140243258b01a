#pragma once

namespace marquil {

// The title picture with /D: the frame is built on row 1 and pushed down
// with insert-line sequences, then the banner and the signature follow.
// 1034 bytes in 51 write groups.
void draw_title_drop();

}  // namespace marquil
