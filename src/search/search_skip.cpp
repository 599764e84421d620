#include "search/search_skip.h"

#include <algorithm>

namespace tarn {
namespace {

// "64 MiB", "512 KiB", "1000 bytes": whole units only, so a limit reads as it was written.
std::string size_text(size_t bytes) {
  constexpr size_t KIB = 1024, MIB = 1024 * KIB;
  if (bytes >= MIB && bytes % MIB == 0) return std::to_string(bytes / MIB) + " MiB";
  if (bytes >= KIB && bytes % KIB == 0) return std::to_string(bytes / KIB) + " KiB";
  return std::to_string(bytes) + " bytes";
}

void append_more_files(std::string& out, size_t n) {
  out += "and ";
  out += std::to_string(n);
  out += n == 1 ? " more file" : " more files";
}

}  // namespace

std::string search_skip_text(const SearchSkip& skip) {
  std::string out = skip.display_path;
  out += " from line ";
  out += std::to_string(skip.line_number);
  if (skip.reason == SearchSkipReason::LongLine) {
    out += " (a line over ";
    out += size_text(skip.line_limit);
    out += ")";
  } else {
    out += " (not UTF-8)";
  }
  return out;
}

std::string search_skips_line(const std::vector<SearchSkip>& skips, size_t named) {
  if (skips.empty()) return {};
  std::string out = "Not searched: ";
  const size_t shown = std::min(named, skips.size());
  for (size_t i = 0; i < shown; ++i) {
    if (i > 0) out += ", ";
    out += search_skip_text(skips[i]);
  }
  if (shown < skips.size()) {
    out += ' ';
    append_more_files(out, skips.size() - shown);
  }
  return out;
}

std::string search_skips_list(const std::vector<SearchSkip>& skips, size_t max_lines) {
  std::string out;
  const size_t shown = std::min(max_lines, skips.size());
  for (size_t i = 0; i < shown; ++i) {
    if (i > 0) out += "\n";
    out += search_skip_text(skips[i]);
  }
  if (shown < skips.size()) {
    out += '\n';
    append_more_files(out, skips.size() - shown);
  }
  return out;
}

}  // namespace tarn
