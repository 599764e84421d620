// Editing the active document on behalf of a command or an editor key: reading the stored
// selection, unfolding the folds an edit would cut into, committing the new text as one undo
// step and putting the selection back. Offsets are bytes of the active text. No ImGui here.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "core/settings.h"
#include "document/document.h"
#include "editor/editor_state.h"

namespace tarn {

// What an edit acts on: the document (the active one, for the commands and the editor keys),
// its editor's stored state (none until the editor has been drawn) and the settings it reads.
// The window builds it from its state (window/editor_actions.h).
struct EditTarget {
  Document& doc;
  EditorState* state = nullptr;
  const Settings& settings;
};

// The active editor's selection in bytes of the active text, clamped to it and to character
// boundaries; (0, 0) when the editor has no stored state.
struct ByteSelection {
  size_t caret = 0;   // the end that moves with the keyboard
  size_t anchor = 0;  // the fixed end
  size_t lo() const { return caret < anchor ? caret : anchor; }
  size_t hi() const { return caret < anchor ? anchor : caret; }
};
ByteSelection stored_selection(const EditTarget& t);

// Unfolds every folded block whose placeholder stands on the lines that bytes [from, to] of
// the active text touch, widened by `lines_above` and `lines_below` lines, so that an edit of
// those lines can never cut a fold off from its hidden lines. `sel` is moved with the text.
void unfold_lines_for_edit(const EditTarget& t, size_t from, size_t to, size_t lines_above, size_t lines_below,
                           ByteSelection& sel);

// Commits `new_text` as the active document's whole text (replace all): one undo step of its
// editor, then the document's lines are recomputed. The whole text is compared and replaced:
// edits of a few lines use commit_active_edit instead. True when an undo step was recorded.
bool commit_active_text(const EditTarget& t, std::string new_text);

// Commits one replacement of bytes [pos, pos + removed) of the active text by `inserted`, edited
// in place: one undo step of its editor (what the replacement leaves as it was is trimmed off
// first), the editor's view caches kept in step, then the document's lines are recomputed.
// Costs the size of the change, not of the text (the editor keys' path). True when an undo
// step was recorded; an edit that changes nothing records none.
bool commit_active_edit(const EditTarget& t, size_t pos, size_t removed, std::string_view inserted);

// Puts the stored selection at byte offsets of the active text (clamped to it), when the editor
// has a stored state; with `in_last_step` the last undo step's "after" selection follows, so
// undo and redo put the cursor where the edit left it.
void set_byte_selection(const EditTarget& t, size_t caret, size_t anchor, bool in_last_step);

}  // namespace tarn
