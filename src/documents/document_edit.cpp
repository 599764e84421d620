/*
 * Changes a document's text while keeping three things in step with it: the revision counter, the
 * table of line starts and the log of changes. A whole replacement rebuilds the table, while a
 * local edit patches it in place. The log entry comes last because it records the revision already
 * raised.
 */
#include "documents/document_edit.h"

#include <algorithm>
#include <cstring>

namespace tarn {
namespace {

void log_change(Document& doc, size_t pos, size_t removed, size_t inserted) {
  // The oldest entry makes room, so the log covers only the latest changes.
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

}  // namespace

void set_document_text(Document& doc, std::string text) {
  size_t old_size = doc.text.size();
  doc.text = std::move(text);
  ++doc.revision;
  rebuild_line_starts(doc);
  log_change(doc, 0, old_size, doc.text.size());
}

// Text offsets do not move, so nothing is logged; the new revision still makes is_modified compare
// again.
void set_saved_text(Document& doc, std::string text) {
  doc.saved_text = std::move(text);
  ++doc.revision;
}

// `insert` is read again after the replace, so it must not view into doc.text.
void edit_document_text(Document& doc, size_t pos, size_t remove, std::string_view insert) {
  pos = std::min(pos, doc.text.size());
  remove = std::min(remove, doc.text.size() - pos);
  if (remove == 0 && insert.empty()) return;
  doc.text.replace(pos, remove, insert);
  ++doc.revision;
  // Lines starting inside the removed range go; the ones after it shift.
  auto& ls = doc.line_starts;
  // A line starting exactly at `pos` stays, since its newline lies before the edit; one starting
  // at `pos + remove` goes, since its newline was removed. With "a\nb\nc" and starts {0, 2, 4},
  // removing the byte at 1 drops 2 and shifts 4 to 3.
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
  log_change(doc, pos, remove, insert.size());
}

}  // namespace tarn
