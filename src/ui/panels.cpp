/*
 * Cuts strips off a PanelArea and opens each as an undecorated ImGui window, with sizes kept in
 * the area's storage under keys hashed from the panel id. begin_panel takes the size from
 * panel_size, shrinks the caller's area by it and opens the window; a drag of the inner edge is
 * stored at once but shapes the window from the next frame. end_panel stores a fixed panel's
 * measured content for the next panel_size call. The scope carries the storage, key and window
 * kind across the body, so begin and end calls must nest like ImGui's own.
 */
#include "ui/panels.h"

#include <imgui_internal.h>

#include <algorithm>
#include <string>

namespace tarn {
namespace {

constexpr float GRAB_WIDTH = 5.0f;  // points of the inner edge that start a resize

// Separate seeds give one id two storage slots: the dragged size includes the margins and the
// measured content does not, so they must not be mixed up.
const ImGuiID SIZE_SEED = ImHashStr("tarn.panel.size");
const ImGuiID CONTENT_SEED = ImHashStr("tarn.panel.content");

ImGuiID size_key(const char* id) { return ImHashStr(id, 0, SIZE_SEED); }
ImGuiID content_key(const char* id) { return ImHashStr(id, 0, CONTENT_SEED); }

bool horizontal(PanelSide side) { return side == PanelSide::Left || side == PanelSide::Right; }

// The lower bound wins when the range is reversed: v 50 in 100..60 gives 100, where std::clamp
// would be undefined.
float clamp_range(float v, float lo, float hi) { return std::max(lo, std::min(v, std::max(lo, hi))); }

// Opens the panel's window over `rect` with the frame's look. Sizes are never below one point:
// ImGui treats a zero size as "fit the content".
void open_window(const char* id, bool nested, ImVec2 min, ImVec2 max, const PanelFrame& frame, bool with_border,
                 PanelScope& scope) {
  ImVec2 size(std::max(1.0f, max.x - min.x), std::max(1.0f, max.y - min.y));
  // Six style variables and three colours are pushed from here; the pop counts after Begin must
  // change with them. Both the Window and the Child variants are set because a top-level panel
  // reads the first and a nested one the second.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(frame.margin.left, frame.margin.top));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1.0f, 1.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, with_border ? 1.0f : 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, with_border ? 1.0f : 0.0f);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, frame.fill);
  ImGui::PushStyleColor(ImGuiCol_ChildBg, frame.fill);
  ImGui::PushStyleColor(ImGuiCol_Border, with_border ? *frame.border : ImVec4(0, 0, 0, 0));
  // Place and size come from the area in every frame, so ImGui's own moving, resizing and saved
  // settings are turned off.
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                           ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoNav;
  if (nested) {
    ImGui::SetCursorScreenPos(min);
    // Without AlwaysUseWindowPadding ImGui gives a borderless child no padding, and the margins
    // would be lost.
    ImGui::BeginChild(id, size, with_border, flags | ImGuiWindowFlags_AlwaysUseWindowPadding);
  } else {
    ImGui::SetNextWindowPos(min, ImGuiCond_Always);
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    // A click on a panel must not raise it over other windows, nor its first appearance take the
    // focus.
    ImGui::Begin(id, nullptr, flags | ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing);
  }
  // ImGui reads the look at Begin; the content must not inherit it.
  ImGui::PopStyleColor(3);
  ImGui::PopStyleVar(6);
  scope.nested = nested;
  // ImGui pads the right and bottom by the left and top margins; where they differ the work
  // area is moved to the panel's own margins.
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  // With margins of 8 left and 20 right, ImGui keeps 8 free on the right; dx is 12 and pulls the
  // limit in to 20. Begin computes these rectangles anew, so this has to follow it in each frame.
  float dx = frame.margin.right - frame.margin.left;
  float dy = frame.margin.bottom - frame.margin.top;
  w->WorkRect.Max.x -= dx;
  w->ContentRegionRect.Max.x -= dx;
  w->WorkRect.Max.y -= dy;
  w->ContentRegionRect.Max.y -= dy;
}

// The drag zone along the inner edge; while it is dragged, the size that puts the edge under
// the pointer, within the panel's range.
std::optional<float> resize_edge(const PanelLayout& layout, ImVec2 min, ImVec2 max) {
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  ImRect bb;
  switch (layout.side) {
    case PanelSide::Left: bb = ImRect(max.x - GRAB_WIDTH, min.y, max.x, max.y); break;
    case PanelSide::Right: bb = ImRect(min.x, min.y, min.x + GRAB_WIDTH, max.y); break;
    case PanelSide::Top: bb = ImRect(min.x, max.y - GRAB_WIDTH, max.x, max.y); break;
    case PanelSide::Bottom: bb = ImRect(min.x, min.y, max.x, min.y + GRAB_WIDTH); break;
  }
  // The content's clip rectangle can stop short of the window's edge, where the strip lies, and
  // would cut off its hit test.
  ImGui::PushClipRect(w->Rect().Min, w->Rect().Max, false);
  ImGuiID id = w->GetID("##panel_resize");
  ImGui::ItemAdd(bb, id);
  bool hovered = false, held = false;
  ImGui::ButtonBehavior(bb, id, &hovered, &held, ImGuiButtonFlags_FlattenChildren);
  ImGui::PopClipRect();
  // While held, the pointer may be far from the strip, for instance past the size limit; the
  // resize cursor stays.
  if (hovered || held)
    ImGui::SetMouseCursor(horizontal(layout.side) ? ImGuiMouseCursor_ResizeEW : ImGuiMouseCursor_ResizeNS);
  if (!held) return std::nullopt;
  ImVec2 mouse = ImGui::GetIO().MousePos;
  float size = 0.0f;
  // The size is the distance from the fixed outer edge, not a sum of mouse moves, so overshooting
  // a limit causes no drift. A right panel ending at x 1000 with the pointer at 700 becomes 300
  // wide.
  switch (layout.side) {
    case PanelSide::Left: size = mouse.x - min.x; break;
    case PanelSide::Right: size = max.x - mouse.x; break;
    case PanelSide::Top: size = mouse.y - min.y; break;
    case PanelSide::Bottom: size = max.y - mouse.y; break;
  }
  return clamp_range(size, layout.min_size, layout.max_size);
}

void draw_edge_line(const PanelLayout& layout, ImVec2 min, ImVec2 max) {
  if (!layout.frame.edge_line) return;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  ImU32 col = ImGui::GetColorU32(*layout.frame.edge_line);
  ImGui::PushClipRect(min, max, false);
  switch (layout.side) {
    case PanelSide::Left: dl->AddLine(ImVec2(max.x - 0.5f, min.y), ImVec2(max.x - 0.5f, max.y), col); break;
    case PanelSide::Right: dl->AddLine(ImVec2(min.x + 0.5f, min.y), ImVec2(min.x + 0.5f, max.y), col); break;
    case PanelSide::Top: dl->AddLine(ImVec2(min.x, max.y - 0.5f), ImVec2(max.x, max.y - 0.5f), col); break;
    case PanelSide::Bottom: dl->AddLine(ImVec2(min.x, min.y + 0.5f), ImVec2(max.x, min.y + 0.5f), col); break;
  }
  ImGui::PopClipRect();
}

}  // namespace

PanelArea viewport_area() {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  PanelArea area;
  area.min = vp->WorkPos;
  area.max = ImVec2(vp->WorkPos.x + vp->WorkSize.x, vp->WorkPos.y + vp->WorkSize.y);
  area.nested = false;
  area.storage = ImGui::GetStateStorage();  // the implicit fallback window's, which lives on
  return area;
}

PanelArea current_region_area() {
  PanelArea area;
  area.min = ImGui::GetCursorScreenPos();
  ImVec2 avail = ImGui::GetContentRegionAvail();
  // The space left can be negative once the cursor has passed the region's end; the area is then
  // empty, not inverted.
  area.max = ImVec2(area.min.x + std::max(0.0f, avail.x), area.min.y + std::max(0.0f, avail.y));
  area.nested = true;
  area.storage = ImGui::GetStateStorage();
  return area;
}

float remembered_panel_size(const PanelArea& area, const PanelLayout& layout) {
  // -1 means nothing is stored, since 0 is a possible size. The range is applied on reading: a
  // stored 300 under a maximum of 250 yields 250, and the 300 remains stored.
  float stored = area.storage ? area.storage->GetFloat(size_key(layout.id), -1.0f) : -1.0f;
  return clamp_range(stored >= 0.0f ? stored : layout.default_size.value_or(layout.min_size), layout.min_size,
                     layout.max_size);
}

float panel_size(const PanelArea& area, const PanelLayout& layout) {
  const float extent = horizontal(layout.side) ? area.width() : area.height();
  float size = 0.0f;
  if (layout.resizable) {
    size = remembered_panel_size(area, layout);
  } else {
    const PanelMargins& m = layout.frame.margin;
    float pad = horizontal(layout.side) ? m.left + m.right : m.top + m.bottom;
    float content = area.storage ? area.storage->GetFloat(content_key(layout.id), -1.0f) : -1.0f;
    // Measured content excludes the margins: 24 points of content with 8 on both sides give 40.
    if (content >= 0.0f) size = content + pad;
    else size = layout.default_size.value_or(ImGui::GetFrameHeight() + pad);
  }
  size = clamp_range(size, layout.min_size, layout.max_size);
  // The room left is applied last and beats min_size: a minimum of 100 with 60 left gives 60.
  return std::max(0.0f, std::min(size, extent));
}

PanelScope begin_panel(PanelArea& area, const PanelLayout& layout) {
  PanelScope scope;
  scope.side = layout.side;
  scope.storage = area.storage;
  scope.content_key = content_key(layout.id);
  scope.measure = !layout.resizable;
  float size = panel_size(area, layout);
  ImVec2 min = area.min, max = area.max;
  // The panel and the area share the cut edge: a left panel of 200 in 0..1000 takes 0..200 and
  // leaves 200..1000 for the next call.
  switch (layout.side) {
    case PanelSide::Left: max.x = min.x + size; area.min.x = max.x; break;
    case PanelSide::Right: min.x = max.x - size; area.max.x = min.x; break;
    case PanelSide::Top: max.y = min.y + size; area.min.y = max.y; break;
    case PanelSide::Bottom: min.y = max.y - size; area.max.y = min.y; break;
  }
  open_window(layout.id, area.nested, min, max, layout.frame, layout.frame.border.has_value(), scope);
  // The window's own rectangle: a child may have been placed on whole points.
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  min = w->Pos;
  max = ImVec2(w->Pos.x + w->Size.x, w->Pos.y + w->Size.y);
  // Drawn before the body runs, so content that reaches the edge is painted over the line.
  draw_edge_line(layout, min, max);
  if (layout.resizable) {
    // Only a drag changes the size kept; a window too small for it only narrows the drawing.
    // The first time, the default is kept, so later changes of the default leave it alone.
    const std::optional<float> dragged = resize_edge(layout, min, max);
    const ImGuiID key = size_key(layout.id);
    if (area.storage && dragged) area.storage->SetFloat(key, *dragged);
    else if (area.storage && area.storage->GetFloat(key, -1.0f) < 0.0f)
      area.storage->SetFloat(key, remembered_panel_size(area, layout));
  }
  return scope;
}

PanelScope begin_central_panel(PanelArea& area, const char* id, const PanelFrame& frame) {
  PanelScope scope;
  scope.storage = area.storage;
  scope.measure = false;
  open_window(id, area.nested, area.min, area.max, frame, false, scope);
  // Leaves an empty area, so a panel cut from it afterwards gets size 0.
  area.min = area.max;
  return scope;
}

void end_panel(const PanelScope& scope) {
  // Must run before the window is ended, while the panel is still ImGui's current window. The span
  // from the cursor's start to its furthest point is the content without padding, which panel_size
  // adds back.
  if (scope.measure && scope.storage) {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    float content = horizontal(scope.side) ? w->DC.CursorMaxPos.x - w->DC.CursorStartPos.x
                                           : w->DC.CursorMaxPos.y - w->DC.CursorStartPos.y;
    scope.storage->SetFloat(scope.content_key, std::max(0.0f, content));
  }
  if (scope.nested) ImGui::EndChild();
  else ImGui::End();
}

}  // namespace tarn
