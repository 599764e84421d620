// The Markdown preview's state per document, kept in Document::markdown_cache: the parsed
// model of the text's revision, the layout for the width, fonts and images it was made with,
// the pictures its view has wanted (decoded by the picture helper, never on the frame) and the
// colours of its code blocks. A large text is parsed and laid out a bounded amount per frame,
// the preview showing what is done so far. No ImGui here; textures come through the uploader
// passed in. Main thread only.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/gui_handle.h"
#include "core/rgba_image.h"
#include "core/texture.h"
#include "document/document.h"
#include "syntax/highlighting.h"
#include "viewers/markdown_layout.h"
#include "viewers/markdown_model.h"

namespace tarn {

// A picture's file as it was when the picture was last tried: a failure stands while the file
// stays so.
struct PictureFileState {
  bool exists = false;
  uint64_t size = 0;
  std::optional<FileTime> modified;
  friend bool operator==(const PictureFileState&, const PictureFileState&) = default;
};

struct PreviewImage {
  std::filesystem::path file;
  std::shared_ptr<PictureLoad> loading;  // while the helper decodes it
  TextureRef texture;
  float width = 0;   // pixels of the decoded picture
  float height = 0;
  std::optional<std::string> error;
  uint32_t tries = 0;            // times it was tried (a file found missing counts)
  PictureFileState tried_file;   // its file when it was last tried
  // When its file was last looked at again after a failure: the text's revision and the time.
  uint64_t looked_revision = 0;
  std::chrono::steady_clock::time_point looked_at{};
  uint64_t parse = 0;  // the last parse (MarkdownCache::parses) whose text shows it
};

struct MarkdownLayoutKey {
  uint64_t revision = 0;
  float width = 0;
  float body_height = 0;
  float mono_height = 0;
  bool dark = true;
  uint64_t images_ready = 0;
  uint64_t fonts = 0;  // changes when the atlas gains glyphs (advances may change)
  friend bool operator==(const MarkdownLayoutKey&, const MarkdownLayoutKey&) = default;
};

struct MarkdownCache {
  uint64_t revision = 0;  // of the text parsed (or being parsed); 0 before the first parse
  MarkdownDoc doc;
  MarkdownParse parse;
  std::optional<std::filesystem::path> folder;  // the document's folder when it was parsed
  // Per image of `doc`: its key in `images` (the file's path), empty when it is not a local file.
  std::vector<std::string> image_keys;
  // The pictures tried so far, by key: made when a view first wants one, kept while the text
  // shows it.
  std::map<std::string, PreviewImage> images;
  std::vector<std::string> loading;  // keys of the pictures the helper decodes
  std::vector<int32_t> wanted_images;  // the pictures the last frame showed or neared
  uint64_t images_ready = 0;  // bumped whenever an image's size becomes known
  std::optional<MarkdownLayoutKey> layout_key;  // of the layout made (or being made)
  MarkdownLayout layout;
  MarkdownLayoutRun layout_run;
  // Code block colours by theme, info and text, kept across revisions so an edit elsewhere
  // does not colour every block again: those of the last layout wait in `earlier_code_colors`
  // until the layout being made has taken the ones it uses.
  std::map<std::string, std::vector<std::vector<ColorSpan>>> code_colors;
  std::map<std::string, std::vector<std::vector<ColorSpan>>> earlier_code_colors;
  std::optional<float> scroll_to;  // a y the preview scrolls to on its next frame
  // The latest revision seen while a large text waits for its edits to pause, and when.
  uint64_t seen_revision = 0;
  std::chrono::steady_clock::time_point seen_at{};
  // The same for a large page whose width keeps changing (a panel being dragged).
  float seen_width = 0;
  std::chrono::steady_clock::time_point width_seen_at{};
  uint64_t parses = 0;
  uint64_t layouts = 0;
  uint64_t work_steps = 0;  // calls that parsed or laid something out
};

// The document's cache, made on first use.
MarkdownCache& markdown_cache_of(Document& doc);

// Large texts are parsed again only once their edits pause, so typing in Split mode stays
// quick; the preview shows the last page meanwhile.
inline constexpr size_t MARKDOWN_SETTLE_BYTES = 256 * 1024;
inline constexpr std::chrono::milliseconds MARKDOWN_SETTLE{250};

// How long a changed large text still waits before it is parsed again; none when it is due
// (or small, or unchanged).
std::optional<std::chrono::milliseconds> markdown_parse_wait(MarkdownCache& cache, const Document& doc,
                                                             std::chrono::steady_clock::time_point now);

// How long a large page (over MARKDOWN_SETTLE_BYTES of text) whose layout differs from `key`
// only in its width still keeps the old layout; none when it is due.
std::optional<std::chrono::milliseconds> markdown_layout_wait(MarkdownCache& cache, const MarkdownLayoutKey& key,
                                                              size_t text_bytes,
                                                              std::chrono::steady_clock::time_point now);

// Work one frame may spend on the preview: bytes parsed plus bytes laid out. A page of a few
// hundred KiB is done in its first frame; a larger one fills in over the frames after.
inline constexpr size_t MARKDOWN_FRAME_WORK = 512 * 1024;

// Starts parsing the document's text again when its revision (or folder) changed since the
// parse began, then parses on while `budget` lasts (to the end without one). True when a new
// parse started.
bool refresh_markdown_doc(MarkdownCache& cache, const Document& doc, size_t* budget = nullptr);

// Starts laying the model out again when `key` differs from the layout's, then lays out on while
// `budget` lasts (to the end of what is parsed without one). New glyphs or pictures wait for a
// layout being made to be done, so a page whose every part brings new glyphs still ends. True
// when a new layout started.
bool refresh_markdown_layout(MarkdownCache& cache, const MarkdownLayoutKey& key, MarkdownMeasure measure,
                             float max_image_width, size_t* budget = nullptr);

// The text parsed whole and laid out whole.
bool markdown_complete(const MarkdownCache& cache);

// The height of the whole page: the layout's once it is complete, else an estimate from what
// has been laid out of the text's `text_bytes`.
float markdown_page_height(const MarkdownCache& cache, size_t text_bytes);

// The colours of a code block whose fence says `info`, through the highlighting engine; empty
// when the language is unknown. Memoised in the cache.
const std::vector<std::vector<ColorSpan>>& markdown_code_colors(MarkdownCache& cache, const std::string& info,
                                                                const std::string& code, bool dark);

// Our language name for a code fence's info word ("cpp", "Python", "sh"); none when unknown.
std::optional<std::string> code_fence_language(std::string_view info);

// The longest side of a preview's picture: larger ones are scaled down by the picture helper.
inline constexpr uint32_t PREVIEW_IMAGE_SIDE = 4096;

// How often a failed picture's file is looked at again while the view shows it, and how many
// such looks one frame takes at most (the others wait for later frames).
inline constexpr std::chrono::seconds MARKDOWN_PICTURE_LOOK_AGAIN{1};
inline constexpr size_t MARKDOWN_PICTURE_LOOKS_PER_FRAME = 32;

// Tries the pictures among `wanted` (indexes into doc.images: those the view shows or nears)
// that are neither shown nor being decoded; the caller passes only those, so a page's pictures
// cost what is looked at, not what the page holds. A file that is missing or not a regular
// file fails at once; the others go to the picture helper, at most `max_running` at once. One
// at a time by default: each helper may hold a picture at the pixel budget (and a drawing
// refused there may have taken that much before it is), so a page of large or hostile pictures
// costs the memory of one, not of several.
// A failure is remembered for the picture's path with the state of its file (missing, or its
// size and time). A failed picture that is wanted has its file looked at again (one metadata
// call) once the text has changed since the last look, or MARKDOWN_PICTURE_LOOK_AGAIN after it,
// on a frame that runs anyway (MARKDOWN_PICTURE_LOOKS_PER_FRAME at most); it is tried again
// only when the file differs from when it failed: it appeared, or was written since. So a page
// of missing pictures costs one look each and asks for no frame, and a picture saved later
// shows.
void start_markdown_images(MarkdownCache& cache, const std::vector<int32_t>& wanted, const GuiContextRef& ctx,
                           std::chrono::steady_clock::time_point now, size_t max_running = 1);

using MarkdownUploader = std::function<TextureRef(const RgbaImage& image, const std::string& name)>;
// Takes finished decodes: uploads their first frame, records errors. True when an image's size
// became known (the layout must be made again). Costs the decodes under way, not the page.
bool settle_markdown_images(MarkdownCache& cache, const MarkdownUploader& upload);

// True while a picture is being decoded, or one the last frame wanted has not been tried yet.
bool markdown_images_pending(const MarkdownCache& cache);

// The image of doc.images[index]; null when it is not a local file or was never tried.
const PreviewImage* markdown_image(const MarkdownCache& cache, int32_t index);

}  // namespace tarn
