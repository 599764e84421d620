// Test helper: one ImGui frame on a HeadlessUi's context with content of the test's own, the
// way the hosts run it (atlas rebuilt between frames, our input fed to ImGui first).
#pragma once
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "app/headless.h"
#include "document/document_id.h"
#include "ui/input/input.h"
#include "ui/glyphs/glyphs.h"
#include "ui/imgui_input.h"

namespace tarn::test {

// The window drawn in the last frame whose name holds `part` (child windows are named
// "parent/child_hash"); none when no such window was drawn.
inline ImGuiWindow* drawn_window(const char* part) {
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (w->Active && std::strstr(w->Name, part)) return w;
  return nullptr;
}

// What the name of `document`'s scroll area of `kind` ("pdf_scroll", "image_scroll",
// "diff_scroll") holds: ImGui names a child window "parent/id_hash", so the "_" ends the id.
inline std::string scroll_name(const char* kind, DocumentId document) {
  return kind + std::to_string(document.value) + "_";
}

inline void rebuild_atlas(HeadlessUi& ui) {
  ImGuiIO& io = ImGui::GetIO();
  if (ui.glyphs().update_atlas(io.Fonts)) io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
}

inline void ui_frame(HeadlessUi& ui, FrameInput& input, const std::function<void()>& draw) {
  rebuild_atlas(ui);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(ui.width(), ui.height());
  io.DeltaTime = 1.0f / 60.0f;
  feed_imgui_input(input);
  ImGui::NewFrame();
  release_tapped_keys();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::Begin("##test", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
  draw();
  ImGui::End();
  ImGui::Render();
  input.clear();
}

inline void ui_frame(HeadlessUi& ui, const std::function<void()>& draw) {
  FrameInput input;
  ui_frame(ui, input, draw);
}

}  // namespace tarn::test
