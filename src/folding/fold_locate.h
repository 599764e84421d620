// Where each folded block's placeholder line stands right now, and the expansion of the fold
// stack. Internal to the folding module. No ImGui here.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "document/document.h"

namespace tarn {

struct FoldLocation {
  enum class Kind : uint8_t { Lost, Text, Nested };
  Kind kind = Kind::Lost;
  size_t host = 0;    // Nested: the fold stack index of the block whose hidden text holds it
  size_t offset = 0;  // byte offset of the placeholder line in the text or in the host's hidden text
};

// The placeholder line of every block of the fold stack. Recorded anchors are checked (the
// line must stand there whole); the others are looked for: in the text the unclaimed equal line
// nearest to `start_line + 1`, else an unclaimed equal line in the hidden text of a later block.
// A block hidden inside a lost block is lost too. Linear in the text and the hidden texts.
std::vector<FoldLocation> locate_fold_blocks(const Document& doc);

// Writes the locations back into the blocks' anchors, so the next look-up is a check only.
void store_fold_locations(Document& doc, const std::vector<FoldLocation>& locations);

// Hands the expanded text to `sink` piece by piece, in order; stops early when `sink` returns
// false (and returns false then).
bool for_each_expanded_piece(const Document& doc, const std::vector<FoldLocation>& locations,
                             const std::function<bool(std::string_view)>& sink);

// True when `line` stands whole at `offset` of `text` (a line feed, or "\r\n", or the end after
// it; the start or a line feed before it).
bool whole_line_at(std::string_view text, size_t offset, std::string_view line);

}  // namespace tarn
