// The active editor's CursorInfo: line, column in characters and the partner of a bracket next
// to the caret. Worked out only when the text or the caret moved; the bracket scan stops after
// BRACKET_SCAN_LIMIT bytes, so a caret next to an unmatched bracket in a huge text costs a
// bounded amount once, not a pass over the text. No ImGui here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "editor/cursor_info.h"
#include "document/document.h"

namespace tarn {

inline constexpr size_t BRACKET_SCAN_LIMIT = 1024 * 1024;  // bytes scanned for a partner

struct CursorInfoCache {
  // The document the answers belong to (revisions of two documents may be equal).
  DocumentId document;
  uint64_t revision = 0;
  size_t cursor = static_cast<size_t>(-1);
  CursorInfo info;
  // Byte offsets of the bracket next to the caret and of its partner, while they match (the
  // widget outlines both).
  std::optional<std::pair<size_t, size_t>> bracket_bytes;
  // A known (byte, characters before it) pair of some revision; still right while every
  // later change lies after it.
  uint64_t mark_revision = 0;
  size_t mark_byte = 0;
  size_t mark_chars = 0;
};

// CursorInfo for the caret at byte offset `cursor`; reuses the cache when neither moved.
CursorInfo compute_cursor_info(const Document& doc, size_t cursor, CursorInfoCache& cache);

// Number of characters in bytes [from, to) of valid UTF-8.
size_t count_chars(const char* from, const char* to);

}  // namespace tarn
