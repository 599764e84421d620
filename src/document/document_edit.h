// Every change to a document's text, saved text or fold stack goes through these helpers, so the
// revision counter that keys the per-frame caches is always bumped.
#pragma once
#include <string>
#include <string_view>

#include "document/document.h"

namespace tarn {

// A change that would make the text longer than TEXT_SIZE_LIMIT is not made (the document
// stays as it was): line starts are 32-bit.

// Marks the document changed (text, saved text or fold stack) after an in-place change.
inline void touch_document(Document& doc) { ++doc.revision; }

void set_document_text(Document& doc, std::string text);
void set_saved_text(Document& doc, std::string text);
// The text as just read from the file: both the text and its saved copy, held once until the
// first change copies it (Document::saved_is_text).
void set_text_as_saved(Document& doc, std::string text);
// Replaces `remove_bytes` bytes at `byte_pos` with `insert` (positions clamped to the text).
void edit_document_text(Document& doc, size_t byte_pos, size_t remove_bytes, std::string_view insert);

}  // namespace tarn
