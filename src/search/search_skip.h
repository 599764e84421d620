// A file whose search ended before its end (a line too long to hold, or a byte that is not
// UTF-8): the line it stopped at and why, and the texts that tell the user. The hits on the
// lines before it are kept. No ImGui here.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace tarn {

enum class SearchSkipReason { LongLine, NotUtf8 };

struct SearchSkip {
  std::filesystem::path path;
  std::string display_path;
  size_t line_number = 1;  // the first line not searched (1-based)
  SearchSkipReason reason = SearchSkipReason::NotUtf8;
  size_t line_limit = 0;  // bytes a line may hold, for LongLine
};

// "app.min.js from line 1 (a line over 64 MiB)", "logo.ico from line 3 (not UTF-8)".
std::string search_skip_text(const SearchSkip& skip);
// The line under the search's status: "Not searched: " and the first `named` files'
// texts, then "and N more files"; empty when nothing was skipped.
std::string search_skips_line(const std::vector<SearchSkip>& skips, size_t named = 3);
// One file a line, at most `max_lines` of them, then "and N more files".
std::string search_skips_list(const std::vector<SearchSkip>& skips, size_t max_lines = 40);

}  // namespace tarn
