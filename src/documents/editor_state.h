// The code editor's stored state, kept outside the widget under a fixed id so that commands,
// the editor keys and the find bar can read and move the selection before or after the widget
// draws in the same frame. No ImGui here.
//
// Positions are stored as byte offsets into Document.text (the widget works in bytes so that a
// frame never walks a large text); the *_chars accessors give and take character offsets, the
// unit the line-editing operations and commands use.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// Hash of ("editor", document index, path or no path); stable across frames and runs, made
// without ImGui's ID stack. Never 0.
using EditorId = uint32_t;
EditorId make_editor_id(size_t index, const std::optional<std::filesystem::path>& path);

// One change of the text: `removed` replaced by `inserted` at `pos` (bytes).
struct TextEdit {
  size_t pos = 0;
  std::string removed;
  std::string inserted;
};

// One undo step: edits applied in order, with the selection before and after.
struct UndoStep {
  std::vector<TextEdit> edits;
  size_t cursor_before = 0, anchor_before = 0;
  size_t cursor_after = 0, anchor_after = 0;
  // Typing groups into the previous step while the kind stays the same.
  enum class Kind : uint8_t { Other, Typing, Deleting } kind = Kind::Other;
  double time = 0.0;  // seconds, for breaking groups after a pause
};

struct UndoHistory {
  std::vector<UndoStep> undo;
  std::vector<UndoStep> redo;
  bool group_open = false;  // the next typing may join the last step
  void clear() {
    undo.clear();
    redo.clear();
    group_open = false;
  }
};

struct EditorState {
  size_t cursor = 0;  // byte offset of the moving end
  size_t anchor = 0;  // byte offset of the fixed end
  UndoHistory history;
  std::optional<float> preferred_x;  // column kept by vertical moves
  float scroll_x = 0.0f;
  float scroll_y = 0.0f;
  uint64_t seen_revision = 0;  // document revision the widget last saw
  uint64_t last_drawn_frame = 0;

  bool has_selection() const { return cursor != anchor; }
};

// Records an outside replacement of the whole text as one undo step; only the changed middle
// (common prefix and suffix removed) is stored.
void record_replacement(EditorState& state, std::string_view old_text, std::string_view new_text);

}  // namespace tarn
