/*
 * Applies edits to a document together with the editor state that shows it, if there is one. A
 * caller reads the clamped selection, unfolds the lines it is about to touch, commits either a
 * whole new text or one replaced range, and then stores the resulting selection. Each commit
 * records its undo step before the text changes, because the step needs the old bytes, and
 * recomputes the document's lines afterwards. Without an editor state the text still changes, but
 * no undo or selection is kept.
 */
#include "editor/active_edit.h"

#include <algorithm>

#include "core/utf8.h"
#include "document/document_edit.h"
#include "editor/editor_viewport.h"
#include "document/save_close.h"
#include "folding/fold_regions.h"
#include "folding/folding.h"

namespace tarn {
namespace {

size_t clamp_to_char(std::string_view text, size_t pos) { return floor_char_boundary(text, std::min(pos, text.size())); }

// 0-based line of a byte offset, from the document's line starts.
size_t line_of(const Document& doc, size_t pos) {
  const auto& ls = doc.line_starts;
  return static_cast<size_t>(std::upper_bound(ls.begin(), ls.end(), pos) - ls.begin()) - 1;
}

// The end leaves out the line's newline; the last line runs to the end of the text.
size_t line_end(const Document& doc, size_t line) {
  return line + 1 < doc.line_starts.size() ? doc.line_starts[line + 1] - 1 : doc.text.size();
}

}  // namespace

ByteSelection stored_selection(const EditTarget& t) {
  if (!t.state) return {};
  const std::string& text = t.doc.text;
  return ByteSelection{clamp_to_char(text, t.state->cursor), clamp_to_char(text, t.state->anchor)};
}

// `from` and `to` are offsets in the text before any unfolding. Only `sel` is remapped here; the
// caret stored in the editor state is not moved.
void unfold_lines_for_edit(const EditTarget& t, size_t from, size_t to, size_t lines_above, size_t lines_below,
                           ByteSelection& sel) {
  Document& doc = t.doc;
  if (doc.folded_blocks.empty()) return;
  size_t first = line_of(doc, std::min(from, doc.text.size()));
  first = first > lines_above ? first - lines_above : 0;
  size_t last = std::min(line_of(doc, std::min(to, doc.text.size())) + lines_below, doc.line_starts.size() - 1);
  // One line at a time from the bottom up: unfolding a line moves only what follows it, so
  // the selection maps exactly. Each unfold takes a block off the stack, which bounds the loop.
  size_t budget = doc.folded_blocks.size();
  bool unfolded = false;
  size_t line = last;
  for (;;) {
    size_t start = doc.line_starts[line];
    size_t end = line_end(doc, line);
    size_t old_size = doc.text.size();
    size_t old_lines = doc.line_starts.size();
    if (budget > 0 && unfold_blocks_touching(doc, start, end)) {
      --budget;
      unfolded = true;
      long long delta = static_cast<long long>(doc.text.size()) - static_cast<long long>(old_size);
      // If a line ending at 20 grows the text by 30, a caret at 25 moves to 55 and one at 12
      // stays. Should the text shrink, a caret inside the line is held at the line's new end.
      size_t new_end = static_cast<size_t>(static_cast<long long>(end) + delta);
      for (size_t* p : {&sel.caret, &sel.anchor}) {
        if (*p > end) *p = static_cast<size_t>(static_cast<long long>(*p) + delta);
        else if (*p > new_end) *p = new_end;
        *p = clamp_to_char(doc.text, *p);
      }
      // The revealed lines may hold placeholders of inner folds: look at them too.
      size_t added = doc.line_starts.size() > old_lines ? doc.line_starts.size() - old_lines : 0;
      // Continues from the last revealed line, so the walk upwards covers all of them before
      // reaching the lines above.
      line = std::min(line + added, doc.line_starts.size() - 1);
      continue;
    }
    if (line <= first) break;
    --line;
  }
  if (unfolded) {
    // Undo must never bring back text that no longer agrees with the fold stack.
    if (t.state) t.state->history.clear();
    recompute_document_lines(doc);
  }
}

bool commit_active_text(const EditTarget& t, std::string new_text) {
  Document& doc = t.doc;
  EditorState* state = t.state;
  size_t steps_before = state ? state->history.undo.size() : 0;
  if (state) record_replacement(*state, doc.text, new_text);
  set_document_text(doc, std::move(new_text));
  recompute_document_lines(doc);
  // True only when the undo list grew, so the caller knows whether the last step belongs to this
  // edit.
  return state && state->history.undo.size() > steps_before;
}

bool commit_active_edit(const EditTarget& t, size_t pos, size_t removed, std::string_view inserted) {
  Document& doc = t.doc;
  pos = std::min(pos, doc.text.size());
  removed = std::min(removed, doc.text.size() - pos);
  std::string_view old(doc.text.data() + pos, removed);
  size_t prefix = 0, max_prefix = std::min(old.size(), inserted.size());
  while (prefix < max_prefix && old[prefix] == inserted[prefix]) ++prefix;
  // The suffix may use only what the prefix left. For old "aa" and new "a" the prefix is 1 and the
  // suffix 0, so one byte is removed; counting that "a" twice would make the lengths below wrap.
  size_t suffix = 0, max_suffix = max_prefix - prefix;
  while (suffix < max_suffix && old[old.size() - 1 - suffix] == inserted[inserted.size() - 1 - suffix]) ++suffix;
  pos += prefix;
  removed -= prefix + suffix;
  inserted = inserted.substr(prefix, inserted.size() - prefix - suffix);
  if (removed == 0 && inserted.empty()) {
    recompute_document_lines(doc);
    return false;
  }
  EditorState* state = t.state;
  if (state) {
    UndoStep step;
    step.edits.push_back(TextEdit{pos, doc.text.substr(pos, removed), std::string(inserted)});
    // The selection after the edit is not known yet, so the current one stands in until
    // set_byte_selection fills it.
    step.cursor_before = step.cursor_after = state->cursor;
    step.anchor_before = step.anchor_after = state->anchor;
    step.size_after = doc.text.size() - removed + inserted.size();
    state->history.undo.push_back(std::move(step));
    state->history.redo.clear();
    state->history.group_open = false;
  }
  // The revision, first line and newline counts must be taken before the edit: `gone` views bytes
  // that are about to be replaced, and line_of needs the old line starts.
  const uint64_t before = doc.revision;
  const size_t first_line = line_of(doc, pos);
  const std::string_view gone(doc.text.data() + pos, removed);
  const size_t removed_lines = static_cast<size_t>(std::count(gone.begin(), gone.end(), '\n'));
  const size_t inserted_lines = static_cast<size_t>(std::count(inserted.begin(), inserted.end(), '\n'));
  edit_document_text(doc, pos, removed, inserted);
  if (state) {
    // The widget's row index and layouts follow the edit instead of being rebuilt.
    view_note_edit(editor_view_cache(*state), doc, before, first_line, removed_lines, inserted_lines);
    // The widget's stored revision catches up, so this edit does not look like one it has yet to
    // see.
    state->seen_revision = doc.revision;
  }
  recompute_document_lines(doc);
  return state != nullptr;
}

// Pass `in_last_step` only right after a commit that returned true; otherwise an older step's
// final selection is overwritten. The values are copied back from the state, so the step holds
// what was actually stored.
void set_byte_selection(const EditTarget& t, size_t caret, size_t anchor, bool in_last_step) {
  EditorState* state = t.state;
  if (!state) return;
  set_editor_selection(*state, t.doc.text, caret, anchor);
  if (in_last_step && !state->history.undo.empty()) {
    state->history.undo.back().cursor_after = state->cursor;
    state->history.undo.back().anchor_after = state->anchor;
  }
}

}  // namespace tarn
