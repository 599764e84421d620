/*
 * Draws small ImGui widgets whose text is measured, given room as an ImGui item, and then often
 * painted by hand through the window's draw list. The position is read before the item is
 * submitted, because submitting it moves the cursor. Painting adds no item of its own, so the
 * widget stays the last item and a hover text can follow it. Nothing is kept between frames here;
 * clicks are returned to the caller at once.
 */
#include "window/bar_items_view.h"

#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "ui/glyphs/glyphs.h"
#include "ui/style.h"
#include "ui/widgets.h"
#include "window/command_registry.h"

namespace tarn::bar {
namespace {

// Paints only and reserves no room, so the caller submits the item. The strong pass reaches one
// pixel further right, which is why strong_text and clickable_label add 1 to the width: text 40
// wide takes 41.
void draw_text_at(ImVec2 pos, ImU32 color, const std::string& shown, bool strong) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddText(pos, color, shown.data(), shown.data() + shown.size());
  if (strong) dl->AddText(ImVec2(pos.x + 1.0f, pos.y), color, shown.data(), shown.data() + shown.size());
}

}  // namespace

Rgba text_color() { return ui::style().text; }

Rgba scaled_text_color(float factor) { return scale_color(ui::style().text, factor); }

void label(std::string_view text, std::optional<Rgba> color) {
  if (color) ui::text_colored(*color, text);
  else ui::text(text);
}

void strong_text(std::string_view text, std::optional<Rgba> color) {
  const std::string shown = display(text);
  const ImVec2 size = ImGui::CalcTextSize(shown.data(), shown.data() + shown.size());
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  // The base offset lowers the text to the baseline of framed widgets on the same row.
  const ImVec2 pos(window->DC.CursorPos.x, window->DC.CursorPos.y + window->DC.CurrLineTextBaseOffset);
  // Room is taken before the clipping test, so the layout stays the same when the text is scrolled
  // out of view.
  ImGui::ItemSize(ImVec2(size.x + 1.0f, size.y), window->DC.CurrLineTextBaseOffset);
  const ImRect bb(pos, ImVec2(pos.x + size.x + 1.0f, pos.y + size.y));
  // False when the item is clipped, and then nothing needs painting. Id 0 makes it an item that
  // takes no clicks but can still be hovered.
  if (!ImGui::ItemAdd(bb, 0)) return;
  draw_text_at(pos, ui::to_imu32(color.value_or(text_color())), shown, true);
}

bool clickable_label(const char* id, std::string_view text, Rgba color, bool strong) {
  const std::string shown = display(text);
  const ImVec2 size = ImGui::CalcTextSize(shown.data(), shown.data() + shown.size());
  // ImGui does not accept an invisible button of zero width, so an empty text still gets 1.
  const float width = std::max(1.0f, size.x + (strong ? 1.0f : 0.0f));
  const ImVec2 pos = ImGui::GetCursorScreenPos();
  const bool clicked = ImGui::InvisibleButton(id, ImVec2(width, ImGui::GetFrameHeight()));
  // Lowered by the frame padding, so the text lines up with that of real buttons in the row.
  draw_text_at(ImVec2(pos.x, pos.y + ImGui::GetStyle().FramePadding.y), ui::to_imu32(color), shown, strong);
  return clicked;
}

bool hyperlink(const char* id, std::string_view text) {
  const std::string shown = display(text);
  const ImVec2 size = ImGui::CalcTextSize(shown.data(), shown.data() + shown.size());
  const ImVec2 pos = ImGui::GetCursorScreenPos();
  // As tall as the text alone, unlike clickable_label, so it fits into running text.
  const bool clicked = ImGui::InvisibleButton(id, ImVec2(std::max(1.0f, size.x), size.y));
  const ImU32 color = ui::to_imu32(ui::style().hyperlink);
  draw_text_at(pos, color, shown, false);
  if (ImGui::IsItemHovered()) {
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    // Kept inside the item's own height: with the top at 100 and a height of 16, the line is at
    // 115.
    ImGui::GetWindowDrawList()->AddLine(ImVec2(pos.x, pos.y + size.y - 1.0f),
                                        ImVec2(pos.x + size.x, pos.y + size.y - 1.0f), color, 1.0f);
  }
  return clicked;
}

void separator_label() { ui::text_colored(scaled_text_color(0.25f), "|"); }

bool selectable_button(std::string_view label, bool selected, std::optional<Rgba> text_color) {
  // Counts the pushed colours, one or two, so that the pop below matches; a mismatch would spill
  // into later widgets or upset ImGui's stack.
  int colors = 1;
  // Only the fill at rest is replaced, so hovering and pressing still show.
  ImGui::PushStyleColor(ImGuiCol_Button, selected ? ui::to_imvec4(ui::style().selection_bg) : ImVec4(0, 0, 0, 0));
  if (text_color) {
    ImGui::PushStyleColor(ImGuiCol_Text, ui::to_imvec4(*text_color));
    ++colors;
  }
  const bool clicked = ui::button(label);
  ImGui::PopStyleColor(colors);
  return clicked;
}

bool frameless_button(std::string_view label, Rgba text_color, bool strong) {
  const std::string shown = display(label);
  const ImVec2 pos = ImGui::GetCursorScreenPos();
  ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0, 0, 0, 0));
  // The label is drawn by hand (strong text), so the button itself shows none.
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0, 0, 0, 0));
  // The label also serves as the ImGui id, so two equal labels in one window need different id
  // scopes.
  const bool clicked = ImGui::Button(shown.c_str());
  ImGui::PopStyleColor(2);
  const ImGuiStyle& st = ImGui::GetStyle();
  // The button is sized as text plus padding, so its text starts exactly one padding in from the
  // corner.
  draw_text_at(ImVec2(pos.x + st.FramePadding.x, pos.y + st.FramePadding.y), ui::to_imu32(text_color), shown, strong);
  return clicked;
}

// Lets a caller plan a row before drawing it: text 40 wide with a padding of 4 gives 48.
float button_width(std::string_view label) {
  return ui::text_size(label).x + ImGui::GetStyle().FramePadding.x * 2.0f;
}

// Refers to the item submitted last, so it must directly follow its widget.
void hover_text(std::string_view text) {
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ui::tooltip(text);
}

void hover_text_with_keys(const AppState& app, std::string_view text, std::string_view id) {
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ui::tooltip(with_keys(app, text, id));
}

void spinner(const GuiContextRef& wake) {
  const float size = ImGui::GetTextLineHeight();
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImVec2 pos(window->DC.CursorPos.x, window->DC.CursorPos.y + window->DC.CurrLineTextBaseOffset);
  ImGui::Dummy(ImVec2(size, size));
  const float r = size * 0.4f;
  const ImVec2 centre(pos.x + size * 0.5f, pos.y + size * 0.5f);
  // The angle comes from the clock at 6 radians a second, about one turn a second at any frame
  // rate.
  const float start = static_cast<float>(ImGui::GetTime()) * 6.0f;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // 4.2 radians is about 240 degrees, which leaves a third of the circle open so that the turning
  // can be seen.
  dl->PathArcTo(centre, r, start, start + 4.2f, 16);
  dl->PathStroke(ImGui::GetColorU32(ImGuiCol_Text), 0, 2.0f);
  // About 30 frames a second. The request is made anew in each frame that draws the spinner, so it
  // ends when the spinner is gone.
  if (wake) wake->request_repaint_after(std::chrono::milliseconds(33));
}

// ImGui's item spacing comes on both sides of the gap: 6 points with a spacing of 4 put the
// neighbours 14 apart.
void space(float points) { ImGui::Dummy(ImVec2(0.0f, points)); }

void vertical_separator(float before, float after) {
  // One item of before + 1 + after points, so the row's own spacing stays as it is around it.
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImVec2 pos = window->DC.CursorPos;
  const float h = ImGui::GetFrameHeight();
  ImGui::Dummy(ImVec2(before + 1.0f + after, h));
  // Dropping the fraction keeps the line at the same place within a pixel wherever the row starts:
  // 10.3 plus 2 gives 12.5.
  const float x = std::floor(pos.x + before) + 0.5f;
  window->DrawList->AddLine(ImVec2(x, pos.y), ImVec2(x, pos.y + h), ImGui::GetColorU32(ImGuiCol_Separator));
}

}  // namespace tarn::bar
