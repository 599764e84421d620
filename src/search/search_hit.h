// One project-search hit and the text of its row. The hits of a short line share the line's one
// copy; a hit on a long line keeps only the piece of it that its row can show, so a minified
// line of many MiB is never kept for its hits. No ImGui here.
#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tarn {

// Lines up to this length are kept whole, one copy shared by their hits.
inline constexpr size_t SEARCH_SHARED_LINE_BYTES = 4096;
// The widest part of a line (in bytes) that a row shows; a hit on a long line keeps this much
// before the hit (up to the start of the character it falls in) and twice this much from it.
inline constexpr size_t SEARCH_ROW_WIDTH = 160;

struct SearchFile {
  std::filesystem::path path;
  std::string display_path;  // relative to the root (lossy text); the whole path outside it
};

// One hit (one per occurrence).
struct SearchMatch {
  std::shared_ptr<const SearchFile> file;
  // The whole line without its terminator; for a line over SEARCH_SHARED_LINE_BYTES, the piece
  // of it around the hit (never outside the line's white-space trimmed part).
  std::shared_ptr<const std::string> line;
  size_t line_number = 0;   // 1-based
  size_t column = 0;        // byte offset of the hit in the whole line
  size_t length = 0;        // byte length of the hit
  size_t piece_start = 0;   // where `line` begins in the whole line
  bool cut_before = false;  // the line holds more than white space before `line`
  bool cut_after = false;   // and after it

  const std::filesystem::path& path() const { return file->path; }
  const std::string& display_path() const { return file->display_path; }
  const std::string& line_text() const { return *line; }
};

// Makes the hits of one line, in any order: the first hit of a short line copies it once for
// all; a long line is trimmed once and each hit copies its own piece. `line` must outlive this.
class LineHits {
 public:
  explicit LineHits(std::string_view line) : line_(line) {}
  SearchMatch hit(const std::shared_ptr<const SearchFile>& file, size_t line_number, size_t column, size_t length);

 private:
  std::string_view line_;
  std::shared_ptr<const std::string> shared_;
  std::optional<std::pair<size_t, size_t>> trimmed_;  // [begin, end) of the line without outer white space
};

// The part of a hit's line shown in its row: the line trimmed of white space at both ends, and
// when longer than `width` (at most SEARCH_ROW_WIDTH) bytes, cut to about that around the hit
// (at character boundaries, "…" where cut), so a minified line is never laid out whole.
std::string search_row_text(const SearchMatch& match, size_t width = SEARCH_ROW_WIDTH);

}  // namespace tarn
