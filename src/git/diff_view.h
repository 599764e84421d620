// The diff document's toolbar and rows, drawn by the document pane. Main thread, inside a frame.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/diff_line.h"
#include "git/git_status.h"

namespace tarn {

// "🌿 Working Tree vs HEAD:" with the path and counts; with a project folder, a group at the
// right edge: "➖ Unstage" or "➕ Stage" (by whether the file is staged), "📄 Open File" and
// "⟳ Refresh Diff". A click sets its flag.
void diff_toolbar(const std::string& rel_path, size_t added, size_t removed,
                  const std::optional<std::filesystem::path>& root, const GitStatus& git, bool& unstage,
                  bool& stage, bool& open_file, bool& refresh);

// The rows [first, last) of `lines`, each `row_height` points high, in the code font: the old and
// new line numbers in two right-aligned cells, then the mark and the text, on a tinted band for
// added, removed and hunk rows.
void diff_view_body(const std::vector<DiffLine>& lines, size_t first, size_t last, float row_height);

}  // namespace tarn
