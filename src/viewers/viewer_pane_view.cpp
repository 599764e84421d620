#include "viewers/viewer_pane_view.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <optional>
#include <string>

#include "core/theme.h"
#include "ui/textures.h"
#include "ui/widgets.h"
#include "viewers/image_layout.h"
#include "viewers/image_view.h"
#include "viewers/pdf_page_bar_view.h"
#include "viewers/pdf_page_list_view.h"
#include "viewers/pdf_page_window.h"
#include "viewers/viewer_pane.h"
#include "viewers/zoom_bar_view.h"

namespace tarn {
namespace {

std::chrono::steady_clock::time_point frame_clock(const ViewerPaneFrame& frame) {
  return frame.now == std::chrono::steady_clock::time_point{} ? std::chrono::steady_clock::now() : frame.now;
}

bool same_zoom(const ViewerZoom& a, const ViewerZoom& b) {
  const auto* ca = std::get_if<ViewerZoomCustom>(&a);
  const auto* cb = std::get_if<ViewerZoomCustom>(&b);
  return ca && cb ? ca->factor == cb->factor : a.index() == b.index();
}

// A scroll area's id: its place is remembered under the document, whatever tab it sits in.
std::string scroll_id(const char* kind, DocumentId document) { return kind + std::to_string(document.value); }

float frame_zoom_gesture(const ViewerPaneFrame& frame) {
  const ImGuiIO& io = ImGui::GetIO();
  return frame_zoom_factor(frame.pinch, io.KeyCtrl, io.MouseWheel);
}

// The picture's scroll area. After a zoom change it opens scrolled so that the picture point
// the change was anchored at (the pointer, or the view's centre) stays where it was.
void begin_image_scroll(ImageView& view, DocumentId document, float zoom) {
  if (const std::optional<ZoomAnchor> anchor = std::exchange(view.zoom_anchor, std::nullopt)) {
    const float w = float(view.width), h = float(view.height);
    const PointSize shown{w * zoom, h * zoom};
    const PointSize seen =
        scroll_view_size(anchor->outer_w, anchor->outer_h, shown.w, shown.h, ImGui::GetStyle().ScrollbarSize);
    // Explicit content only where it scrolls: an axis that fits keeps its centring margin.
    ImGui::SetNextWindowContentSize(ImVec2(shown.w > seen.w ? shown.w : 0.0f, shown.h > seen.h ? shown.h : 0.0f));
    ImGui::SetNextWindowScroll(ImVec2(scroll_keeping_point(anchor->picture_x, anchor->view_x, w, zoom, seen.w),
                                      scroll_keeping_point(anchor->picture_y, anchor->view_y, h, zoom, seen.h)));
  }
  // Ctrl + wheel zooms; the area must not scroll with it.
  ImGuiWindowFlags flags = ImGuiWindowFlags_HorizontalScrollbar;
  if (ImGui::GetIO().KeyCtrl) flags |= ImGuiWindowFlags_NoScrollWithMouse;
  ImGui::BeginChild(scroll_id("image_scroll", document).c_str(), ImVec2(0, 0), false, flags);
}

// Inside the scroll area, after the picture was drawn at `zoom` with `avail` free: the point
// the next frame keeps in place, under the pointer or at the view's centre.
ZoomAnchor zoom_anchor_here(const ImageView& view, float zoom, ImVec2 avail, bool at_pointer) {
  const ImGuiWindow* w = ImGui::GetCurrentWindow();
  const ImVec2 inner = w->InnerRect.GetSize();
  const ImageMargins margin = image_margins(avail.x, avail.y, float(view.width) * zoom, float(view.height) * zoom);
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  // A gesture over the zoom bar keeps the view's centre, as the buttons do.
  const ImVec2 at = at_pointer && w->InnerRect.Contains(mouse)
                        ? ImVec2(mouse.x - w->InnerRect.Min.x, mouse.y - w->InnerRect.Min.y)
                        : ImVec2(inner.x / 2.0f, inner.y / 2.0f);
  ZoomAnchor anchor;
  anchor.picture_x = picture_point_under(w->Scroll.x, at.x, margin.x, zoom);
  anchor.picture_y = picture_point_under(w->Scroll.y, at.y, margin.y, zoom);
  anchor.view_x = at.x;
  anchor.view_y = at.y;
  anchor.outer_w = w->Size.x;
  anchor.outer_h = w->Size.y;
  return anchor;
}

}  // namespace

void image_pane(ImageView& view, const ViewerPaneFrame& frame) {
  if (view.loading) {
    ImGui::TextDisabled("Loading\u2026");
    return;
  }
  if (view.frames.empty()) return;
  const ImVec2 pane_min = ImGui::GetCursorScreenPos();
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  size_t shown = 0;
  if (view.frames.size() > 1) {
    const AnimationMoment moment = image_animation_moment(view, frame_clock(frame));
    shown = moment.frame;
    // The loop sleeps until the shown frame's time is up; nothing is drawn in between.
    if (frame.repaint && moment.next_change) frame.repaint->request_repaint_after(*moment.next_change);
  }
  const std::string info = image_info_text(view);
  upload_frame_if_pending(view.frames[shown], shown, upload_texture);
  const float zoom = effective_image_zoom(view, avail.x, avail.y);
  const ViewerZoom before = view.zoom;
  zoom_bar(view.zoom, info, zoom);
  ImGui::Separator();
  // The gesture zooms anywhere over the pane, bar and picture alike.
  const bool by_gesture = apply_zoom_gesture(view.zoom, zoom, frame_zoom_gesture(frame), pane_min,
                                             ImVec2(pane_min.x + avail.x, pane_min.y + avail.y));
  const bool anchored = !same_zoom(before, view.zoom) && std::holds_alternative<ViewerZoomCustom>(view.zoom);
  begin_image_scroll(view, frame.document, zoom);
  const ImVec2 area = ImGui::GetContentRegionAvail();
  image_view(static_cast<float>(view.width), static_cast<float>(view.height), zoom, view.frames[shown]);
  if (anchored) view.zoom_anchor = zoom_anchor_here(view, zoom, area, by_gesture);
  ImGui::EndChild();
}

void pdf_pane(PdfView& view, const ViewerPaneFrame& frame) {
  if (view.error) {
    ui::text_colored(COLOR_ERROR, "PDF error: " + *view.error);
    return;
  }
  if (view.opening) {
    ImGui::TextDisabled("Opening PDF\u2026");
    return;
  }
  const float zoom = effective_pdf_zoom(view, ImGui::GetContentRegionAvail().x);
  std::optional<size_t> scroll_to;
  ImGui::BeginGroup();
  pdf_page_bar(view, scroll_to, view.pages.size(), zoom);
  ImGui::EndGroup();
  // The gesture zooms over the page bar's row only; over the pages the wheel scrolls them.
  apply_zoom_gesture(view.zoom, zoom, frame_zoom_gesture(frame), ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
  ImGui::Separator();
  ImGui::BeginChild(scroll_id("pdf_scroll", frame.document).c_str(), ImVec2(0, 0), false,
                    ImGuiWindowFlags_HorizontalScrollbar);
  const PdfPageRange shown = pdf_page_list(view.pages, view.column, view.current_page, zoom, scroll_to);
  ImGui::EndChild();
  if (view.window) {
    // Pages are rendered at the pixels they are drawn with.
    view.window->show(shown.first, shown.last, zoom * ImGui::GetIO().DisplayFramebufferScale.x);
    drop_far_pdf_pages(view);
  }
}

}  // namespace tarn
