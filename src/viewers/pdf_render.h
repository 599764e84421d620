// The PDF render thread: one detached thread per PDF document, started by open_path. It owns
// the file's bytes, the sending end of the document's page channel and a GUI handle, renders
// every page in order and ends after the last page, or before the next page once the document
// (the receiver) is gone. It never touches AppState. No ImGui here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/channel.h"
#include "core/gui_handle.h"
#include "core/result.h"
#include "core/pdf_page_message.h"
#include "viewers/pdf_open.h"
#include "viewers/pdf_page_window.h"

namespace tarn {

// Pixels per point of a rendered page (twice the screen's 1:1, so pages stay sharp on dense
// screens and when zoomed in), lowered for pages so large that one would exceed PDF_PAGE_PIXELS.
inline constexpr double PDF_RENDER_SCALE = 2.0;
inline constexpr double PDF_PAGE_PIXELS = 16.0 * 1024 * 1024;
// A side of a page image never exceeds this.
inline constexpr double PDF_MAX_SIDE = 65535.0;
// The render thread's stack: poppler recurses deeply on nested content.
inline constexpr size_t PDF_RENDER_STACK = 8u * 1024 * 1024;

struct PdfPixelSize {
  uint32_t width = 0;
  uint32_t height = 0;
  double scale = PDF_RENDER_SCALE;  // pixels per point actually used
  friend bool operator==(const PdfPixelSize&, const PdfPixelSize&) = default;
};

// The pixel size of a page shown `width` x `height` points: PDF_RENDER_SCALE pixels per point,
// each side clamped to PDF_MAX_SIDE and truncated, the scale lowered when the page would hold
// more than PDF_PAGE_PIXELS pixels.
PdfPixelSize pdf_page_pixels(float width, float height);

// Documents whose page images would take more than this render near the view only (a page
// window); smaller ones render whole.
inline constexpr double PDF_WHOLE_DOCUMENT_BYTES = 256.0 * 1024 * 1024;
bool pdf_renders_near_view(const std::vector<PdfPageSize>& sizes);

// The thread's body: parses the bytes again; on failure sends one PdfRenderFailed with the
// parser's text (PDF_LOCKED_TEXT for a locked document, whose pages are never touched); otherwise one PdfPageRendered per page, asking for a repaint after each.
void render_pdf_pages(std::string bytes, Sender<PdfPageMessage> sender, GuiContextRef ctx);

// The same for a long document: renders only the pages `window` asks for, nearest the view
// first, again after they were dropped; ends once the receiver or the window is gone.
void render_pdf_pages_near(std::string bytes, Sender<PdfPageMessage> sender, GuiContextRef ctx,
                           std::shared_ptr<PdfPageWindow> window);

// Starts render_pdf_pages (render_pdf_pages_near with a window) on a detached thread with a PDF_RENDER_STACK stack. An error text
// when the thread cannot be created (nothing runs then).
Status start_pdf_renderer(std::string bytes, Sender<PdfPageMessage> sender, GuiContextRef ctx,
                          std::shared_ptr<PdfPageWindow> window = nullptr);

// Render threads still running (tests wait for 0 before the process ends).
size_t running_pdf_renderers();

}  // namespace tarn
