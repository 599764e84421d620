// Side, top and bottom panels over ImGui, which has none of its own. A PanelArea is a rectangle
// that panels are cut from, one side at a time, in the order they are shown (the first bottom
// panel sits lowest, the first left panel leftmost); what is left goes to the central area.
//  - Over the whole window each panel is a top-level ImGui window with a fixed name; inside a
//    window (a pane with its own panels) each is a child window with a fixed id.
//  - A panel has a fill, an optional 1-point outline, inner margins and a size range. A
//    resizable panel is dragged by its inner edge; a fixed one takes its content's height
//    (or width) as measured in the previous frame. Both sizes are remembered across frames in
//    the ImGui storage of the window the area belongs to, so nothing here is global.
//  - A resizable panel keeps the size it was dragged to (or its first default) whatever room
//    there is: an area too small for it draws it smaller, and it comes back when there is room.
// Main thread, inside an ImGui frame only.
#pragma once
#include <imgui.h>

#include <cfloat>
#include <cstdint>
#include <optional>

namespace tarn {

struct PanelMargins {
  float left = 8.0f;
  float right = 8.0f;
  float top = 8.0f;
  float bottom = 8.0f;
};

// Colours are ImGui's straight-alpha colours.
struct PanelFrame {
  ImVec4 fill{0, 0, 0, 0};
  std::optional<ImVec4> border;     // a 1-point outline around the panel
  std::optional<ImVec4> edge_line;  // a 1-point line along the inner edge only
  PanelMargins margin;
};

enum class PanelSide : uint8_t { Top, Bottom, Left, Right };

struct PanelLayout {
  const char* id = "";  // fixed, unique within the area's window
  PanelSide side = PanelSide::Top;
  PanelFrame frame;
  bool resizable = false;
  // Width of a left or right panel, height of a top or bottom one, before anything is
  // remembered; a fixed panel without one starts one widget row (plus margins) high or wide.
  std::optional<float> default_size;
  float min_size = 20.0f;
  float max_size = FLT_MAX;
};

struct PanelArea {
  ImVec2 min{0, 0};
  ImVec2 max{0, 0};
  bool nested = false;  // child windows inside the current window, else top-level windows
  ImGuiStorage* storage = nullptr;  // where the panels' sizes are remembered
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
};

// The whole window (the main viewport's work area), for top-level panels. Call it between
// ImGui::NewFrame and the first panel, outside any window.
PanelArea viewport_area();
// The current window's remaining content region, for panels inside it.
PanelArea current_region_area();

// What begin_panel hands to end_panel.
struct PanelScope {
  PanelSide side = PanelSide::Top;
  bool nested = false;
  bool measure = false;  // a fixed panel measures its content for the next frame
  ImGuiID content_key = 0;
  ImGuiStorage* storage = nullptr;
};

// Cuts the panel from the area's side, opens its window and draws the frame and the resize
// edge; the content follows. Always pair with end_panel.
PanelScope begin_panel(PanelArea& area, const PanelLayout& layout);
void end_panel(const PanelScope& scope);

// The central area: all that is left of the area, with its frame (the border is ignored).
PanelScope begin_central_panel(PanelArea& area, const char* id, const PanelFrame& frame);
inline void end_central_panel(const PanelScope& scope) { end_panel(scope); }

template <class Body>
void show_panel(PanelArea& area, const PanelLayout& layout, Body&& body) {
  PanelScope scope = begin_panel(area, layout);
  body();
  end_panel(scope);
}

template <class Body>
void show_central_panel(PanelArea& area, const char* id, const PanelFrame& frame, Body&& body) {
  PanelScope scope = begin_central_panel(area, id, frame);
  body();
  end_central_panel(scope);
}

// The size a panel will have in this frame (remembered, else default, clamped to its range
// and to the area): for tests and for callers that lay out around a panel before drawing it.
float panel_size(const PanelArea& area, const PanelLayout& layout);
// A resizable panel's own size: the one it was last dragged to, else its default, clamped to
// its range but not to the area. What a caller saves for the next start.
float remembered_panel_size(const PanelArea& area, const PanelLayout& layout);

}  // namespace tarn
