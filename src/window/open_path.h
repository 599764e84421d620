// Opening a path as a document (text, picture, SVG drawing or PDF), and the open-file dialog.
// Everything runs on the main thread inside the frame that asked, except decoding a picture
// (a helper process, viewers/picture_load.h) and reading, parsing and rendering a PDF (a
// thread of its own and a helper, viewers/pdf_render.h). No ImGui here.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "document/document.h"
#include "viewers/pdf_render.h"

namespace tarn {

struct AppState;

inline constexpr size_t RECENT_FILES_LIMIT = 20;

// How a path opens, by its lower-cased extension.
enum class OpenKind : uint8_t { Text, Image, Gif, Svg, Pdf };

// The extension as open_path sees it: after the name's last ".", unless that dot starts the
// name or the name is ".."; lossy UTF-8, ASCII lower-cased. None without one.
std::optional<std::string> path_extension(const std::filesystem::path& path);
OpenKind open_kind(const std::filesystem::path& path);

// When a text's language is detected: as it opens, or (for the files a start opens) after the
// first frame, by detect_pending_languages.
enum class LanguageTiming : uint8_t { Now, AfterFirstFrame };

// Opens the path, or activates the text, image or PDF document that already shows it. The
// path always moves to the front of the recent files first. Failures go to the status line as
// "Cannot open {}: {}"; a read-only (non-UTF-8) text gets "Non-UTF-8 file opened read-only".
// A picture or PDF is decoded or parsed by a helper after its tab is added: what only the
// helper finds wrong closes that tab again (window/document_pane.h: settle_viewer_openings).
void open_path(AppState& app, const std::filesystem::path& path, LanguageTiming timing = LanguageTiming::Now);

// The view of a PDF that `request`'s helper reads and parses away from the frame: it is
// `opening`, without pages, until the sizes arrive on its channel. open_path starts one for
// every PDF file; an error only when the helper cannot be started.
Result<PdfView> start_pdf_view(PdfRenderRequest request, const GuiContextRef& ctx);

// Detects the language of every document whose detection was put off (Document::
// language_pending); a Markdown file opened then goes to split mode (a document created for a
// missing path stays in Source) and its fold regions are found again for the language. Cheap
// when none waits.
void detect_pending_languages(AppState& app);

// Shows the native open dialog on the task runner (several files, starting in the project
// folder when one is open; the frame goes on meanwhile) and opens each chosen file in the
// order given. A dialog that cannot run says why on
// the status line; cancelling does nothing.
void open_file_dialog(AppState& app);

}  // namespace tarn
