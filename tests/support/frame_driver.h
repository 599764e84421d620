// Helpers for the headless frame tests of the per-frame method: documents with real files,
// finding ImGui windows and clicking a button of a row through the mouse.
#pragma once
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/headless.h"
#include "document/document_edit.h"
#include "window/open_path.h"
#include "window/app_state.h"
#include "support/fixtures.h"

namespace tarn::test {

// Opens the file as the active document; its index.
inline size_t open_file(AppState& app, const std::filesystem::path& path) {
  open_path(app, path);
  return active_position(app);
}

// Appends to the document's text, so it differs from its saved text.
inline void modify(AppState& app, size_t index, const std::string& added = " edited") {
  Document& d = app.documents[index];
  edit_document_text(d, d.text.size(), 0, added);
}

inline ImGuiWindow* find_window(const char* name) { return ImGui::FindWindowByName(name); }

// True when the window was drawn in the last frame.
inline bool window_shown(const char* name) {
  ImGuiWindow* w = find_window(name);
  return w && w->Active && !w->Hidden;
}

// The centre of button `index` of a row of buttons laid out with SameLine at the bottom of
// the window (as the prompt's row is).
inline ImVec2 bottom_row_button_center(const char* window_name, const std::vector<std::string>& labels, size_t index) {
  ImGuiWindow* w = find_window(window_name);
  EXPECT_NE(w, nullptr) << window_name;
  if (!w) return ImVec2(-1, -1);
  const ImGuiStyle& style = ImGui::GetStyle();
  float x = w->DC.CursorStartPos.x;
  float width = 0;
  for (size_t i = 0; i <= index; ++i) {
    if (i) x += width + style.ItemSpacing.x;
    width = ImGui::CalcTextSize(labels[i].c_str()).x + style.FramePadding.x * 2;
  }
  float frame_h = ImGui::GetFontSize() + style.FramePadding.y * 2;
  float y = w->Pos.y + w->Size.y - w->WindowPadding.y - frame_h / 2;
  return ImVec2(x + width / 2, y);
}

// Moves the pointer to `pos` for a frame, then presses and releases the primary button in
// the two frames after. Expects `expected_id` (when given) to be hovered before pressing.
inline void click_at(HeadlessUi& ui, AppState& app, ImVec2 pos, ImGuiID expected_id = 0) {
  ui.mouse_move(pos.x, pos.y);
  ui.frame(app);
  if (expected_id) {
    EXPECT_EQ(ImGui::GetCurrentContext()->HoveredId, expected_id) << "at " << pos.x << "," << pos.y;
  }
  ui.mouse_button(0, true);
  ui.frame(app);
  ui.mouse_button(0, false);
  ui.frame(app);
}

// The id a button labelled `label` has at the top level of the window.
inline ImGuiID button_id(const char* window_name, const char* label) {
  ImGuiWindow* w = find_window(window_name);
  return w ? w->GetID(label) : 0;
}

}  // namespace tarn::test
