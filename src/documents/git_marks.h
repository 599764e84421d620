// The editor's git change bars: `git diff -U0` of the saved file, refreshed at most every
// 1.5 s per drawn document.
#pragma once
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "documents/document.h"

namespace tarn {

void refresh_git_marks(Document& doc, const std::optional<std::filesystem::path>& root);
std::vector<GitLineMark> parse_git_marks(std::string_view diff_output);

}  // namespace tarn
