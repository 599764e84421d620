// The diff document's toolbar and rows, drawn by the document pane. Main thread, inside a frame.
// Still minimal: plain rows with +/- colours, no line numbers per side, no hunk headers drawn.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/diff_line.h"
#include "git/git_status.h"

namespace tarn {

// "🌿 Working Tree vs HEAD:" with the path and counts, then "➕ Stage" or "➖ Unstage" (by
// whether the file is staged), "📄 Open File" and "⟳ Refresh Diff"; a click sets its flag.
void diff_toolbar(const std::string& rel_path, size_t added, size_t removed,
                  const std::optional<std::filesystem::path>& root, const GitStatus& git, bool& unstage,
                  bool& stage, bool& open_file, bool& refresh);

// The rows [first, last) of `lines`, each `row_height` points high, in the code font.
void diff_view_body(const std::vector<DiffLine>& lines, size_t first, size_t last, float row_height);

}  // namespace tarn
