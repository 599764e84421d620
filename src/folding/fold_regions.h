// Line count, line-number gutter text and fold regions of a text document. No ImGui here.
//
// The gutter and the regions are a cache of the text keyed on its line count: they are rebuilt
// only when the number of lines changes (or the gutter text was emptied to force it). The
// gutter follows a change of the count by appending or cutting off whole lines (every line is
// as wide as the widest number). Finding the regions reads the whole text, so past
// FOLD_DEFER_BYTES it waits until the text has stayed unchanged for FOLD_SETTLE: typing Enter
// in a 20 MiB file stays cheap, and the regions catch up in the pause after it.
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"

namespace tarn {

// Texts longer than this (the size past which highlighting also stops) find their fold
// regions late; a document's first computation is always done at once.
inline constexpr size_t FOLD_DEFER_BYTES = 1024 * 1024;
inline constexpr std::chrono::milliseconds FOLD_SETTLE{500};

// Keeps line_count, line_numbers and fold_regions in step with the text at time `now`. Costs
// O(1) when the line count has not changed (the count comes from Document::line_starts) and
// O(lines added or removed) for the gutter when it has; the regions are found again at once
// for small texts, and for large ones once `now` is FOLD_SETTLE past the last change
// (Document::fold_regions_due says when).
void recompute_document_lines(Document& doc, std::chrono::steady_clock::time_point now);
// The same at the steady clock's current time.
void recompute_document_lines(Document& doc);
// Finds the regions now if they are waiting: for whoever is about to use them (the fold
// commands, a click on the fold column).
void ensure_fold_regions(Document& doc);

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
// Turns the gutter text of `old_count` lines into that of `new_count` lines: lines appended
// or cut off while the width stays, built anew when it changes (or `gutter` is not the text of
// `old_count` lines).
void update_line_number_text(std::string& gutter, size_t old_count, size_t new_count);

}  // namespace tarn
