// Changing the text from the editor: every edit goes through edit_document_text, keeps the
// view's caches in step and is recorded for undo. Undo keeps edits, never copies of the text.
// A run of typing (or of deleting) is one undo step until a pause, a caret move, a line break
// or a change of kind ends it. No ImGui here.
#pragma once
#include <cstdint>
#include <string_view>

#include "document/document.h"
#include "editor/editor_state.h"

namespace tarn {

inline constexpr double UNDO_GROUP_PAUSE = 1.0;  // seconds between keys that ends a group

using EditKind = UndoStep::Kind;

// Replaces bytes [from, to) by `text` (valid UTF-8) and puts the caret after it. Folded blocks
// whose placeholder the range touches are unfolded first. False when nothing changed (a
// read-only document, or an empty edit).
bool editor_replace(Document& doc, EditorState& state, size_t from, size_t to, std::string_view text, EditKind kind,
                    double now);
// Typed text replacing the selection (a line break makes it its own step).
bool editor_type(Document& doc, EditorState& state, std::string_view text, double now);
// Backspace and Delete: the selection, else one character or one word.
bool editor_backspace(Document& doc, EditorState& state, bool word, double now);
bool editor_delete_forward(Document& doc, EditorState& state, bool word, double now);
bool editor_delete_selection(Document& doc, EditorState& state, double now);

// Undo and redo one step. A step that no longer fits the text (changed by a fold or a command
// that did not record itself) is refused and the history dropped, so undo never damages text.
bool editor_undo(Document& doc, EditorState& state);
bool editor_redo(Document& doc, EditorState& state);

}  // namespace tarn
