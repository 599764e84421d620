// Test helpers for the toolbar, status bar, settings and About views: where the items of a
// horizontal row are (from the same widths the views use), and clicks through the mouse on a
// test window's content.
#pragma once
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string>
#include <string_view>

#include "app/headless.h"
#include "ui/glyphs/glyphs.h"
#include "support/ui_test_frame.h"

namespace tarn::test {

inline float text_w(std::string_view s) { return ImGui::CalcTextSize(display(s).c_str()).x; }
inline float button_w(std::string_view s) { return text_w(s) + ImGui::GetStyle().FramePadding.x * 2.0f; }

// Walks a row laid out with SameLine: each call gives the centre of the next item.
struct RowWalker {
  float x = 0;
  float y = 0;
  float spacing = 8;
  bool first = true;
  ImVec2 next(float width) {
    if (!first) x += spacing;
    first = false;
    ImVec2 centre(x + width / 2.0f, y);
    x += width;
    return centre;
  }
};

// The id of `label` (shown through the glyph layer) at the top of window `window_name`.
inline ImGuiID item_id(const char* window_name, std::string_view label) {
  ImGuiWindow* w = ImGui::FindWindowByName(window_name);
  return w ? w->GetID(display(label).c_str()) : 0;
}

// Presses and releases the primary button at `pos` over three frames of `frame`, expecting
// `expected` (when given) to be hovered first.
inline void click_with(HeadlessUi& ui, const std::function<void()>& frame, ImVec2 pos, ImGuiID expected = 0) {
  ui.mouse_move(pos.x, pos.y);
  frame();
  if (expected) {
    EXPECT_EQ(ImGui::GetCurrentContext()->HoveredId, expected) << "at " << pos.x << "," << pos.y;
  }
  ui.mouse_button(0, true);
  frame();
  ui.mouse_button(0, false);
  frame();
}

// The test window of ui_frame: its content starts at the window padding.
inline constexpr const char* TEST_WINDOW = "##test";
inline ImVec2 test_content_start() {
  ImGuiWindow* w = ImGui::FindWindowByName(TEST_WINDOW);
  return w ? w->DC.CursorStartPos : ImVec2(8, 8);
}

}  // namespace tarn::test
