// The PDF render thread: one detached thread per PDF document, started by open_path without
// waiting for anything. Parsing and rendering happen in a helper process of ours
// (`tarn-decode pdf`, viewers/pdf_helper.h) under its own limits, so a hostile document can end
// the helper but not the editor. The thread owns the helper, the sending end of the document's
// page channel and a GUI handle. It streams the file to the helper, sends the page sizes once
// the helper has parsed them (PdfOpened), then asks for the pages the page window plans, a
// couple ahead so the helper never idles, cancels those that left the view before the helper
// started them, sends each page that came back and asks for a repaint. It ends, and kills the
// helper, as soon as the document is closed (the page window's handle or the receiver is gone),
// also while the helper is still parsing; a helper that fails, runs past its time or answers
// nonsense is reported as one PdfRenderFailed. No ImGui here.
#pragma once
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/channel.h"
#include "core/gui_handle.h"
#include "core/pdf_page_message.h"
#include "core/process.h"
#include "core/result.h"
#include "viewers/pdf_page_window.h"

namespace tarn {

inline constexpr std::chrono::milliseconds PDF_OPEN_TIME_LIMIT{60000};
inline constexpr std::chrono::milliseconds PDF_PAGE_TIME_LIMIT{60000};
// Requests the helper holds at once: the page it renders and the next, so it goes on without
// waiting for the editor, while a scroll can still cancel all but one.
inline constexpr size_t PDF_REQUESTS_AHEAD = 2;

// The helper's command line: the picture helper beside the running executable, in its PDF mode.
std::vector<std::string> pdf_helper_command();

struct PdfRenderRequest {
  std::vector<std::string> command;  // pdf_helper_command(), or another program in tests
  std::string bytes;                 // the whole file, unless `file` is set
  // When set, the thread streams the document from this regular file (at most `file_limit`
  // bytes) in place of `bytes`, so the frame neither reads nor holds it.
  std::filesystem::path file;
  uint64_t file_limit = 512ull * 1024 * 1024;
  std::chrono::milliseconds open_limit = PDF_OPEN_TIME_LIMIT;
  std::chrono::milliseconds page_limit = PDF_PAGE_TIME_LIMIT;
  size_t margin = PDF_PAGE_MARGIN;  // pages kept on either side of the view
  std::chrono::milliseconds settle = PDF_SETTLE_TIME;
};

// Starts the helper and the thread and returns at once with the page window the view moves.
// Dropping every copy of the returned pointer closes the window, which ends the thread and
// kills the helper. What follows arrives on `sender`: PdfOpened, then pages; or one
// PdfRenderFailed ("cannot parse PDF: {}", "PDF has no pages", the file's read error and the
// texts of pdf_helper_failure). Error: "cannot start the PDF renderer: {}", nothing running.
Result<std::shared_ptr<PdfPageWindow>> start_pdf_renderer(PdfRenderRequest request, Sender<PdfPageMessage> sender,
                                                          GuiContextRef ctx);

// Why a helper conversation broke off: "the PDF took too long to render" (past its time or
// its CPU limit), the reply check's text, else "the PDF renderer stopped ({})" with the signal
// or exit status.
std::string pdf_helper_failure(const ChildEnd& end, bool timed_out, const std::string& read_error);

// Render threads still running (tests wait for 0 before the process ends).
size_t running_pdf_renderers();

}  // namespace tarn
