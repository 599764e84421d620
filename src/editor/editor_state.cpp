/*
 * Gives each document a nonzero widget id and changes an editor's stored selection and undo
 * history. No reverse map of ids is kept: a widget is recognised by recomputing the id of each
 * stored document. Recording a change or setting a selection also closes the typing group, so
 * later typing starts its own undo step.
 */
#include "editor/editor_state.h"

#include <algorithm>
#include <unordered_set>

#include "core/utf8.h"
#include "document/document.h"

namespace tarn {

EditorId make_editor_id(DocumentId document) {
  // A bijection of 32-bit words (xor-shifts and odd multipliers) that keeps 0 at 0: distinct
  // ids below 2^32 give distinct editor ids, and ids start at 1. Spread out so they rarely
  // meet ImGui's hashed ids, which share the focus slot.
  auto h = static_cast<uint32_t>(document.value ^ (document.value >> 32));
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  // is_editor_widget reads 0 as no widget, so 0 is never handed out.
  return h == 0 ? 1u : h;
}

void drop_closed_editor_states(EditorStates& editors, const std::vector<Document>& documents) {
  std::unordered_set<DocumentId> open;
  for (const Document& doc : documents) open.insert(doc.id);
  std::erase_if(editors, [&](const auto& entry) { return !open.count(entry.first); });
}

bool is_editor_widget(const EditorStates& editors, uint32_t widget) {
  if (widget == 0) return false;
  for (const auto& entry : editors)
    if (make_editor_id(entry.first) == widget) return true;
  return false;
}

void record_replacement(EditorState& state, std::string_view old_text, std::string_view new_text) {
  size_t prefix = 0, max_prefix = std::min(old_text.size(), new_text.size());
  while (prefix < max_prefix && old_text[prefix] == new_text[prefix]) ++prefix;
  // The suffix may use only what the prefix left over, so the two never overlap: "aa" to "aaa"
  // gives prefix 2, suffix 0 and an insertion of "a" at 2.
  size_t suffix = 0, max_suffix = max_prefix - prefix;
  while (suffix < max_suffix && old_text[old_text.size() - 1 - suffix] == new_text[new_text.size() - 1 - suffix])
    ++suffix;
  // Equal texts add no step and leave the redo list intact.
  if (prefix == old_text.size() && prefix == new_text.size()) return;
  UndoStep step;
  step.edits.push_back(TextEdit{prefix, std::string(old_text.substr(prefix, old_text.size() - prefix - suffix)),
                                std::string(new_text.substr(prefix, new_text.size() - prefix - suffix))});
  step.cursor_before = state.cursor;
  step.anchor_before = state.anchor;
  step.cursor_after = state.cursor;
  step.anchor_after = state.anchor;
  step.size_after = new_text.size();
  state.history.undo.push_back(std::move(step));
  // Redo steps start from the text before this change, so they no longer apply.
  state.history.redo.clear();
  state.history.group_open = false;
}

void set_editor_selection(EditorState& state, std::string_view text, size_t cursor, size_t anchor) {
  state.cursor = floor_char_boundary(text, std::min(cursor, text.size()));
  state.anchor = floor_char_boundary(text, std::min(anchor, text.size()));
  state.preferred_x.reset();
  state.history.group_open = false;
  state.reveal_caret = true;
}

}  // namespace tarn
