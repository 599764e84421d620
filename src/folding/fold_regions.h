// Line count, line-number gutter text and fold regions of a text document.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "documents/document.h"

namespace tarn {

// Keeps line_count, line_numbers and fold_regions in step with the text; cheap when the
// document's revision has not moved.
void recompute_document_lines(Document& doc);

// The lines the finders see: cut at "\n", a "\r" before it dropped, no empty last line.
std::vector<std::string_view> split_fold_lines(std::string_view text);
std::vector<FoldRegion> brace_fold_regions(const std::vector<std::string_view>& lines);
std::vector<FoldRegion> indentation_fold_regions(const std::vector<std::string_view>& lines);
std::vector<FoldRegion> heading_fold_regions(const std::vector<std::string_view>& lines);
std::string line_number_text(size_t line_count);

}  // namespace tarn
