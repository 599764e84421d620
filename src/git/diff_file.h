// One working file against git's HEAD, for the diff documents: its diff parsed into rows. Runs
// git synchronously in the project folder (callers put it on the task runner). No ImGui here.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/diff_line.h"

namespace tarn {

// `git diff HEAD -- <rel_path>` as rows, whatever git's exit status; empty when git cannot
// start or nothing differs. `rel_path` is from the repository's top, as status prints it. No
// program the repository names is run: no external diff, text conversion, fsmonitor hook or
// clean filter.
std::vector<DiffLine> git_diff_file(const std::filesystem::path& root, const std::string& rel_path);

// Unified diff text into rows, line by line: "diff --git", "index ", "--- " and "+++ " lines are
// left out; an "@@" header sets the old and new counters (one word only: they stay) and is a
// Hunk row; " ", "+" and "-" lines are Context, Added and Removed rows without their mark; any
// other line (a mode line, "Binary files … differ", "\ No newline at end of file", an empty
// line) is a Context row holding the whole line. Context rows count on both sides.
std::vector<DiffLine> parse_unified_diff(std::string_view text);

// The words between a hunk header's "@@" markers ("-12,3", "+7"); empty for any other line.
std::vector<std::string_view> hunk_range_words(std::string_view line);

}  // namespace tarn
