// The editor keys, one event at a time: each event reads the stored selection afresh, so the
// events of one frame act in the order they arrived whatever the frame rate. Each key edits
// the bytes around the caret in place (a line or a character or two) as one undo step: a key
// costs the same in a 20 MiB file as in a small one. No ImGui here.
#include "editor/editor_keys.h"

#include <string>
#include <utility>

#include "commands/editor_chords.h"
#include "editor/active_edit.h"
#include "editor/line_commands.h"
#include "core/settings.h"
#include "core/utf8.h"
#include "editor/line_ops.h"

namespace tarn {
namespace {

bool matches(const InputEvent& e, const Chord& chord) { return chord_matches(chord, e); }

bool is_pair_character(char32_t c) {
  switch (c) {
    case U'"': case U'\'': case U'`': case U'(': case U')': case U'[': case U']': case U'{': case U'}':
      return true;
    default:
      return false;
  }
}

bool is_closer(char32_t c) { return c == U')' || c == U']' || c == U'}'; }

// In Markdown preview mode the source is not shown; typing must not edit it unseen.
bool source_hidden(const Document& doc) {
  return doc.language == "Markdown" && doc.markdown_mode == MarkdownMode::Preview;
}

// Commits an edit computed on the active text and puts the selection where it says.
void commit(const EditTarget& t, const ByteEdit& edit) {
  bool step = commit_active_edit(t, edit.pos, edit.removed, edit.inserted);
  set_byte_selection(t, edit.caret, edit.anchor, step);
}

// Enter: a line feed, the line's own indentation, and one more level after "{", "(", "[", ":".
void new_line(const EditTarget& t) {
  ByteSelection sel = stored_selection(t);
  unfold_lines_for_edit(t, sel.lo(), sel.hi(), 0, 0, sel);
  commit(t, new_line_bytes(t.doc.text, sel.caret, sel.anchor, usable_tab_size(t.settings)));
}


void type_pair_character(const EditTarget& t, char32_t c) {
  ByteSelection sel = stored_selection(t);
  const std::string* text = &t.doc.text;
  if (is_closer(c) && sel.caret == sel.anchor && char_at_is_bytes(*text, sel.caret, c)) {
    set_byte_selection(t, next_char(*text, sel.caret), next_char(*text, sel.caret), false);
    return;
  }
  unfold_lines_for_edit(t, sel.lo(), sel.hi(), 0, 0, sel);
  text = &t.doc.text;
  if (auto edit = auto_close_pair_bytes(*text, sel.caret, sel.anchor, c)) commit(t, *edit);
  else commit(t, replace_selection_bytes(*text, sel.caret, sel.anchor, encode_utf8(c)));
}

// Backspace between an empty pair deletes both halves. False when there is no such pair.
bool delete_pair(const EditTarget& t) {
  ByteSelection sel = stored_selection(t);
  if (sel.caret != sel.anchor) return false;
  if (!delete_empty_pair_bytes(t.doc.text, sel.caret)) return false;
  unfold_lines_for_edit(t, prev_char(t.doc.text, sel.caret), sel.caret, 0, 0, sel);
  auto edit = delete_empty_pair_bytes(t.doc.text, sel.caret);
  if (!edit) return false;
  commit(t, *edit);
  return true;
}

bool take(InputEvent& e) {
  e.taken = true;
  return true;
}

}  // namespace

void indent_or_outdent(const EditTarget& t, bool outdent) {
  if (!t.doc.is_text() || t.doc.read_only) return;
  ByteSelection sel = stored_selection(t);
  if (outdent || sel.caret != sel.anchor) {
    run_line_command(t, outdent ? LineCommand::Outdent : LineCommand::Indent);
    return;
  }
  unfold_lines_for_edit(t, sel.caret, sel.caret, 0, 0, sel);
  std::string spaces = indent_string(usable_tab_size(t.settings));
  commit(t, replace_selection_bytes(t.doc.text, sel.caret, sel.caret, spaces));
}

bool apply_editor_key(const EditTarget& t, InputEvent& e) {
  if (e.taken) return false;
  const Document& doc = t.doc;
  if (!doc.is_text() || !t.state) return false;
  const bool hidden = source_hidden(doc);
  const bool read_only = doc.read_only;
  const bool pairs = t.settings.auto_close_pairs;

  if (e.kind == InputEvent::Kind::Text) {
    if (!pairs || hidden || !is_pair_character(e.text)) return false;
    if (!read_only) type_pair_character(t, e.text);  // read-only: the character is dropped
    return take(e);
  }
  if (!e.is_key_down()) return false;

  if (matches(e, TOGGLE_COMMENT_CHORD)) {
    run_line_command(t, LineCommand::ToggleComment);
    return take(e);
  }
  if (matches(e, DUPLICATE_LINE_CHORD)) {
    run_line_command(t, LineCommand::Duplicate);
    return take(e);
  }
  if (matches(e, MOVE_LINE_UP_CHORD)) {
    run_line_command(t, LineCommand::MoveUp);
    return take(e);
  }
  if (matches(e, MOVE_LINE_DOWN_CHORD)) {
    run_line_command(t, LineCommand::MoveDown);
    return take(e);
  }
  if (hidden) return false;
  if (matches(e, OUTDENT_CHORD)) {
    indent_or_outdent(t, true);  // read-only: the key is taken, nothing changes
    return take(e);
  }
  if (matches(e, INDENT_CHORD)) {
    indent_or_outdent(t, false);
    return take(e);
  }
  if (matches(e, Chord{Key::Enter, {}})) {
    new_line(t);
    return take(e);
  }
  // With ⌘ or ⌃ Backspace deletes a word or a line: that is the editor's alone, since an
  // event either is an editor key (edited and taken) or is left untouched for the widget.
  if (e.key == Key::Backspace && pairs && !read_only && !e.mods.cmd && !e.mods.ctrl) {
    if (!delete_pair(t)) return false;
    return take(e);
  }
  return false;
}

}  // namespace tarn
