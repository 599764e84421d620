// The quick-open window's content: the query row, a separator and at most 50 rows. The window
// around it (title, place, size, what a pick does) belongs to the frame's window host. Keys are
// read from this frame's queue without being taken, after the query is refiltered; the rows are
// drawn after the keys, so a click in the same frame as Enter wins.
#include "search/quick_open_view.h"

#include <imgui.h>
#include <imgui_internal.h>  // GetActiveID: whether the field already has the keyboard

#include <algorithm>
#include <string>

#include "core/utf8.h"
#include "core/visible_name.h"
#include "search/quick_open_index.h"
#include "ui/glyphs/glyphs.h"
#include "ui/widgets.h"

namespace tarn {
namespace {

constexpr float INPUT_WIDTH = 500.0f;
constexpr float LIST_MAX_HEIGHT = 340.0f;
const ImVec4 SELECTED_COLOR = ImVec4(0x61 / 255.0f, 0xaf / 255.0f, 0xef / 255.0f, 1.0f);
const char* const FIELD_ID = "##quick_open_query";

}  // namespace

void quick_open_input(QuickOpen& qo, std::optional<std::filesystem::path>& picked, bool& close, FrameInput& input) {
  ui::text("🔍");
  ImGui::SameLine();
  // Whenever nothing else holds the keyboard, so typing always goes to the query; not while the
  // pointer is on another item or its button is held, or the field would take the active item
  // from a row or a toolbar button (a focus request lands a frame later) and the click be lost.
  // ImGui drops what is typed in the frame a field becomes active: append it here.
  const bool field_active = ImGui::GetActiveID() == ImGui::GetID(FIELD_ID);
  if (ImGui::GetActiveID() == 0 && !ImGui::IsMouseDown(ImGuiMouseButton_Left) && !ImGui::IsAnyItemHovered())
    ImGui::SetKeyboardFocusHere();
  if (!field_active) {
    bool typed = false;
    for (auto& e : input.events) {
      if (e.taken || e.kind != InputEvent::Kind::Text || e.text < 0x20 || e.text == 0x7F) continue;
      qo.query += encode_utf8(e.text);
      e.taken = true;
      typed = true;
    }
    if (typed) refresh_quick_open(qo);
  }
  if (ui::input_text(FIELD_ID, qo.query, "Type a file name\u2026", INPUT_WIDTH)) refresh_quick_open(qo);
  // The field keeps the keyboard, but a click elsewhere (a toolbar button) still lands.
  ImGui::SetItemAllowOverlap();
  const size_t count = qo.matches.size();
  if (input.has_key_down(Key::ArrowDown) && qo.selected + 1 < count) ++qo.selected;
  if (input.has_key_down(Key::ArrowUp) && qo.selected > 0) --qo.selected;
  if (input.has_key_down(Key::Enter) && qo.selected < count) picked = qo.matches[qo.selected].path;
  if (input.has_key_down(Key::Escape)) close = true;
}

void quick_open_results(const std::vector<QuickOpenMatch>& matches, size_t selected,
                        std::optional<std::filesystem::path>& picked) {
  for (size_t i = 0; i < matches.size(); ++i) {
    const QuickOpenMatch& m = matches[i];
    const bool is_selected = i == selected;
    ImGui::PushID(static_cast<int>(i));
    if (is_selected) ImGui::PushStyleColor(ImGuiCol_Text, SELECTED_COLOR);
    if (ui::selectable("📄 " + visible_name(m.name) + "  \u2014  " + visible_name(m.rel_path), is_selected)) picked = m.path;
    if (is_selected) ImGui::PopStyleColor();
    ImGui::PopID();
  }
}

void quick_open_window(QuickOpen& qo, std::optional<std::filesystem::path>& picked, bool& close, FrameInput& input) {
  quick_open_input(qo, picked, close, input);
  ImGui::Separator();
  const float rows = static_cast<float>(qo.matches.size()) * ImGui::GetTextLineHeightWithSpacing();
  const float height = std::max(1.0f, std::min(LIST_MAX_HEIGHT, rows));
  if (ImGui::BeginChild("##quick_open_list", ImVec2(0.0f, height), false))
    quick_open_results(qo.matches, qo.selected, picked);
  ImGui::EndChild();
}

}  // namespace tarn
