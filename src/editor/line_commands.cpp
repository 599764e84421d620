#include "editor/line_commands.h"

#include "editor/active_edit.h"
#include "core/utf8.h"
#include "editor/line_ops.h"
#include "core/settings.h"

namespace tarn {

void run_line_command(const EditTarget& t, LineCommand command, EditPath path) {
  if (!t.doc.is_text()) return;
  bool indenting = command == LineCommand::Indent || command == LineCommand::Outdent;
  if (indenting && t.doc.read_only) return;

  ByteSelection sel = stored_selection(t);
  size_t above = command == LineCommand::MoveUp ? 1 : 0;
  size_t below = command == LineCommand::MoveDown ? 1 : 0;
  bool whole_selection = command == LineCommand::ToggleComment || indenting;
  size_t from = whole_selection ? sel.lo() : sel.caret;
  size_t to = whole_selection ? sel.hi() : sel.caret;
  unfold_lines_for_edit(t, from, to, above, below, sel);

  const std::string& text = t.doc.text;
  size_t a = byte_to_char(text, sel.caret);
  size_t b = byte_to_char(text, sel.anchor);
  bool whole = path == EditPath::Command;
  switch (command) {
    case LineCommand::ToggleComment: {
      TextAndSelection r = toggle_line_comment(text, a, b, t.doc.language);
      bool step = commit_active_text(t, std::move(r.text), whole);
      set_char_selection(t, a, b, step);  // the same character offsets as before
      break;
    }
    case LineCommand::Duplicate:
    case LineCommand::MoveUp:
    case LineCommand::MoveDown: {
      TextAndCursor r = command == LineCommand::Duplicate ? duplicate_line(text, a)
                                                          : move_line(text, a, command == LineCommand::MoveUp);
      bool step = commit_active_text(t, std::move(r.text), whole);
      set_char_selection(t, r.cursor, r.cursor, step);
      break;
    }
    case LineCommand::Indent:
    case LineCommand::Outdent: {
      size_t tab = usable_tab_size(t.settings);
      TextAndSelection r = indent_lines(text, a, b, command == LineCommand::Outdent, tab);
      bool step = commit_active_text(t, std::move(r.text), whole);
      // The same offsets stay selected, with the moving end and the anchor exchanged.
      set_char_selection(t, r.b, r.a, step);
      break;
    }
  }
}

}  // namespace tarn
