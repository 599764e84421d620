// The command palette window's content: the query row, a separator and the scored list. The
// window around it (title, place, size, what a pick does) belongs to the frame's window host.
// Keys are read from this frame's queue without being taken, after the query is refiltered.
#include "commands/palette_view.h"

#include <imgui.h>
#include <imgui_internal.h>  // GetActiveID: whether the field already has the keyboard
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>

#include "core/utf8.h"
#include "platform/keys/keys.h"
#include "ui/glyphs/glyphs.h"

namespace tarn {
namespace {

constexpr float INPUT_WIDTH = 520.0f;
constexpr float LIST_MAX_HEIGHT = 350.0f;
constexpr float PALETTE_ICON_COLUMN_EMS = 1.75f;  // an emoji and the gap after it
const ImVec4 SELECTED_COLOR = ImVec4(0x61 / 255.0f, 0xaf / 255.0f, 0xef / 255.0f, 1.0f);
const ImVec4 SHORTCUT_COLOR = ImVec4(0x82 / 255.0f, 0x8c / 255.0f, 0x9b / 255.0f, 1.0f);
const ImVec4 EMPTY_COLOR = ImVec4(0xa0 / 255.0f, 0xa0 / 255.0f, 0xa0 / 255.0f, 1.0f);

std::string from_field(const std::string& shown) {
  GlyphLayer* glyphs = GlyphLayer::current();
  return glyphs ? glyphs->from_display(shown) : shown;
}

void palette_input(const AppState& app, PaletteState& palette, CommandRows rows, std::optional<std::string>& picked,
                   bool& close, FrameInput& input) {
  ImGui::TextUnformatted(display("⚡").c_str());
  ImGui::SameLine();
  ImGui::SetNextItemWidth(INPUT_WIDTH);
  // Every frame, so typing always goes to the query; but not while the pointer's button is
  // held, or the field would take the active item from a row and the click would never land.
  if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) ImGui::SetKeyboardFocusHere();
  // A field that is not active yet (it takes the keyboard from the next frame on, and ImGui
  // drops what is typed in the frame it becomes active) gets this frame's typing appended
  // here, so nothing typed right after opening is lost.
  bool field_active = ImGui::GetActiveID() == ImGui::GetID("##palette_query");
  if (!field_active) {
    bool typed = false;
    for (auto& e : input.events) {
      if (e.taken || e.kind != InputEvent::Kind::Text || e.text < 0x20 || e.text == 0x7F) continue;
      palette.query += encode_utf8(e.text);
      e.taken = true;
      typed = true;
    }
    if (typed) filter_commands(palette, rows);
  }
  std::string shown = display(palette.query);
  // A field that (re)gains the keyboard puts its caret at the end, so typing appends.
  bool move_to_end = !field_active;
  auto caret_to_end = [](ImGuiInputTextCallbackData* data) {
    bool* pending = static_cast<bool*>(data->UserData);
    if (*pending) {
      data->CursorPos = data->SelectionStart = data->SelectionEnd = data->BufTextLen;
      *pending = false;
    }
    return 0;
  };
  if (ImGui::InputTextWithHint("##palette_query", display("Type a command or action (e.g. split, wrap, theme, git)…").c_str(),
                               &shown, ImGuiInputTextFlags_CallbackAlways, caret_to_end, &move_to_end)) {
    palette.query = from_field(shown);
    filter_commands(palette, rows);
  }
  size_t count = palette.results.size();
  if (input.has_key_down(Key::ArrowDown) && palette.selected + 1 < count) ++palette.selected;
  if (input.has_key_down(Key::ArrowUp) && palette.selected > 0) --palette.selected;
  if (input.has_key_down(Key::Enter) && palette.selected < count) {
    const Command& chosen = *palette.results[palette.selected].command;
    if (chosen.is_enabled(app)) picked = std::string(chosen.id);
  }
  if (input.has_key_down(Key::Escape)) close = true;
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
