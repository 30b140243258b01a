#pragma once

namespace marquil {

// The title picture without /D: banner and signature first, then the frame
// around row 11. 976 bytes in 38 write groups.
void draw_title_standard();

}  // namespace marquil
