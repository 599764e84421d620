/*
 * Carries out typing, deleting, undo and redo on the document's text while keeping the view caches
 * and the undo history in step. The typing and deleting functions work out a byte range and pass
 * it to editor_replace, which unfolds blocks in the way, changes the text and extends or adds an
 * undo step. Undo and redo move a step between the two stacks and replay its edits through the
 * same apply_edit. Recorded offsets hold only for the text they were made on, so both compare the
 * text first and drop the history on a mismatch.
 */
#include "editor/editor_edit.h"

#include <algorithm>
#include <string>

#include "document/document_edit.h"
#include "editor/editor_model.h"
#include "editor/editor_viewport.h"
#include "folding/folding.h"

namespace tarn {
namespace {

size_t count_newlines(std::string_view s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

// The one place the editor changes text: the document, then the view's caches.
void apply_edit(Document& doc, EditorState& state, size_t pos, size_t remove, std::string_view insert) {
  uint64_t before = doc.revision;
  // The line and the removed line feeds must be read before the edit, while the old bytes are
  // still there.
  size_t first_line = editor_line_of(doc, pos);
  size_t removed_lines = count_newlines(std::string_view(doc.text).substr(pos, remove));
  edit_document_text(doc, pos, remove, insert);
  view_note_edit(editor_view_cache(state), doc, before, first_line, removed_lines, count_newlines(insert));
  state.seen_revision = doc.revision;
}

// Maps a position through the text changes logged after `revision` (an unfold).
size_t map_through_changes(const Document& doc, uint64_t revision, size_t p) {
  // Takes the changes in log order, each in the offsets the one before left. If 20 bytes at 10
  // become 5, position 40 moves to 25 and position 18, inside the removed part, to 15.
  for (const TextChange& ch : doc.changes) {
    if (ch.revision <= revision) continue;
    if (p >= ch.pos + ch.removed) p = p - ch.removed + ch.inserted;
    else if (p > ch.pos + ch.inserted) p = ch.pos + ch.inserted;
  }
  return p;
}

// Tries to merge an edit into the last undo step, so that a run of keys is undone at once. It
// changes the step's edit only when it returns true; the caller then updates the caret, time and
// size.
bool try_group(UndoHistory& h, EditKind kind, size_t from, std::string_view removed, std::string_view text,
               size_t size_before, double now) {
  if (kind == EditKind::Other || !h.group_open || h.undo.empty()) return false;
  UndoStep& last = h.undo.back();
  if (last.kind != kind || now - last.time > UNDO_GROUP_PAUSE || last.edits.size() != 1) return false;
  // A different length means the text was changed since that step, so its offsets can't be
  // extended.
  if (!last.size_after || *last.size_after != size_before) return false;
  TextEdit& e = last.edits[0];
  if (kind == EditKind::Typing) {
    // Typing must go on exactly where the run ended: after "ab" at 5, only an insertion at 7
    // joins. The step's own removed text is not checked, so typing over a selection and the keys
    // after it form one step.
    if (!removed.empty() || from != e.pos + e.inserted.size()) return false;
    e.inserted.append(text);
    return true;
  }
  if (!text.empty() || !e.inserted.empty()) return false;
  // After "c" was removed at 2, removing "b" at 1 gives 1 + 1 = 2, so the edit becomes "bc" at 1.
  if (from + removed.size() == e.pos) {  // Backspace: the run grows to the left
    e.removed.insert(0, removed);
    e.pos = from;
    return true;
  }
  if (from == e.pos) {  // Delete: it grows to the right
    e.removed.append(removed);
    return true;
  }
  return false;
}

}  // namespace

// Takes the range's ends in either order. Returns false, with the text unchanged, for a read-only
// document or an empty replacement of an empty range.
bool editor_replace(Document& doc, EditorState& state, size_t from, size_t to, std::string_view text, EditKind kind,
                    double now) {
  if (doc.read_only) return false;
  from = clamp_caret(doc, state, std::min(from, to));
  to = clamp_caret(doc, state, std::max(from, to));
  // Reset only after both ends were clamped with the state that holds it, as the edit may move the
  // spot between "\r" and "\n".
  state.crlf_caret = SIZE_MAX;
  if (from == to && text.empty()) return false;
  size_t cursor_before = state.cursor, anchor_before = state.anchor;
  // Placeholder lines are atomic: unfold what the range touches, again for blocks that come
  // back from inside unfolded ones (each round takes a block off the stack, which bounds it).
  for (size_t round = doc.folded_blocks.size(); round > 0 && !doc.folded_blocks.empty(); --round) {
    // Remembered so that only this round's unfolding is mapped; earlier changes are already in the
    // offsets.
    uint64_t revision = doc.revision;
    if (!unfold_blocks_touching(doc, from, to)) break;
    from = clamp_position(doc, map_through_changes(doc, revision, from));
    // Kept at or after `from`, so the length `to - from` below can't wrap.
    to = clamp_position(doc, std::max(from, map_through_changes(doc, revision, to)));
    cursor_before = clamp_position(doc, map_through_changes(doc, revision, cursor_before));
    anchor_before = clamp_position(doc, map_through_changes(doc, revision, anchor_before));
    // Undo must never bring back text that no longer agrees with the fold stack.
    state.history.clear();
  }
  size_t size_before = doc.text.size();
  std::string removed = doc.text.substr(from, to - from);
  apply_edit(doc, state, from, to - from, text);
  state.cursor = state.anchor = from + text.size();
  state.preferred_x.reset();

  UndoHistory& h = state.history;
  if (try_group(h, kind, from, removed, text, size_before, now)) {
    UndoStep& last = h.undo.back();
    // The "before" selection stays that of the first key, so undo returns to where the run began.
    last.cursor_after = last.anchor_after = state.cursor;
    last.time = now;
    // Without the new size the next key would fail the length check in try_group and start a step
    // of its own.
    last.size_after = doc.text.size();
  } else {
    UndoStep step;
    step.edits.push_back(TextEdit{from, std::move(removed), std::string(text)});
    step.cursor_before = cursor_before;
    step.anchor_before = anchor_before;
    step.cursor_after = step.anchor_after = state.cursor;
    step.kind = kind;
    step.time = now;
    step.size_after = doc.text.size();
    h.undo.push_back(std::move(step));
  }
  // Undone steps were recorded against a text that this edit has just replaced.
  h.redo.clear();
  h.group_open = kind != EditKind::Other;
  return true;
}

bool editor_type(Document& doc, EditorState& state, std::string_view text, double now) {
  if (text.empty()) return false;
  ByteRange sel = selection_range(state);
  // Text with a line feed is a step of its own and closes the group: "ab", Enter, "c" makes three
  // undo steps.
  EditKind kind = text.find('\n') == std::string_view::npos ? EditKind::Typing : EditKind::Other;
  return editor_replace(doc, state, sel.begin, sel.end, text, kind, now);
}

bool editor_delete_selection(Document& doc, EditorState& state, double now) {
  ByteRange sel = selection_range(state);
  if (sel.begin == sel.end) return false;
  return editor_replace(doc, state, sel.begin, sel.end, {}, EditKind::Other, now);
}

bool editor_backspace(Document& doc, EditorState& state, bool word, double now) {
  if (state.has_selection()) return editor_delete_selection(doc, state, now);
  size_t to = clamp_caret(doc, state, state.cursor);
  // Between "\r" and "\n" the character before the caret is the "\r".
  size_t from = to != clamp_position(doc, to) ? to - 1 : word ? move_word_left(doc, to) : move_char_left(doc, to);
  if (from == to) return false;
  // Single characters may join a run of deletions; a word is one step by itself.
  return editor_replace(doc, state, from, to, {}, word ? EditKind::Other : EditKind::Deleting, now);
}

bool editor_delete_forward(Document& doc, EditorState& state, bool word, double now) {
  if (state.has_selection()) return editor_delete_selection(doc, state, now);
  size_t from = clamp_caret(doc, state, state.cursor);
  // Between "\r" and "\n" the next character is the one-byte "\n".
  size_t to = from != clamp_position(doc, from) ? from + 1 : word ? move_word_right(doc, from) : move_char_right(doc, from);
  if (from == to) return false;
  return editor_replace(doc, state, from, to, {}, word ? EditKind::Other : EditKind::Deleting, now);
}

bool editor_undo(Document& doc, EditorState& state) {
  UndoHistory& h = state.history;
  if (doc.read_only || h.undo.empty()) return false;
  UndoStep step = std::move(h.undo.back());
  h.undo.pop_back();
  h.group_open = false;
  // An edit can be undone only if the text it inserted still stands at its offset.
  auto fits = [&](const TextEdit& e) {
    return e.pos + e.inserted.size() <= doc.text.size() && doc.text.compare(e.pos, e.inserted.size(), e.inserted) == 0;
  };
  if ((step.size_after && *step.size_after != doc.text.size()) || step.edits.empty()) {
    h.clear();
    return false;
  }
  size_t done = 0;
  // Last edit first, since each offset counts on the edits before it being in place.
  for (auto it = step.edits.rbegin(); it != step.edits.rend(); ++it, ++done) {
    if (!fits(*it)) {
      // Put back what was already undone, then give up on the history.
      for (size_t i = step.edits.size() - done; i < step.edits.size(); ++i) {
        // With three edits and one undone, this starts at index 2 and applies the edits again in
        // their first order.
        const TextEdit& e = step.edits[i];
        apply_edit(doc, state, e.pos, e.removed.size(), e.inserted);
      }
      h.clear();
      return false;
    }
    apply_edit(doc, state, it->pos, it->inserted.size(), it->removed);
  }
  state.cursor = clamp_position(doc, step.cursor_before);
  state.anchor = clamp_position(doc, step.anchor_before);
  state.preferred_x.reset();
  h.redo.push_back(std::move(step));
  return true;
}

bool editor_redo(Document& doc, EditorState& state) {
  UndoHistory& h = state.history;
  if (doc.read_only || h.redo.empty()) return false;
  UndoStep step = std::move(h.redo.back());
  h.redo.pop_back();
  h.group_open = false;
  auto fits = [&](const TextEdit& e) {
    return e.pos + e.removed.size() <= doc.text.size() && doc.text.compare(e.pos, e.removed.size(), e.removed) == 0;
  };
  size_t done = 0;
  // Forward order, the reverse of undo, so each offset meets the text it was recorded on.
  for (const TextEdit& e : step.edits) {
    if (!fits(e)) {
      // Takes back the edits already redone, newest first; the test before the decrement lets the
      // unsigned index stop at 0.
      for (size_t i = done; i-- > 0;) {
        const TextEdit& back = step.edits[i];
        apply_edit(doc, state, back.pos, back.inserted.size(), back.removed);
      }
      h.clear();
      return false;
    }
    apply_edit(doc, state, e.pos, e.removed.size(), e.inserted);
    ++done;
  }
  // Undo rejects a step whose recorded size differs from the text, so the size is brought up to
  // date here.
  if (step.size_after && *step.size_after != doc.text.size()) step.size_after = doc.text.size();
  state.cursor = clamp_position(doc, step.cursor_after);
  state.anchor = clamp_position(doc, step.anchor_after);
  state.preferred_x.reset();
  h.undo.push_back(std::move(step));
  return true;
}

}  // namespace tarn
