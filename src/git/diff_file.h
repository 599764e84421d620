// One working file against git's HEAD, for the diff documents: its diff parsed into rows. Runs
// git synchronously in the project folder (callers put it on the task runner). No ImGui here.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/diff_line.h"

namespace tarn {

// The most of a diff kept for its document: git's output (git is ended past it), and rows (each
// costs its line and about 70 bytes, so a diff of empty lines is cut by rows first).
inline constexpr size_t GIT_DIFF_LIMIT = size_t{32} << 20;
inline constexpr size_t DIFF_ROW_LIMIT = 1'000'000;

struct FileDiff {
  std::vector<DiffLine> lines;
  // Empty when the rows are the whole diff; else what the diff pane says: where it was cut.
  std::string cut_notice;
};

// `git diff HEAD -- <rel_path>` as rows, whatever git's exit status; empty when git cannot
// start or nothing differs. `rel_path` is from the repository's top, as status prints it. No
// program the repository names is run: no external diff, text conversion, fsmonitor hook or
// clean filter. A diff past GIT_DIFF_LIMIT bytes or DIFF_ROW_LIMIT rows keeps its whole lines
// before the limit and says so.
FileDiff git_diff_file(const std::filesystem::path& root, const std::string& rel_path);

// Unified diff text into rows, line by line: "diff --git", "index ", "--- " and "+++ " lines are
// left out; an "@@" header sets the old and new counters (one word only: they stay) and is a
// Hunk row; " ", "+" and "-" lines are Context, Added and Removed rows without their mark; any
// other line (a mode line, "Binary files … differ", "\ No newline at end of file", an empty
// line) is a Context row holding the whole line. Context rows count on both sides.
std::vector<DiffLine> parse_unified_diff(std::string_view text);

// The words between a hunk header's "@@" markers ("-12,3", "+7"); empty for any other line.
std::vector<std::string_view> hunk_range_words(std::string_view line);

}  // namespace tarn
