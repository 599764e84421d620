// Line count, line-number gutter text and fold regions of a text document. No ImGui here.
//
// The gutter and the regions are a cache of the text keyed on its line count: they are rebuilt
// only when the number of lines changes (or the gutter text was emptied to force it).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "documents/document.h"

namespace tarn {

// Keeps line_count, line_numbers and fold_regions in step with the text. Costs O(1) when the
// line count has not changed (the count comes from Document::line_starts).
void recompute_document_lines(Document& doc);

// The lines the finders see: cut at "\n", a "\r" just before it dropped, no empty last line
// after a final "\n" (so "" has no lines and "a\n" has one).
std::vector<std::string_view> split_fold_lines(std::string_view text);

// The three finders, over the lines of split_fold_lines (line numbers are 1-based). All are
// linear in the size of the lines.
std::vector<FoldRegion> brace_fold_regions(const std::vector<std::string_view>& lines);
std::vector<FoldRegion> indentation_fold_regions(const std::vector<std::string_view>& lines);
std::vector<FoldRegion> heading_fold_regions(const std::vector<std::string_view>& lines);

// The regions recompute_document_lines would find for `lines` in a document of `language`,
// sorted by start line (stable).
std::vector<FoldRegion> find_fold_regions(const std::vector<std::string_view>& lines, std::string_view language);

// The gutter text: every number 1..line_count right-aligned in max(3, digits) columns, each
// followed by "\n".
std::string line_number_text(size_t line_count);

}  // namespace tarn
