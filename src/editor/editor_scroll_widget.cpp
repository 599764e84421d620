// The code editor's scrolling: the mouse wheel and our own two scroll bars. The vertical one
// works on whole rows plus a fraction (the row index's 64-bit rows), never on a float pixel
// offset of the whole text, so its end is exact for any number of lines.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "editor/editor_frame_widget.h"

namespace tarn {
namespace {

constexpr float WHEEL_ROWS = 3.0f;
constexpr float WHEEL_CELLS = 6.0f;

struct Thumb {
  float pos = 0.0f;   // offset of the thumb's start inside the track
  float size = 0.0f;
};

// A thumb for a view of `view` units over content of `content` units scrolled to `at`.
Thumb thumb_for(float track, double view, double max_at, double at) {
  Thumb t;
  double content = max_at + view;
  float min_size = std::min(ImGui::GetStyle().GrabMinSize, track);
  t.size = content > 0.0 ? std::clamp(static_cast<float>(track * view / content), min_size, track) : track;
  t.pos = max_at > 0.0 ? static_cast<float>((track - t.size) * std::clamp(at / max_at, 0.0, 1.0)) : 0.0f;
  return t;
}

// One bar: interaction and drawing. Returns the new position while dragged or clicked.
std::optional<double> scrollbar(ImGuiID id, const ImRect& bb, bool vertical, double view, double max_at, double at) {
  if (bb.GetWidth() <= 0.0f || bb.GetHeight() <= 0.0f) return std::nullopt;
  ImGui::ItemAdd(bb, id);
  bool hovered = false, held = false;
  ImGui::ButtonBehavior(bb, id, &hovered, &held, ImGuiButtonFlags_PressedOnClick);
  const float track = vertical ? bb.GetHeight() : bb.GetWidth();
  const float start = vertical ? bb.Min.y : bb.Min.x;
  Thumb t = thumb_for(track, view, max_at, at);
  std::optional<double> result;
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const float mouse = vertical ? ImGui::GetIO().MousePos.y : ImGui::GetIO().MousePos.x;
  if (held && max_at > 0.0) {
    if (ImGui::IsItemActivated()) {
      float in_thumb = mouse - (start + t.pos);
      // On the thumb: keep where it was grabbed. On the track: the thumb's middle jumps there.
      storage->SetFloat(id, in_thumb >= 0.0f && in_thumb <= t.size ? in_thumb : t.size * 0.5f);
    }
    float grab = storage->GetFloat(id, t.size * 0.5f);
    double free = std::max(1.0f, track - t.size);
    double frac = std::clamp((mouse - start - grab) / free, 0.0, 1.0);
    result = frac * max_at;
    t = thumb_for(track, view, max_at, *result);
  }
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImGuiStyle& style = ImGui::GetStyle();
  dl->AddRectFilled(bb.Min, bb.Max, ImGui::GetColorU32(ImGuiCol_ScrollbarBg));
  if (max_at > 0.0) {
    ImGuiCol col = held ? ImGuiCol_ScrollbarGrabActive : hovered ? ImGuiCol_ScrollbarGrabHovered : ImGuiCol_ScrollbarGrab;
    const float inset = 2.0f;
    ImRect thumb = vertical ? ImRect(bb.Min.x + inset, start + t.pos, bb.Max.x - inset, start + t.pos + t.size)
                            : ImRect(start + t.pos, bb.Min.y + inset, start + t.pos + t.size, bb.Max.y - inset);
    dl->AddRectFilled(thumb.Min, thumb.Max, ImGui::GetColorU32(col), style.ScrollbarRounding);
  }
  return result;
}

}  // namespace

float editor_max_scroll_x(const EditorFrame& f) {
  if (f.params.wrap_cells != 0) return 0.0f;
  double content = static_cast<double>(f.cache->widest_cells + 1) * f.cell_w + EDITOR_TEXT_PAD;
  return static_cast<float>(std::max(0.0, content - f.view_w()));
}

void editor_handle_wheel(EditorFrame& f) {
  if (!ImGui::IsWindowHovered()) return;
  ImGuiIO& io = ImGui::GetIO();
  float wy = io.MouseWheel, wx = io.MouseWheelH;
  if (io.KeyShift && wx == 0.0f) std::swap(wx, wy);
  if (io.KeyCtrl) return;  // zooming is not ours
  if (wy != 0.0f)
    view_scroll_pixels(*f.cache, *f.doc, *f.state, -static_cast<double>(wy) * WHEEL_ROWS * f.row_h, f.row_h);
  if (wx != 0.0f && f.params.wrap_cells == 0)
    f.state->scroll_x = std::clamp(f.state->scroll_x - wx * WHEEL_CELLS * f.cell_w, 0.0f, editor_max_scroll_x(f));
}

void editor_scrollbars(EditorFrame& f) {
  EditorState& st = *f.state;
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  // Vertical: positions in rows, the top row plus the part of it scrolled away.
  uint64_t total = view_total_rows(*f.cache, *f.doc);
  double view_rows = f.view_h() / f.row_h;
  double max_top = static_cast<double>(total) > view_rows ? static_cast<double>(total - 1) : 0.0;
  f.show_vbar = max_top > 0.0;
  if (f.show_vbar) {
    double top = static_cast<double>(view_absolute_row(*f.cache, *f.doc, view_top(st))) + st.top_offset / f.row_h;
    if (auto to = scrollbar(window->GetID("#editor_vbar"), f.vbar, true, view_rows, max_top, top)) {
      double row = std::floor(*to);
      view_scroll_to_row(*f.cache, *f.doc, st, static_cast<uint64_t>(row));
      st.top_offset = static_cast<float>((*to - row) * f.row_h);
      view_clamp_scroll(*f.cache, *f.doc, st, f.row_h);
    }
  }
  if (f.show_hbar) {
    double max_x = std::max<double>(editor_max_scroll_x(f), st.scroll_x);
    if (auto to = scrollbar(window->GetID("#editor_hbar"), f.hbar, false, f.view_w(), max_x, st.scroll_x))
      st.scroll_x = static_cast<float>(*to);
  }
}

}  // namespace tarn
