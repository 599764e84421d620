// The PDF render thread: one detached thread per PDF document, started by open_path. It owns
// the file's bytes, the sending end of the document's page channel and a GUI handle, renders
// every page in order and ends after the last page, or before the next page once the document
// (the receiver) is gone. It never touches AppState. No ImGui here.
#pragma once
#include <cstddef>
#include <string>

#include "core/channel.h"
#include "core/gui_handle.h"
#include "core/result.h"
#include "core/pdf_page_message.h"

namespace tarn {

// Pixels per point of a rendered page (a little above the screen's 1:1, so pages stay sharp
// when zoomed in a little), lowered for pages so large that one would exceed PDF_PAGE_PIXELS.
inline constexpr double PDF_RENDER_SCALE = 1.5;
inline constexpr double PDF_PAGE_PIXELS = 16.0 * 1024 * 1024;
// The render thread's stack.
inline constexpr size_t PDF_RENDER_STACK = 2u * 1024 * 1024;

// The thread's body: parses the bytes again; on failure sends one PdfRenderFailed with the
// parser's text; otherwise one PdfPageRendered per page, asking for a repaint after each.
void render_pdf_pages(std::string bytes, Sender<PdfPageMessage> sender, GuiContextRef ctx);

// Starts render_pdf_pages on a detached thread with a PDF_RENDER_STACK stack. An error text
// when the thread cannot be created (nothing runs then).
Status start_pdf_renderer(std::string bytes, Sender<PdfPageMessage> sender, GuiContextRef ctx);

// Render threads still running (tests wait for 0 before the process ends).
size_t running_pdf_renderers();

}  // namespace tarn
