/*
 * Lays log entries, error cards and task rows downward from the ImGui cursor and keeps no state
 * between frames. An error's Copy button acts on the clipboard at once, while the two task
 * functions hand a click back as an index into the caller's vector, which must not change before
 * that index is used.
 */
#include "terminal/drawer_lists_view.h"

#include <imgui.h>

#include <algorithm>

#include "terminal/drawer.h"
#include "ui/widgets.h"

namespace tarn {
namespace {

constexpr Rgba GREY = rgb(0xa0a0a0);
constexpr Rgba RED = rgb(0xe06c75);
constexpr Rgba GREEN = rgb(0x98c379);
constexpr size_t QUICK_RUN_TASKS = 6;

void mono_text(Rgba color, std::string_view text) {
  ImGui::PushFont(ui::mono_font());
  ui::text_colored(color, text);
  ImGui::PopFont();
}

void mono_text_default(std::string_view text) {
  ImGui::PushFont(ui::mono_font());
  ui::text(text);
  ImGui::PopFont();
}

// ImGui hides what follows ## but keeps it in the id, so two tasks both named build stay apart as
// ##task0 and ##task1.
std::string task_button_label(const Task& task, size_t i) { return "\u25B6 " + task.name + "##task" + std::to_string(i); }

}  // namespace

void log_list(const std::vector<LogEntry>& logs) {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6.0f, ImGui::GetStyle().ItemSpacing.y));
  for (const LogEntry& e : logs) {
    mono_text(GREY, e.time);
    ImGui::SameLine();
    mono_text(log_level_color(e.level), "[" + std::string(log_level_row_label(e.level)) + "]");
    ImGui::SameLine();
    mono_text(GREEN, "[" + e.source + "]");
    ImGui::SameLine();
    mono_text_default(e.message);
  }
  ImGui::PopStyleVar();
}

void error_list(const std::vector<const LogEntry*>& errors) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  int i = 0;
  for (const LogEntry* e : errors) {
    // The Copy label is the same on each card; the pushed index keeps the button ids apart.
    ImGui::PushID(i++);
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = std::max(ImGui::GetContentRegionAvail().x, 40.0f);
    // The card: content inset 10 / 8, drawn behind once its height is known.
    dl->ChannelsSplit(2);
    // Content goes to channel 1 and the background later to channel 0, which merges underneath, so
    // the fill does not cover the text.
    dl->ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos(ImVec2(start.x + 10.0f, start.y + 8.0f));
    ImGui::BeginGroup();
    ImGui::PushTextWrapPos(start.x + width - 10.0f);
    ui::text_colored(RED, "\u26A0 [" + e->source + "]");
    ImGui::SameLine();
    ui::text_colored(GREY, e->time);
    // A width of 400 asks for offset 320; a long source or time pushes the button further right
    // instead of being overlapped.
    ImGui::SameLine(std::max(ImGui::GetCursorPosX(), width - 80.0f));
    if (ui::small_button("\U0001F4CB Copy")) ui::set_clipboard_text(e->message);
    ImGui::Dummy(ImVec2(0, 4.0f));
    mono_text(RED, e->message);
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    // EndGroup turns the content into one item, so this is the bottom of the whole group plus the
    // inset used at the top.
    const float bottom = ImGui::GetItemRectMax().y + 8.0f;
    dl->ChannelsSetCurrent(0);
    dl->AddRectFilled(start, ImVec2(start.x + width, bottom), IM_COL32(242, 77, 77, 20), 4.0f);
    dl->AddRect(start, ImVec2(start.x + width, bottom), IM_COL32(247, 81, 72, 60), 4.0f, 0, 1.0f);
    dl->ChannelsMerge();
    ImGui::SetCursorScreenPos(ImVec2(start.x, bottom));
    ImGui::Dummy(ImVec2(width, 6.0f));
    ImGui::PopID();
  }
}

std::optional<size_t> task_list(const std::vector<Task>& tasks) {
  std::optional<size_t> clicked;
  for (size_t i = 0; i < tasks.size(); ++i) {
    if (ui::button(task_button_label(tasks[i], i))) clicked = i;
    ImGui::SameLine();
    mono_text(GREY, tasks[i].command);
    ImGui::Dummy(ImVec2(0, 4.0f));
  }
  return clicked;
}

std::optional<size_t> quick_run_strip(const std::vector<Task>& tasks) {
  std::optional<size_t> clicked;
  ui::text_colored(GREY, "Quick Run:");
  // With nine tasks the strip shows indices 0 to 5, which still match the full list.
  for (size_t i = 0; i < std::min(tasks.size(), QUICK_RUN_TASKS); ++i) {
    ImGui::SameLine();
    if (ui::small_button(task_button_label(tasks[i], i))) clicked = i;
    if (ImGui::IsItemHovered()) ui::tooltip("Run '" + tasks[i].command + "' in terminal");
  }
  return clicked;
}

}  // namespace tarn
