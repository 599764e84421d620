// The command palette window's content: the query row, a separator and the scored list. The
// window around it (title, place, size, what a pick does) belongs to the frame's window host.
// Its keys are read from this frame's queue, after the query is refiltered.
#include "commands/palette_view.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "platform/keys/keys.h"
#include "ui/glyphs/glyphs.h"
#include "ui/keyboard_field.h"

namespace tarn {
namespace {

constexpr float INPUT_WIDTH = 520.0f;
constexpr float LIST_MAX_HEIGHT = 350.0f;
constexpr float PALETTE_ICON_COLUMN_EMS = 1.75f;  // an emoji and the gap after it
const ImVec4 SELECTED_COLOR = ImVec4(0x61 / 255.0f, 0xaf / 255.0f, 0xef / 255.0f, 1.0f);
const ImVec4 SHORTCUT_COLOR = ImVec4(0x82 / 255.0f, 0x8c / 255.0f, 0x9b / 255.0f, 1.0f);
const ImVec4 EMPTY_COLOR = ImVec4(0xa0 / 255.0f, 0xa0 / 255.0f, 0xa0 / 255.0f, 1.0f);

void palette_input(const AppState& app, PaletteState& palette, CommandRows rows, std::optional<std::string>& picked,
                   bool& close, FrameInput& input) {
  ImGui::TextUnformatted(display("⚡").c_str());
  ImGui::SameLine();
  // The query keeps the keyboard while the palette is open (ui/keyboard_field.h); the palette
  // takes its own keys, so the Enter that picks a row reaches nothing else, the window the row
  // opens included.
  ui::KeyboardField field;
  field.hint = "Type a command or action (e.g. split, wrap, theme, git)…";
  field.width = INPUT_WIDTH;
  field.window_keys = {Key::ArrowDown, Key::ArrowUp, Key::Enter, Key::Escape};
  if (ui::keyboard_field("##palette_query", palette.query, field)) filter_commands(palette, rows);
  size_t count = palette.results.size();
  if (input.take_key_down(Key::ArrowDown) && palette.selected + 1 < count) ++palette.selected;
  if (input.take_key_down(Key::ArrowUp) && palette.selected > 0) --palette.selected;
  if (input.take_key_down(Key::Enter) && palette.selected < count) {
    const Command& chosen = *palette.results[palette.selected].command;
    if (chosen.is_enabled(app)) picked = std::string(chosen.id);
  }
  if (input.take_key_down(Key::Escape)) close = true;
}

void palette_row(const AppState& app, CommandRows rows, const ScoredCommand& row, bool selected, KeyMapKind key_map,
                 std::optional<std::string>& picked) {
  const Command& c = *row.command;
  const bool enabled = c.is_enabled(app);
  ImGui::BeginDisabled(!enabled);
  std::string label = std::string(c.category) + ": " + std::string(palette_label(c, key_map));
  float row_start = ImGui::GetCursorPosX();
  float row_end = ImGui::GetWindowContentRegionMax().x;
  // The icons differ in width (×, ⬆, ⇥ are narrower than an emoji): a column of fixed width
  // keeps every label starting at the same place.
  const float icon_column = ImGui::GetFontSize() * PALETTE_ICON_COLUMN_EMS;
  bool clicked = ImGui::Selectable("##row", selected);
  if (clicked && enabled) picked = std::string(c.id);
  if (selected) ImGui::PushStyleColor(ImGuiCol_Text, SELECTED_COLOR);
  ImGui::SameLine(row_start, 0.0f);
  ImGui::TextUnformatted(display(c.icon).c_str());
  ImGui::SameLine(row_start + icon_column, 0.0f);
  ImGui::TextUnformatted(display(label).c_str());
  if (selected) ImGui::PopStyleColor();
  if (auto keys = palette_keys_text(rows, c, key_map)) {
    std::string shortcut = display(*keys);
    float width = ImGui::CalcTextSize(shortcut.c_str()).x;
    ImGui::SameLine(std::max(row_start, row_end - width));
    ImGui::TextColored(SHORTCUT_COLOR, "%s", shortcut.c_str());
  }
  ImGui::EndDisabled();
}

void palette_list(const AppState& app, PaletteState& palette, CommandRows rows, KeyMapKind key_map,
                  std::optional<std::string>& picked) {
  const ImGuiStyle& style = ImGui::GetStyle();
  float content = palette.results.empty()
                      ? 20.0f + ImGui::GetTextLineHeight()
                      : static_cast<float>(palette.results.size()) * ImGui::GetTextLineHeightWithSpacing() -
                            style.ItemSpacing.y;
  float height = std::min(LIST_MAX_HEIGHT, content);  // a child without a border has no padding
  if (!ImGui::BeginChild("##palette_list", ImVec2(0.0f, std::max(height, 1.0f)), false)) {
    ImGui::EndChild();
    return;
  }
  if (palette.results.empty()) {
    ImGui::Dummy(ImVec2(1.0f, 20.0f));
    std::string text = display("No matching commands");
    float width = ImGui::CalcTextSize(text.c_str()).x;
    ImGui::SetCursorPosX(std::max(0.0f, (ImGui::GetWindowContentRegionMax().x - width) * 0.5f));
    ImGui::TextColored(EMPTY_COLOR, "%s", text.c_str());
  } else {
    for (size_t i = 0; i < palette.results.size(); ++i) {
      ImGui::PushID(static_cast<int>(i));
      palette_row(app, rows, palette.results[i], i == palette.selected, key_map, picked);
      ImGui::PopID();
    }
  }
  ImGui::EndChild();
}

}  // namespace

void command_palette_window(const AppState& app, PaletteState& palette, CommandRows rows, KeyMapKind key_map,
                            std::optional<std::string>& picked, bool& close, FrameInput& input) {
  palette_input(app, palette, rows, picked, close, input);
  ImGui::Separator();
  // Drawn after the keys, so a click in the same frame as Enter wins.
  palette_list(app, palette, rows, key_map, picked);
}

}  // namespace tarn
