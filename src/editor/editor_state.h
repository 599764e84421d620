// The code editor's stored state, kept outside the widget under its document's id so that
// commands, the editor keys and the find bar can read and move the selection before or after
// the widget draws in the same frame. It lives as long as its document. No ImGui here.
//
// Positions are stored as byte offsets into Document.text (the widget works in bytes so that a
// frame never walks a large text); the *_chars accessors give and take character offsets, the
// unit the line-editing operations and commands use.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/document_id.h"

namespace tarn {

struct Document;

// The editor widget's id (ImGui item and keyboard focus) for a document: a mix of its id, made
// without ImGui's ID stack. Never 0; two documents never share one.
using EditorId = uint32_t;
EditorId make_editor_id(DocumentId document);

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
  // Text length after the step. Undo checks it (and the edits' text) against the document
  // first, so a step made stale by an unrecorded change (a fold) is refused, never misapplied.
  std::optional<size_t> size_after;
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

// The widget's caches (row index, line layouts, cursor info); defined in editor_viewport.h.
struct EditorViewCache;

struct EditorState {
  size_t cursor = 0;  // byte offset of the moving end
  size_t anchor = 0;  // byte offset of the fixed end
  UndoHistory history;
  std::optional<float> preferred_x;  // column (in cells) kept by vertical moves
  float scroll_x = 0.0f;  // points
  float scroll_y = 0.0f;  // approximate mirror of the row scroll below, in points
  uint64_t seen_revision = 0;  // document revision the widget last saw
  uint64_t last_drawn_frame = 0;
  // The frame in which the widget last drew this editor as the active document's (0: never);
  // a gap means its document has just become the active one. The editor then takes the
  // keyboard as soon as nothing else holds it, up to frame `focus_until_frame`.
  uint64_t last_active_frame = 0;
  uint64_t focus_until_frame = 0;

  // Vertical scroll, exact for any text size: the visual row at the top of the view (a line
  // and the wrapped row inside it) and how many points of that row are scrolled away.
  size_t top_line = 0;
  size_t top_subrow = 0;
  float top_offset = 0.0f;
  // Set by whoever moves the selection from outside; the widget scrolls the caret into view
  // on its next draw and clears it.
  bool reveal_caret = false;

  // Go to line may put the caret between "\r" and "\n" (a column past a line's end counts
  // the "\r"); every other move keeps carets off that spot. SIZE_MAX: none.
  size_t crlf_caret = SIZE_MAX;

  // Pointer state of the widget (click counting, drag selection by words or lines).
  double last_click_time = -1.0;
  float last_click_x = 0.0f, last_click_y = 0.0f;
  int click_count = 0;
  bool dragging = false;
  size_t drag_begin = 0, drag_end = 0;  // the word or line the drag started on
  double blink_start = 0.0;             // seconds; the caret shows in the first half of each second

  std::shared_ptr<EditorViewCache> view;

  bool has_selection() const { return cursor != anchor; }
};

// Every open document's editor state, by document id. A state is made when its editor first
// draws and dropped when its document closes.
using EditorStates = std::unordered_map<DocumentId, EditorState>;

// Drops the state of every document that is not among `documents` (closed or replaced): its
// caret, scroll, caches and undo texts are freed.
void drop_closed_editor_states(EditorStates& editors, const std::vector<Document>& documents);
// True when `widget` is the editor id of a document that has a stored state.
bool is_editor_widget(const EditorStates& editors, uint32_t widget);

// Sets the selection from byte offsets (clamped to the text and moved back to character
// starts), ends the running typing group and asks the widget to show the caret.
void set_editor_selection(EditorState& state, std::string_view text, size_t cursor, size_t anchor);

// Records an outside replacement of the whole text as one undo step; only the changed middle
// (common prefix and suffix removed) is stored.
void record_replacement(EditorState& state, std::string_view old_text, std::string_view new_text);

}  // namespace tarn
