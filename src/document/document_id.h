// DocumentId: who a document is, for as long as it is open, whatever tab it sits in. No ImGui.
#pragma once
#include <compare>
#include <cstdint>
#include <functional>

namespace tarn {

// Given once, when a Document is made; never 0 and never given again in the process, so state
// kept beside a document (the editor's caret, scroll and undo) can be keyed by it and cannot
// pass to another document when tabs move or close. A type of its own, so an editor id or a tab
// index never passes for one.
struct DocumentId {
  uint64_t value = 0;
  friend auto operator<=>(const DocumentId&, const DocumentId&) = default;
};

// The next unused id; safe from any thread.
DocumentId next_document_id();

}  // namespace tarn

template <>
struct std::hash<tarn::DocumentId> {
  size_t operator()(const tarn::DocumentId& id) const noexcept { return std::hash<uint64_t>{}(id.value); }
};
