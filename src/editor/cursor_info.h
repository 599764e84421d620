// What the active editor publishes each frame for the status bar and the fold commands.
#pragma once
#include <cstddef>

namespace tarn {

struct CursorInfo {
  size_t line = 1;    // 1-based
  size_t column = 1;  // 1-based, in characters
  bool bracket_match = false;
  size_t bracket_pos = 0;  // character index of the partner
};

}  // namespace tarn
