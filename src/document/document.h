// Document: one open tab (a text file, a decoded picture, a PDF, or the diff of one file), its
// kinds and viewer payloads. No ImGui here.
//
// The text is edited in place, but always through the helpers in document_edit.h, which bump
// `revision`; per-frame questions (is_modified, expanded text, line data) are cached by it.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/channel.h"
#include "core/decoded_picture.h"
#include "core/files.h"
#include "core/rgba_image.h"
#include "core/texture.h"
#include "core/diff_line.h"
#include "core/pdf_page_message.h"
#include "document/document_id.h"

namespace tarn {

// The largest files opened as text and in a viewer.
inline constexpr uint64_t TEXT_FILE_LIMIT = 20ull * 1024 * 1024;     // 20 MiB
inline constexpr uint64_t VIEWER_FILE_LIMIT = 512ull * 1024 * 1024;  // 512 MiB
// The longest text a document holds: line starts are 32-bit offsets (4 bytes a line, so 10
// million short lines index in 40 MB). Edits that would pass it are refused (document_edit.h).
inline constexpr uint64_t TEXT_SIZE_LIMIT = UINT32_MAX;

// ---- viewer payloads ------------------------------------------------------------------------

struct ViewerZoomFit {};
struct ViewerZoomCustom {
  float factor = 1.0f;
};
using ViewerZoom = std::variant<ViewerZoomFit, ViewerZoomCustom>;

struct ImageFrame {
  // Pending pixels until first shown, then the uploaded texture.
  std::variant<RgbaImage, TextureRef> image;
  std::chrono::milliseconds delay{100};
  bool uploaded() const { return image.index() == 1; }
};

// After a zoom change, the picture point to keep in place in the next frame: that point in
// pixels, its place in the scroll area's view and the area's outer size, in points.
struct ZoomAnchor {
  float picture_x = 0, picture_y = 0;
  float view_x = 0, view_y = 0;
  float outer_w = 0, outer_h = 0;
};

struct ImageView {
  std::vector<ImageFrame> frames;  // empty while loading
  // The helper decoding the file, until its outcome is taken; dropping it kills the helper. A
  // picture it cannot decode was never a document: its tab closes as the answer comes.
  std::shared_ptr<PictureLoad> loading;
  ViewerZoom zoom = ViewerZoomFit{};
  std::optional<ZoomAnchor> zoom_anchor;  // set in the frame the zoom changed
  std::chrono::milliseconds total_duration{0};
  std::chrono::steady_clock::time_point started{};
  uint64_t width = 0;
  uint64_t height = 0;
  bool is_svg = false;
};

class PdfPageWindow;

struct PdfPage {
  std::optional<TextureRef> image;  // none while pending (or dropped, far from the view)
  float width = 0.0f;               // points
  float height = 0.0f;
  bool arrived = false;             // rendered at least once
  bool pending() const { return !image.has_value(); }
};

// Where a PDF's pages sit in their scrolling column at one zoom (viewers/pdf_page_layout.h).
struct PdfColumn {
  std::vector<float> tops;  // each page's top, from the column's top, in points
  float height = 0.0f;      // the whole column, the gap below each page included
  float width = 0.0f;       // the widest page
  float zoom = 0.0f;        // the zoom and gap it was laid out for
  float gap = 0.0f;
};

struct PdfView {
  std::shared_ptr<Receiver<PdfPageMessage>> receiver;
  // Until the helper has parsed the document: no pages yet, the tab says it is opening.
  bool opening = false;
  std::vector<PdfPage> pages;
  std::string page_input = "1";
  std::optional<std::string> error;
  ViewerZoom zoom = ViewerZoomFit{};
  size_t rendered = 0;
  size_t current_page = 0;
  // Which pages are rendered and keep an image (those in view and near it), shared with the
  // render thread; dropping the last copy stops the thread and its helper.
  std::shared_ptr<PdfPageWindow> window;
  // Kept with the pages so that a frame of a long document never goes over all of them: the
  // widest page (points), the column at the zoom last drawn, the pages that hold an image.
  float widest_page = 1.0f;
  PdfColumn column;
  std::vector<size_t> pages_with_image;
};

struct DiffPayload {
  std::filesystem::path path;  // the working file
  std::string rel_path;        // as git prints it
  std::vector<DiffLine> lines;
  std::string cut_notice;  // why the rows end before the diff does; empty when whole
};

struct TextKind {};
using DocumentKind = std::variant<TextKind, ImageView, PdfView, DiffPayload>;

enum class MarkdownMode : uint8_t { Source = 0, Split = 1, Preview = 2 };

// ---- folding and gutters ---------------------------------------------------------------------

struct FoldRegion {
  std::string label;
  size_t start_line = 0;  // 1-based header line
  size_t end_line = 0;    // 1-based last line, > start_line
  size_t indent = 0;
  friend bool operator==(const FoldRegion&, const FoldRegion&) = default;
};

inline constexpr size_t NO_FOLD_ANCHOR = static_cast<size_t>(-1);
inline constexpr size_t FOLD_IN_TEXT = static_cast<size_t>(-1);

struct FoldedBlock {
  std::string hidden_text;
  std::string placeholder;
  size_t start_line = 0;
  size_t end_line = 0;
  // Where the placeholder line stands, kept up to date by the fold operations and the edit
  // helpers: the byte offset of its first byte in Document.text, or in the hidden_text of the
  // fold stack's block number `host` when a later fold hid it. NO_FOLD_ANCHOR when unknown
  // (the fold code then looks for the line).
  size_t anchor = NO_FOLD_ANCHOR;
  size_t host = FOLD_IN_TEXT;
  // Two blocks are equal when they hold the same; where the placeholder stands is bookkeeping.
  friend bool operator==(const FoldedBlock& a, const FoldedBlock& b) {
    return a.hidden_text == b.hidden_text && a.placeholder == b.placeholder && a.start_line == b.start_line &&
           a.end_line == b.end_line;
  }
};

enum class GitLineKind : uint8_t { Added = 0, Modified = 1, Deleted = 2 };

struct GitLineMark {
  uint64_t line = 0;
  uint64_t count = 0;
  GitLineKind kind = GitLineKind::Added;
  friend bool operator==(const GitLineMark&, const GitLineMark&) = default;
};

// One change of a document's text, kept so that caches (highlighting) can catch up cheaply.
struct TextChange {
  uint64_t revision = 0;  // the revision the change produced
  size_t pos = 0;         // byte offset
  size_t removed = 0;     // bytes removed at pos
  size_t inserted = 0;    // bytes inserted at pos
};
inline constexpr size_t TEXT_CHANGE_LOG = 256;

class HighlightCache;  // per-document highlighting state (syntax/highlighting.h)

// Opaque per-document state of the Markdown preview (owned by the viewers). Whoever makes one
// hands over how to destroy it, so the document model links without the viewers.
struct MarkdownCache;
struct MarkdownCacheDeleter {
  void (*destroy)(MarkdownCache*) = nullptr;
  void operator()(MarkdownCache* cache) const {
    if (destroy) destroy(cache);
  }
};
using MarkdownCacheRef = std::unique_ptr<MarkdownCache, MarkdownCacheDeleter>;

// ---- the document ----------------------------------------------------------------------------

struct Document {
  // Stays with the document through moves between tabs; a Document cannot be copied.
  DocumentId id = next_document_id();
  std::optional<std::filesystem::path> path;
  DocumentKind kind = TextKind{};
  MarkdownCacheRef markdown_cache;
  std::string text;
  // What the file holds, as last read or written; read it through saved_text_of(). Right after
  // a file is opened this stays empty and saved_is_text is set: the text itself is the saved
  // copy until the first change (a large file is not held twice just to be shown).
  std::string saved_text;
  bool saved_is_text = false;
  std::string language = "Plain Text";
  // Opened during start-up: the language is detected once the first frame is on screen (the
  // syntax catalogue is the slowest part of a start); until then the text is drawn plain.
  bool language_pending = false;
  // With language_pending: read from a file, so a Markdown one then starts in Split as if opened
  // later. A document made for a path with no file there stays in Source, as a new one does.
  bool pending_opens_split = false;
  std::vector<FoldRegion> fold_regions;
  std::vector<FoldedBlock> folded_blocks;
  std::vector<GitLineMark> git_marks;
  std::string git_marks_stamp;  // what the bars were computed from (opaque; empty: unknown)
  // What git read for the bars last time (git/marks_inputs.h); while it stays the same no git
  // runs. Empty: ask git at the next refresh.
  std::string git_marks_inputs;
  std::optional<FileTime> modified_time;
  std::optional<std::chrono::steady_clock::time_point> git_marks_refreshed;
  size_t line_count = 1;
  bool read_only = false;
  bool changed_on_disk = false;
  // A picture or PDF: the tab that was active when it began to open. Should the opening fail
  // while this one is still active, that tab is active again, as if it had never opened.
  std::optional<DocumentId> active_before;
  MarkdownMode markdown_mode = MarkdownMode::Source;

  // Bumped by every change to text, saved_text or folded_blocks (document_edit.h).
  uint64_t revision = 1;
  // Byte offset of every line start of `text` (kept by the edit helpers; never empty), as
  // 32-bit offsets: the text never passes TEXT_SIZE_LIMIT.
  std::vector<uint32_t> line_starts{0};
  // The latest text changes, oldest first, at most TEXT_CHANGE_LOG of them.
  std::vector<TextChange> changes;
  std::shared_ptr<HighlightCache> highlight;
  // Caches keyed by revision (mutable: filled by const queries).
  mutable uint64_t modified_cache_revision = 0;
  mutable bool modified_cache = false;
  uint64_t lines_revision = 0;      // revision recompute_document_lines last saw
  // Set while the fold regions of a large text wait for its edits to settle: when they are
  // due (folding/fold_regions.h).
  std::optional<std::chrono::steady_clock::time_point> fold_regions_due;
  // Sorted start lines of the fold stack, for the fold column (folding.h).
  mutable uint64_t fold_lines_revision = 0;
  mutable std::vector<size_t> fold_start_lines;
  // A reload that failed for this file time is not retried until the time moves again.
  std::optional<FileTime> failed_reload_time;

  bool is_text() const { return std::holds_alternative<TextKind>(kind); }
  bool is_diff() const { return std::holds_alternative<DiffPayload>(kind); }
};

// The saved copy of the document's text (Document::saved_text, or the text itself while they
// are one).
const std::string& saved_text_of(const Document& doc);

// A fresh untitled text document (not added anywhere).
Document new_untitled_document();
// The tab title: "Diff: {rel_path}", the file name, or "untitled".
std::string document_title(const Document& doc);

// The open document with `id`, or none when it was closed (or never opened).
Document* find_document(std::vector<Document>& documents, DocumentId id);
const Document* find_document(const std::vector<Document>& documents, DocumentId id);
// Where the document with `id` stands in the list (its tab), or none when it is not open.
std::optional<size_t> document_position(const std::vector<Document>& documents, DocumentId id);

}  // namespace tarn
