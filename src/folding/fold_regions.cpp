// FIXME(document model step): fold finders come with the document model.
#include "folding/fold_regions.h"

#include <cstdio>

namespace tarn {

std::string line_number_text(size_t line_count) {
  size_t width = std::max<size_t>(3, std::to_string(line_count).size());
  std::string out;
  out.reserve(line_count * (width + 1));
  char buf[32];
  for (size_t i = 1; i <= line_count; ++i) {
    std::snprintf(buf, sizeof buf, "%*zu\n", static_cast<int>(width), i);
    out += buf;
  }
  return out;
}

void recompute_document_lines(Document& doc) {
  size_t count = doc.line_starts.size();
  if (count == doc.line_count && !doc.line_numbers.empty()) return;
  doc.line_count = count;
  doc.line_numbers = line_number_text(count);
}

std::vector<std::string_view> split_fold_lines(std::string_view) { return {}; }
std::vector<FoldRegion> brace_fold_regions(const std::vector<std::string_view>&) { return {}; }
std::vector<FoldRegion> indentation_fold_regions(const std::vector<std::string_view>&) { return {}; }
std::vector<FoldRegion> heading_fold_regions(const std::vector<std::string_view>&) { return {}; }

}  // namespace tarn
