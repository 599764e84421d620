/*
 * Draws the two parts of a diff document: a toolbar with the path, the counts and the buttons, and
 * a slice of the diff's rows. The toolbar carries nothing out; it raises flags for its caller.
 * Each row is painted as a coloured band, two line-number cells and the text, and ends by placing
 * the cursor itself, so that rows keep the fixed pitch by which the caller picks the visible
 * slice.
 */
#include "git/diff_view.h"

#include <imgui.h>

#include <algorithm>

#include "core/theme.h"
#include "ui/style.h"
#include "ui/widgets.h"

namespace tarn {
namespace {

constexpr float NUMBER_CELL_WIDTH = 40.0f;
constexpr Rgba LINE_NUMBER_COLOR = rgb(0x5c6370);
// Premultiplied, as the bands are painted.
constexpr Rgba ADDED_BAND{8, 28, 12, 45};
constexpr Rgba REMOVED_BAND{44, 14, 13, 45};
constexpr Rgba HUNK_BAND{11, 21, 28, 30};

struct RowLook {
  const char* prefix;
  std::optional<Rgba> color;  // none: the theme's text colour
  // None leaves the pane's background showing.
  std::optional<Rgba> band;
};

// Added and removed rows are stored without their mark, so the prefix puts it back. The two spaces
// of the other kinds keep all text in one column.
RowLook look_of(DiffLineKind kind) {
  switch (kind) {
    case DiffLineKind::Added: return {"+ ", COLOR_SUCCESS, ADDED_BAND};
    case DiffLineKind::Removed: return {"- ", COLOR_ERROR, REMOVED_BAND};
    case DiffLineKind::Hunk: return {"  ", COLOR_INFO, HUNK_BAND};
    case DiffLineKind::Context: break;
  }
  return {"  ", std::nullopt, std::nullopt};
}

// One line-number cell: right-aligned and vertically centred in a fixed box.
void number_cell(const std::optional<uint64_t>& n, float row_height) {
  const ImVec2 start = ImGui::GetCursorScreenPos();
  if (n) {
    const std::string s = std::to_string(*n);
    const ImVec2 size = ui::text_size(s);
    // Text 24 wide in the 40 wide cell starts 16 in; 13 high in a row of 17, it starts 2 down.
    ImGui::SetCursorScreenPos(ImVec2(start.x + NUMBER_CELL_WIDTH - size.x, start.y + (row_height - size.y) / 2.0f));
    ui::text_colored(LINE_NUMBER_COLOR, s);
  }
  // Going back and claiming the whole box gives an empty cell the same width as a filled one, so
  // the columns line up.
  ImGui::SetCursorScreenPos(start);
  ImGui::Dummy(ImVec2(NUMBER_CELL_WIDTH, row_height));
}

bool is_staged(const GitStatus& git, const std::string& rel_path) {
  return std::any_of(git.staged.begin(), git.staged.end(), [&](const GitFileEntry& e) { return e.rel_path == rel_path; });
}

}  // namespace

// The flags are only ever set to true here, so the caller must pass them in as false.
void diff_toolbar(const std::string& rel_path, size_t added, size_t removed,
                  const std::optional<std::filesystem::path>& root, const GitStatus& git, bool& unstage, bool& stage,
                  bool& open_file, bool& refresh) {
  // The 8 pixel gap must agree with `spacing` below, or the buttons would miss the right edge.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8.0f, ImGui::GetStyle().ItemSpacing.y));
  ImGui::AlignTextToFramePadding();
  ui::text_colored(ui::style().strong_text, "\U0001F33F Working Tree vs HEAD:");
  ImGui::SameLine();
  ImGui::PushFont(ui::mono_font());
  ui::text_colored(ui::style().strong_text, rel_path);
  ImGui::PopFont();
  ImGui::SameLine();
  ui::text_colored(COLOR_SUCCESS, "+" + std::to_string(added));
  ImGui::SameLine();
  ui::text_colored(COLOR_ERROR, "-" + std::to_string(removed));
  if (root) {
    // Laid out from the right edge leftwards: the index button, Open File, Refresh Diff.
    const bool staged = is_staged(git, rel_path);
    const char* index_label = staged ? "\u2796 Unstage" : "\u2795 Stage";
    const char* open_label = "\U0001F4C4 Open File";
    const char* refresh_label = "\u27F3 Refresh Diff";
    const float pad = ImGui::GetStyle().FramePadding.x * 2.0f;
    const float spacing = 8.0f;
    // Labels of 100, 80 and 60 with a pad of 8 make 240 + 24 + 16 = 280, so with the edge at 800
    // the buttons start at 520. In a narrow pane they follow the counts instead.
    const float width = ui::text_size(refresh_label).x + ui::text_size(open_label).x + ui::text_size(index_label).x +
                        3.0f * pad + 2.0f * spacing;
    const float right = ImGui::GetWindowContentRegionMax().x;
    ImGui::SameLine();
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - width));
    if (ui::button(refresh_label)) refresh = true;
    ImGui::SameLine();
    if (ui::button(open_label)) open_file = true;
    ImGui::SameLine();
    // Label and flag both come from `staged`, so a press asks for what the button says.
    if (ui::button(index_label)) (staged ? unstage : stage) = true;
  }
  ImGui::PopStyleVar();
}

// Draws rows from `first` up to but not including `last`, stopping at the end of the list.
// `row_height` plus the vertical item spacing must equal the step the caller's clipper uses.
void diff_view_body(const std::vector<DiffLine>& lines, size_t first, size_t last, float row_height) {
  ImGui::PushFont(ui::mono_font());
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4.0f, ImGui::GetStyle().ItemSpacing.y));
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const float band_width = std::max(ImGui::GetContentRegionAvail().x, 800.0f);
  for (size_t i = first; i < last && i < lines.size(); ++i) {
    const DiffLine& l = lines[i];
    const RowLook look = look_of(l.kind);
    const ImVec2 top = ImGui::GetCursorScreenPos();
    // Painted before the cells and text so that it lies beneath them; the draw list does not move
    // the cursor.
    if (look.band)
      draw->AddRectFilled(top, ImVec2(top.x + band_width, top.y + row_height), ui::to_imu32(*look.band));
    number_cell(l.old_line, row_height);
    ImGui::SameLine();
    number_cell(l.new_line, row_height);
    ImGui::SameLine();
    const std::string row = look.prefix + l.text;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(at.x, top.y + (row_height - ui::text_size(row).y) / 2.0f));
    ui::text_colored(look.color.value_or(ui::style().text), row);
    // Undoes the vertical shift made for centring and returns to the left edge: a row at 100, 16
    // high with a spacing of 4, puts the next at 120.
    ImGui::SetCursorScreenPos(ImVec2(top.x, top.y + row_height + ImGui::GetStyle().ItemSpacing.y));
  }
  ImGui::PopStyleVar();
  ImGui::PopFont();
}

}  // namespace tarn
