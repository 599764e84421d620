// One working file against git's HEAD, for the diff documents: stage or unstage the file, and
// its diff parsed into rows. Runs git synchronously in the project folder. No ImGui here.
// Still minimal: no word-level changes, no hunk staging, and git runs on the caller's thread.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/diff_line.h"

namespace tarn {

Status git_stage_file(const std::filesystem::path& root, const std::string& rel_path);
Status git_unstage_file(const std::filesystem::path& root, const std::string& rel_path);
// `git diff HEAD -- path` as rows, whatever git's exit status; empty when git cannot start or
// nothing differs.
std::vector<DiffLine> git_diff_file(const std::filesystem::path& root, const std::string& rel_path);
// Unified diff text into rows: hunk headers, context, added and removed lines with their old and
// new line numbers; the file headers before the first hunk are left out.
std::vector<DiffLine> parse_unified_diff(std::string_view text);

}  // namespace tarn
