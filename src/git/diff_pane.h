// A diff document's pane apart from drawing: the row counts its toolbar shows and what the
// toolbar asked for in one frame (carried out by the window after the pane is drawn).
// No ImGui here.
#pragma once
#include <cstddef>
#include <vector>

#include "core/diff_line.h"

namespace tarn {

// Counts of added and removed rows.
struct DiffCounts {
  size_t added = 0;
  size_t removed = 0;
};
DiffCounts count_diff_lines(const std::vector<DiffLine>& lines);

// What the diff toolbar asked for in this frame.
struct DiffRequests {
  bool unstage = false;
  bool stage = false;
  bool open_file = false;
  bool refresh = false;
};

}  // namespace tarn
