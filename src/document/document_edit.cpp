// The one road for changes of a document's text: keeps line_starts, the change log and the fold
// stack's placeholder anchors in step, and bumps the revision.
#include "document/document_edit.h"

#include <algorithm>
#include <cstring>

namespace tarn {
namespace {

void log_change(Document& doc, size_t pos, size_t removed, size_t inserted) {
  if (doc.changes.size() >= TEXT_CHANGE_LOG) doc.changes.erase(doc.changes.begin());
  doc.changes.push_back(TextChange{doc.revision, pos, removed, inserted});
}

void rebuild_line_starts(Document& doc) {
  doc.line_starts.clear();
  doc.line_starts.push_back(0);
  const char* base = doc.text.data();
  const char* p = base;
  const char* end = base + doc.text.size();
  while (p < end) {
    const void* nl = std::memchr(p, '\n', static_cast<size_t>(end - p));
    if (!nl) break;
    p = static_cast<const char*>(nl) + 1;
    doc.line_starts.push_back(static_cast<size_t>(p - base));
  }
}

// Placeholder lines that stand in the text move with an edit before them and stay put for one
// after them; one the edit reaches into is no longer known (the fold code looks for it).
void shift_fold_anchors(Document& doc, size_t pos, size_t removed, size_t inserted) {
  for (FoldedBlock& b : doc.folded_blocks) {
    if (b.host != FOLD_IN_TEXT || b.anchor == NO_FOLD_ANCHOR) continue;
    if (pos + removed <= b.anchor) {
      b.anchor = b.anchor - removed + inserted;
    } else if (pos < b.anchor + b.placeholder.size()) {
      b.anchor = NO_FOLD_ANCHOR;
    }
  }
}

// The same for a replacement of the whole text: only the changed middle (common prefix and
// suffix left out) moves or loses anchors.
void map_fold_anchors(Document& doc, std::string_view old_text, std::string_view new_text) {
  bool any = false;
  for (const FoldedBlock& b : doc.folded_blocks) any = any || (b.host == FOLD_IN_TEXT && b.anchor != NO_FOLD_ANCHOR);
  if (!any) return;
  size_t limit = std::min(old_text.size(), new_text.size());
  size_t prefix = 0;
  while (prefix < limit && old_text[prefix] == new_text[prefix]) ++prefix;
  size_t suffix = 0;
  while (suffix < limit - prefix && old_text[old_text.size() - 1 - suffix] == new_text[new_text.size() - 1 - suffix])
    ++suffix;
  shift_fold_anchors(doc, prefix, old_text.size() - suffix - prefix, new_text.size() - suffix - prefix);
}

}  // namespace

namespace {

// The first change of a text that is also its saved copy makes the copy.
void keep_saved_copy(Document& doc) {
  if (!doc.saved_is_text) return;
  doc.saved_text = doc.text;
  doc.saved_is_text = false;
}

}  // namespace

void set_document_text(Document& doc, std::string text) {
  keep_saved_copy(doc);
  size_t old_size = doc.text.size();
  if (!doc.folded_blocks.empty()) map_fold_anchors(doc, doc.text, text);
  doc.text = std::move(text);
  ++doc.revision;
  rebuild_line_starts(doc);
  log_change(doc, 0, old_size, doc.text.size());
}

void set_saved_text(Document& doc, std::string text) {
  doc.saved_text = std::move(text);
  doc.saved_is_text = false;
  ++doc.revision;
}

void set_text_as_saved(Document& doc, std::string text) {
  doc.folded_blocks.clear();
  // The old saved copy goes first, so the change below does not copy the old text into it.
  doc.saved_is_text = false;
  doc.saved_text.clear();
  doc.saved_text.shrink_to_fit();
  set_document_text(doc, std::move(text));
  doc.saved_is_text = true;
}

void edit_document_text(Document& doc, size_t pos, size_t remove, std::string_view insert) {
  pos = std::min(pos, doc.text.size());
  remove = std::min(remove, doc.text.size() - pos);
  if (remove == 0 && insert.empty()) return;
  keep_saved_copy(doc);
  doc.text.replace(pos, remove, insert);
  ++doc.revision;
  // Lines starting inside the removed range go; the ones after it shift.
  auto& ls = doc.line_starts;
  auto first = std::upper_bound(ls.begin(), ls.end(), pos);
  auto last = std::upper_bound(first, ls.end(), pos + remove);
  size_t first_index = static_cast<size_t>(first - ls.begin());
  ls.erase(first, last);
  long long delta = static_cast<long long>(insert.size()) - static_cast<long long>(remove);
  for (size_t i = first_index; i < ls.size(); ++i) ls[i] = static_cast<size_t>(static_cast<long long>(ls[i]) + delta);
  std::vector<size_t> added;
  for (size_t i = 0; i < insert.size(); ++i)
    if (insert[i] == '\n') added.push_back(pos + i + 1);
  ls.insert(ls.begin() + static_cast<long>(first_index), added.begin(), added.end());
  if (!doc.folded_blocks.empty()) shift_fold_anchors(doc, pos, remove, insert.size());
  log_change(doc, pos, remove, insert.size());
}

}  // namespace tarn
