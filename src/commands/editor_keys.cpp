// The editor keys, one event at a time: each event reads the stored selection afresh, so the
// events of one frame act in the order they arrived whatever the frame rate. No ImGui here.
#include "commands/editor_keys.h"

#include <string>

#include "commands/active_edit.h"
#include "commands/line_commands.h"
#include "core/utf8.h"
#include "editor_ops/line_ops.h"
#include "main/settings.h"

namespace tarn {
namespace {

bool matches(const InputEvent& e, Key key, Mods mods) { return chord_matches(Chord{key, mods}, e); }

// Unicode White_Space, for the trailing white space the Enter rule ignores.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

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

// Replaces bytes [lo, hi) of the active text with `insert` and puts the caret after it.
void replace_range(AppState& app, size_t lo, size_t hi, const std::string& insert) {
  const std::string& text = app.active().text;
  std::string next;
  next.reserve(text.size() - (hi - lo) + insert.size());
  next.append(text, 0, lo).append(insert).append(text, hi, std::string::npos);
  bool step = commit_active_text(app, std::move(next), false);
  set_byte_selection(app, lo + insert.size(), lo + insert.size(), step);
}

// Enter: a line feed, the line's own indentation, and one more level after "{", "(", "[", ":".
void new_line(AppState& app) {
  ByteSelection sel = stored_selection(app);
  unfold_lines_for_edit(app, sel.lo(), sel.hi(), 0, 0, sel);
  const std::string& text = app.active().text;
  size_t line_start = 0;
  if (sel.caret > 0) {
    size_t nl = text.rfind('\n', sel.caret - 1);
    if (nl != std::string::npos) line_start = nl + 1;
  }
  std::string_view line(text.data() + line_start, sel.caret - line_start);
  size_t indent_end = line.find_first_not_of(" \t");
  std::string insert = "\n";
  insert += line.substr(0, indent_end == std::string_view::npos ? line.size() : indent_end);
  size_t end = line.size();
  while (end > 0) {
    size_t start = prev_char(line, end);
    if (!is_white_space(decode_utf8(line, start))) break;
    end = start;
  }
  if (end > 0) {
    char last = line[end - 1];
    if (last == '{' || last == '(' || last == '[' || last == ':') insert += indent_string(usable_tab_size(app.settings));
  }
  replace_range(app, sel.lo(), sel.hi(), insert);
}

// Tab: spaces at the caret, or the touched lines indented when there is a selection.
void indent(AppState& app) {
  ByteSelection sel = stored_selection(app);
  if (sel.caret != sel.anchor) {
    run_line_command(app, LineCommand::Indent, EditPath::Key);
    return;
  }
  unfold_lines_for_edit(app, sel.caret, sel.caret, 0, 0, sel);
  replace_range(app, sel.caret, sel.caret, indent_string(usable_tab_size(app.settings)));
}

void type_pair_character(AppState& app, char32_t c) {
  ByteSelection sel = stored_selection(app);
  const std::string* text = &app.active().text;
  if (is_closer(c) && sel.caret == sel.anchor && char_at_is(*text, byte_to_char(*text, sel.caret), c)) {
    set_byte_selection(app, next_char(*text, sel.caret), next_char(*text, sel.caret), false);
    return;
  }
  unfold_lines_for_edit(app, sel.lo(), sel.hi(), 0, 0, sel);
  text = &app.active().text;
  size_t a = byte_to_char(*text, sel.caret);
  size_t b = byte_to_char(*text, sel.anchor);
  if (auto r = auto_close_pair(*text, a, b, c)) {
    bool step = commit_active_text(app, std::move(r->text), false);
    set_char_selection(app, r->b, r->a, step);  // a wrapped selection keeps its caret at its end
    return;
  }
  replace_range(app, sel.lo(), sel.hi(), encode_utf8(c));
}

// Backspace between an empty pair deletes both halves. False when there is no such pair.
bool delete_pair(AppState& app) {
  ByteSelection sel = stored_selection(app);
  if (sel.caret != sel.anchor) return false;
  if (!delete_empty_pair(app.active().text, byte_to_char(app.active().text, sel.caret))) return false;
  unfold_lines_for_edit(app, prev_char(app.active().text, sel.caret), sel.caret, 0, 0, sel);
  const std::string& text = app.active().text;
  auto r = delete_empty_pair(text, byte_to_char(text, sel.caret));
  if (!r) return false;
  bool step = commit_active_text(app, std::move(r->text), false);
  set_char_selection(app, r->cursor, r->cursor, step);
  return true;
}

bool take(InputEvent& e) {
  e.taken = true;
  return true;
}

}  // namespace

bool editor_keys_gate(const AppState& app) {
  if (app.documents.empty() || app.terminal.focused) return false;
  EditorId id = editor_id(app);
  bool has_keyboard = app.ui.focused_widget == id || (app.ui.focused_widget == 0 && !app.terminal.visible);
  return has_keyboard && app.editors.count(id) != 0;
}

bool apply_editor_key(AppState& app, InputEvent& e) {
  if (e.taken || app.documents.empty()) return false;
  const Document& doc = app.active();
  if (!doc.is_text() || app.editors.count(editor_id(app)) == 0) return false;
  const bool hidden = source_hidden(doc);
  const bool read_only = doc.read_only;
  const bool pairs = app.settings.auto_close_pairs;

  if (e.kind == InputEvent::Kind::Text) {
    if (!pairs || hidden || !is_pair_character(e.text)) return false;
    if (!read_only) type_pair_character(app, e.text);  // read-only: the character is dropped
    return take(e);
  }
  if (!e.is_key_down()) return false;

  if (matches(e, Key::Slash, {.cmd = true})) {
    run_line_command(app, LineCommand::ToggleComment, EditPath::Key);
    return take(e);
  }
  if (matches(e, Key::D, {.cmd = true, .shift = true})) {
    run_line_command(app, LineCommand::Duplicate, EditPath::Key);
    return take(e);
  }
  if (matches(e, Key::ArrowUp, {.alt = true})) {
    run_line_command(app, LineCommand::MoveUp, EditPath::Key);
    return take(e);
  }
  if (matches(e, Key::ArrowDown, {.alt = true})) {
    run_line_command(app, LineCommand::MoveDown, EditPath::Key);
    return take(e);
  }
  if (hidden) return false;
  if (matches(e, Key::Tab, {.shift = true})) {
    if (!read_only) run_line_command(app, LineCommand::Outdent, EditPath::Key);
    return take(e);
  }
  if (matches(e, Key::Tab, {})) {
    if (!read_only) indent(app);
    return take(e);
  }
  if (matches(e, Key::Enter, {})) {
    new_line(app);
    return take(e);
  }
  // With ⌘ or ⌃ Backspace deletes a word or a line: that is the editor's alone, since an
  // event either is an editor key (edited and taken) or is left untouched for the widget.
  if (e.key == Key::Backspace && pairs && !read_only && !e.mods.cmd && !e.mods.ctrl) {
    if (!delete_pair(app)) return false;
    return take(e);
  }
  return false;
}

}  // namespace tarn
