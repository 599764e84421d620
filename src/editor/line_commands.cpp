/*
 * Maps a line command to one byte-level edit. The selection decides which lines get unfolded and
 * handed to the matching line_ops function; the resulting ByteEdit is committed first, then its
 * caret and anchor become the selection.
 */
#include "editor/line_commands.h"

#include <utility>

#include "core/settings.h"
#include "editor/line_ops.h"

namespace tarn {

void run_line_command(const EditTarget& t, LineCommand command) {
  if (!t.doc.is_text()) return;
  const bool indenting = command == LineCommand::Indent || command == LineCommand::Outdent;
  if (indenting && t.doc.read_only) return;
  ByteSelection sel = stored_selection(t);
  // A move swaps the caret's line with a neighbour, so the line above or below is involved in the
  // edit too.
  const size_t above = command == LineCommand::MoveUp ? 1 : 0;
  const size_t below = command == LineCommand::MoveDown ? 1 : 0;
  // Comment and indent work on the whole selection, while duplicate and move look at the caret
  // alone.
  const bool whole_selection = command == LineCommand::ToggleComment || indenting;
  unfold_lines_for_edit(t, whole_selection ? sel.lo() : sel.caret, whole_selection ? sel.hi() : sel.caret, above,
                        below, sel);
  const Document& doc = t.doc;
  ByteEdit edit;
  switch (command) {
    case LineCommand::ToggleComment:
      edit = toggle_line_comment_bytes(doc.text, sel.caret, sel.anchor, doc.language);
      break;
    case LineCommand::Duplicate:
      edit = duplicate_line_bytes(doc.text, sel.caret);
      break;
    case LineCommand::MoveUp:
    case LineCommand::MoveDown:
      edit = move_line_bytes(doc.text, sel.caret, command == LineCommand::MoveUp);
      break;
    case LineCommand::Indent:
    case LineCommand::Outdent:
      edit = indent_lines_bytes(doc.text, sel.caret, sel.anchor, command == LineCommand::Outdent,
                                usable_tab_size(t.settings));
      // The same offsets stay selected, with the moving end and the anchor exchanged.
      std::swap(edit.caret, edit.anchor);
      break;
  }
  const bool step = commit_active_edit(t, edit.pos, edit.removed, edit.inserted);
  // These offsets count bytes of the new text, so they must be set after the commit.
  set_byte_selection(t, edit.caret, edit.anchor, step);
}

}  // namespace tarn
