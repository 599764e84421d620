// Line count, line-number gutter width and fold regions of a text document. No ImGui here.
//
// The regions are a cache of the text keyed on its line count: they are found again only when
// the number of lines changes (or a due time asks for it). The gutter keeps no text: the
// editor formats the numbers of the rows it draws, in line_number_width columns. Finding the
// regions reads the whole text, so past FOLD_DEFER_BYTES it waits until the text has stayed
// unchanged for FOLD_SETTLE: typing Enter in a 20 MiB file stays cheap, and the regions catch
// up in the pause after it.
#pragma once
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"

namespace tarn {

// Texts longer than this (the size past which highlighting also stops) find their fold
// regions late; a document's first computation is always done at once.
inline constexpr size_t FOLD_DEFER_BYTES = 1024 * 1024;
inline constexpr std::chrono::milliseconds FOLD_SETTLE{500};

// Keeps line_count and fold_regions in step with the text at time `now`. Costs O(1) when the
// line count has not changed (the count comes from Document::line_starts); when it has, the
// regions are found again at once for small texts, and for large ones once `now` is
// FOLD_SETTLE past the last change (Document::fold_regions_due says when).
void recompute_document_lines(Document& doc, std::chrono::steady_clock::time_point now);
// The same at the steady clock's current time.
void recompute_document_lines(Document& doc);
// Finds the regions now if they are waiting: for whoever is about to use them (the fold
// commands, a click on the fold column).
void ensure_fold_regions(Document& doc);

// The lines the finders see: cut at "\n", a "\r" just before it dropped, no empty last line
// after a final "\n" (so "" has no lines and "a\n" has one).
std::vector<std::string_view> split_fold_lines(std::string_view text);

// The lines of split_fold_lines as the finders read them: either read through a text's line
// index (a document's line_starts: nothing is copied, where ten million short lines would take
// 160 MB of views) or over lines already cut. Borrows what it is given.
class FoldLines {
 public:
  // `starts`: the byte offset of every line start of `text`, the first being 0.
  FoldLines(std::string_view text, std::span<const uint32_t> starts);
  FoldLines(const std::vector<std::string_view>& lines);  // implicit: lines already cut
  size_t size() const { return count_; }
  std::string_view operator[](size_t i) const;

 private:
  std::string_view text_;
  std::span<const uint32_t> starts_;
  const std::vector<std::string_view>* cut_ = nullptr;
  size_t count_ = 0;
};

// The three finders (line numbers are 1-based). All are linear in the size of the lines and
// keep nothing per line.
std::vector<FoldRegion> brace_fold_regions(const FoldLines& lines);
std::vector<FoldRegion> indentation_fold_regions(const FoldLines& lines);
std::vector<FoldRegion> heading_fold_regions(const FoldLines& lines);

// The regions recompute_document_lines would find for `lines` in a document of `language`,
// sorted by start line (stable).
std::vector<FoldRegion> find_fold_regions(const FoldLines& lines, std::string_view language);

// Columns of the line-number gutter: the digits of the line count, at least 3. Each number
// stands right-aligned in them.
size_t line_number_width(size_t line_count);

}  // namespace tarn
