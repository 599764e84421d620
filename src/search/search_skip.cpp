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

namespace {

// The first `named` skips' texts joined by `separator`, then how many more files there are.
std::string joined_skips(const std::vector<SearchSkip>& skips, size_t named, const char* separator) {
  std::string out;
  const size_t shown = std::min(named, skips.size());
  for (size_t i = 0; i < shown; ++i) {
    if (i > 0) out += separator;
    out += search_skip_text(skips[i]);
  }
  if (shown < skips.size()) {
    out += separator[0] == '\n' ? '\n' : ' ';
    append_more_files(out, skips.size() - shown);
  }
  return out;
}

}  // namespace

std::string search_skips_line(const std::vector<SearchSkip>& skips, size_t named) {
  if (skips.empty()) return {};
  return "Not searched: " + joined_skips(skips, named, ", ");
}

std::string search_skips_list(const std::vector<SearchSkip>& skips, size_t max_lines) {
  return joined_skips(skips, max_lines, "\n");
}

}  // namespace tarn
