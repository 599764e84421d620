// The PDF render thread: one detached thread per PDF document, started by open_path. Parsing
// and rendering happen in a helper process of ours (`tarn-decode pdf`, viewers/pdf_helper.h)
// under its own limits, so a hostile document can end the helper but not the editor. The
// thread owns the helper, the sending end of the document's page channel and a GUI handle; it
// asks the helper for the pages the page window wants, nearest the view first (again after
// they were dropped), sends each as one message and asks for a repaint. It ends, and kills the
// helper, once the document (the receiver) or the window is gone; a helper that fails, runs
// past its time or answers nonsense is reported as one PdfRenderFailed. No ImGui here.
#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/channel.h"
#include "core/gui_handle.h"
#include "core/pdf_page_message.h"
#include "core/process.h"
#include "core/result.h"
#include "viewers/pdf_page_size.h"
#include "viewers/pdf_page_window.h"

namespace tarn {

inline constexpr std::chrono::milliseconds PDF_OPEN_TIME_LIMIT{20000};
inline constexpr std::chrono::milliseconds PDF_PAGE_TIME_LIMIT{60000};

// The helper's command line: the picture helper beside the running executable, in its PDF mode.
std::vector<std::string> pdf_helper_command();

struct PdfRenderRequest {
  std::vector<std::string> command;  // pdf_helper_command(), or another program in tests
  std::string bytes;                 // the whole file
  std::chrono::milliseconds open_limit = PDF_OPEN_TIME_LIMIT;
  std::chrono::milliseconds page_limit = PDF_PAGE_TIME_LIMIT;
  size_t margin = PDF_PAGE_MARGIN;   // pages kept on either side of the view
};

struct PdfRendering {
  std::vector<PdfPageSize> sizes;         // every page's display size, in page order
  std::shared_ptr<PdfPageWindow> window;  // which pages the thread renders; the view moves it
};

// Starts the helper and the thread, and waits for the helper to have parsed the document
// (at most the open limit; the document's pages are not rendered yet). Errors: "cannot parse
// PDF: {}", "PDF has no pages", "cannot start the PDF renderer: {}" and the texts of
// pdf_helper_failure; nothing keeps running after an error.
Result<PdfRendering> start_pdf_renderer(PdfRenderRequest request, Sender<PdfPageMessage> sender, GuiContextRef ctx);

// Why a helper conversation broke off: "the PDF took too long to render" (past its time or
// its CPU limit), the reply check's text, else "the PDF renderer stopped ({})" with the signal
// or exit status.
std::string pdf_helper_failure(const ChildEnd& end, bool timed_out, const std::string& read_error);

// Render threads still running (tests wait for 0 before the process ends).
size_t running_pdf_renderers();

}  // namespace tarn
