// Single-document operations behind save, reload and the changed-on-disk bar: each takes the
// document, does its one job and says what happened. What follows app-wide (the status line,
// the tree cache, git, the session) is window/document_actions.cpp's. No ImGui here.
#pragma once
#include <filesystem>
#include <string>

#include "document/document.h"

namespace tarn {

// What writing a document did: whether the file was written, and the status line's text
// ("Saved {}", "File is read-only", "Save failed: {}").
struct SaveOutcome {
  bool saved = false;
  bool path_changed = false;  // the document now names another file than before
  std::string message;
};

// Writes `expanded` (the document's text with every fold put back) atomically to `target`,
// keeping an existing file's mode; on success the document takes `target` as its path and
// its saved text, time and flags follow. A read-only document or a failed write changes
// nothing in the document.
SaveOutcome write_document(Document& doc, const std::filesystem::path& target, std::string expanded);

// Takes the file's text again (only when it reads as UTF-8; else false and nothing changes),
// empties the fold stack and clears the changed-on-disk flag. The caller recomputes the lines
// and cuts the editor's undo history, which holds text of the old buffer. Files over `limit`
// are refused like unreadable ones.
bool reload_text_from_disk(Document& doc, uint64_t limit = TEXT_FILE_LIMIT);

// Clears the changed-on-disk flag and takes the file's current time, so only a later change
// flags the document again.
void mark_local_changes_kept(Document& doc);

}  // namespace tarn
