// The quick-open window's content: the query row, a separator and at most 50 rows. The window
// around it (title, place, size, what a pick does) belongs to the frame's window host. Its keys
// are read from this frame's queue, after the query is refiltered; the rows are drawn after the
// keys, so a click in the same frame as Enter wins.
#include "search/quick_open_view.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "core/visible_name.h"
#include "search/quick_open_index.h"
#include "ui/glyphs/glyphs.h"
#include "ui/keyboard_field.h"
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
  // The query keeps the keyboard while the window is open (ui/keyboard_field.h); the window
  // reads its own keys.
  ui::KeyboardField field;
  field.hint = "Type a file name\u2026";
  field.width = INPUT_WIDTH;
  field.window_keys = {Key::ArrowDown, Key::ArrowUp, Key::Enter, Key::Escape};
  if (ui::keyboard_field(FIELD_ID, qo.query, field)) refresh_quick_open(qo);
  // The field keeps the keyboard, but a click elsewhere (a toolbar button) still lands.
  ImGui::SetItemAllowOverlap();
  const size_t count = qo.matches.size();
  if (input.take_key_down(Key::ArrowDown) && qo.selected + 1 < count) ++qo.selected;
  if (input.take_key_down(Key::ArrowUp) && qo.selected > 0) --qo.selected;
  if (input.take_key_down(Key::Enter) && qo.selected < count) picked = qo.matches[qo.selected].path;
  if (input.take_key_down(Key::Escape)) close = true;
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
