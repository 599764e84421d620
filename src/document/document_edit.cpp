// The one road for changes of a document's text: keeps line_starts, the change log and the fold
// stack's placeholder anchors in step, and bumps the revision. The line index costs 4 bytes a
// line whatever the text (10 million lines: 40 MB), and no edit allocates per line.
#include "document/document_edit.h"

#include <algorithm>
#include <cstring>

namespace tarn {
namespace {

void log_change(Document& doc, size_t pos, size_t removed, size_t inserted) {
  if (doc.changes.size() >= TEXT_CHANGE_LOG) doc.changes.erase(doc.changes.begin());
  doc.changes.push_back(TextChange{doc.revision, pos, removed, inserted});
}

// Counted first, so the index is allocated once at its exact size: 4 bytes a line.
void rebuild_line_starts(Document& doc) {
  const char* base = doc.text.data();
  const char* end = base + doc.text.size();
  size_t count = 1 + static_cast<size_t>(std::count(base, end, '\n'));
  std::vector<uint32_t> starts;
  starts.reserve(count);
  starts.push_back(0);
  for (const char* p = base; p < end;) {
    const void* nl = std::memchr(p, '\n', static_cast<size_t>(end - p));
    if (!nl) break;
    p = static_cast<const char*>(nl) + 1;
    starts.push_back(static_cast<uint32_t>(p - base));
  }
  doc.line_starts = std::move(starts);
}

// Line starts are 32-bit: a text may not grow past TEXT_SIZE_LIMIT.
bool fits(size_t size) { return size <= TEXT_SIZE_LIMIT; }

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
  if (!fits(text.size())) return;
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
  if (!fits(doc.text.size() - remove + insert.size())) return;
  keep_saved_copy(doc);
  doc.text.replace(pos, remove, insert);
  ++doc.revision;
  // Lines starting inside the removed range go, the inserted line feeds start new ones, and the
  // lines after shift: in place, with no list of the new lines on the side.
  auto& ls = doc.line_starts;
  const size_t first = static_cast<size_t>(std::upper_bound(ls.begin(), ls.end(), pos) - ls.begin());
  const size_t last = static_cast<size_t>(std::upper_bound(ls.begin() + static_cast<long>(first), ls.end(), pos + remove) - ls.begin());
  const size_t added = static_cast<size_t>(std::count(insert.begin(), insert.end(), '\n'));
  const long long delta = static_cast<long long>(insert.size()) - static_cast<long long>(remove);
  for (size_t i = last; i < ls.size(); ++i) ls[i] = static_cast<uint32_t>(static_cast<long long>(ls[i]) + delta);
  if (added > last - first) {
    // Grown by an eighth, not doubled: the index of a huge text stays near 4 bytes a line.
    const size_t need = ls.size() + added - (last - first);
    if (need > ls.capacity()) ls.reserve(need + need / 8);
    ls.insert(ls.begin() + static_cast<long>(last), added - (last - first), 0);
  } else ls.erase(ls.begin() + static_cast<long>(first + added), ls.begin() + static_cast<long>(last));
  size_t at = first;
  for (size_t i = 0; i < insert.size(); ++i)
    if (insert[i] == '\n') ls[at++] = static_cast<uint32_t>(pos + i + 1);
  if (!doc.folded_blocks.empty()) shift_fold_anchors(doc, pos, remove, insert.size());
  log_change(doc, pos, remove, insert.size());
}

}  // namespace tarn
