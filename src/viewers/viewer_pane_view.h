// The image and PDF documents in the current region: zoom bar or page bar, then the scroll
// area with the picture or the pages. Main thread, inside a frame.
#pragma once
#include <chrono>
#include <cstddef>

#include "core/gui_handle.h"
#include "document/document.h"
#include "document/document_id.h"

namespace tarn {

// What a viewer pane takes from the frame beside its document's view.
struct ViewerPaneFrame {
  DocumentId document;  // names the scroll area, so its place stays with the document
  std::chrono::steady_clock::time_point now{};  // the frame's clock; none: the steady clock
  float pinch = 1.0f;      // the scale of this frame's pinch steps
  GuiContextRef repaint;  // asked for the next frame an animation needs
};

// The caller settles a picture's load, and takes a PDF's waiting pages, before the drawing.
void image_pane(ImageView& view, const ViewerPaneFrame& frame);
void pdf_pane(PdfView& view, const ViewerPaneFrame& frame);

}  // namespace tarn
