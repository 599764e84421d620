/*
 * Draws one open document per call, picked by its index in app.documents; the entry must already
 * hold the matching view type, as std::get throws otherwise. Each pane takes in pending load
 * results first, stops at an error message, and otherwise fixes the zoom before drawing its bar
 * and scroll area.
 */
#include "window/viewer_pane_view.h"

#include <imgui.h>

#include <optional>
#include <string>

#include "window/document_pane.h"
#include "core/theme.h"
#include "ui/textures.h"
#include "ui/widgets.h"
#include "viewers/image_view.h"
#include "viewers/pdf_page_bar_view.h"
#include "viewers/pdf_page_list_view.h"
#include "viewers/pdf_page_window.h"
#include "viewers/zoom_bar_view.h"

namespace tarn {
namespace {

// A default-constructed app.ui.now counts as unset and falls back to the real clock.
std::chrono::steady_clock::time_point frame_clock(const AppState& app) {
  return app.ui.now == std::chrono::steady_clock::time_point{} ? std::chrono::steady_clock::now() : app.ui.now;
}

void begin_scroll_area(const char* kind, size_t index) {
  const std::string id = std::string(kind) + std::to_string(index);
  // Ctrl + wheel zooms (zoom_bar); the area must not scroll with it.
  ImGuiWindowFlags flags = ImGuiWindowFlags_HorizontalScrollbar;
  if (ImGui::GetIO().KeyCtrl) flags |= ImGuiWindowFlags_NoScrollWithMouse;
  // Size (0, 0) takes all the space left, so the bars must come first. Callers must call EndChild
  // whatever BeginChild returns.
  ImGui::BeginChild(id.c_str(), ImVec2(0, 0), false, flags);
}

}  // namespace

void image_pane(AppState& app, size_t index) {
  settle_picture_load(app, index);
  ImageView& view = std::get<ImageView>(app.documents[index].kind);
  if (view.loading) {
    ImGui::TextDisabled("Loading\u2026");
    return;
  }
  if (view.error) {
    ui::text_colored(COLOR_ERROR, "Cannot open: " + *view.error);
    return;
  }
  // Without this, frames[0] below would be read out of range.
  if (view.frames.empty()) return;
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  size_t shown = 0;
  // A single picture stays at frame 0 and requests no repaint.
  if (view.frames.size() > 1) {
    shown = animation_frame_index(view, frame_clock(app));
    if (app.ctx) app.ctx->request_repaint_after(ANIMATION_REPAINT_DELAY);
  }
  const std::string info = image_info_text(view);
  upload_frame_if_pending(view.frames[shown], shown, upload_texture);
  const float zoom = effective_image_zoom(view, avail.x, avail.y);
  zoom_bar(view.zoom, info, zoom);
  ImGui::Separator();
  begin_scroll_area("image_scroll", index);
  image_view(static_cast<float>(view.width), static_cast<float>(view.height), zoom, view.frames[shown]);
  ImGui::EndChild();
}

void pdf_pane(AppState& app, size_t index) {
  PdfView& view = std::get<PdfView>(app.documents[index].kind);
  // More pages may wait beyond this frame's budget: come back for them.
  if (!app.ui.redraw && drain_pdf_channel(view, upload_texture) > 0 && app.ctx) app.ctx->request_repaint();
  if (view.error) {
    ui::text_colored(COLOR_ERROR, "PDF error: " + *view.error);
    return;
  }
  const float zoom = effective_pdf_zoom(view, ImGui::GetContentRegionAvail().x);
  std::optional<size_t> scroll_to;
  pdf_page_bar(view, scroll_to, view.pages.size(), zoom);
  ImGui::Separator();
  begin_scroll_area("pdf_scroll", index);
  const PdfPageRange shown = pdf_page_list(view.pages, view.current_page, zoom, scroll_to);
  ImGui::EndChild();
  // The visible range is known only once the list is drawn, and it is passed on before far pages
  // are dropped.
  if (view.window) {
    view.window->show(shown.first, shown.last);
    drop_far_pdf_pages(view);
  }
}

}  // namespace tarn
