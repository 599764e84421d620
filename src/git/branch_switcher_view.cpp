// The branch switcher: a filter over the local and remote-tracking branches with the keyboard on the list, or the
// form that names a new branch. What is picked or created is handed back to the caller, which
// runs git after the window is drawn.
#include "git/branch_switcher_view.h"

#include <imgui.h>

#include <algorithm>

#include "core/theme.h"
#include "core/white_space.h"
#include "git/git_branches.h"
#include "ui/glyphs/glyphs.h"
#include "ui/keyboard_field.h"
#include "ui/style.h"
#include "ui/widgets.h"

namespace tarn {
namespace {

constexpr Rgba CURRENT_COLOR = rgb(0x61afef);
constexpr Rgba NOTE_COLOR = rgb(0xa0a0a0);
constexpr float SMALL_SCALE = 0.85f;

// The keys are taken before the field is drawn and acted on beside the buttons. A finished name
// goes out through `create`, while cancelling only changes the panel's mode.
void new_branch_form(GitPanelState& p, std::optional<std::string>& create, FrameInput& input) {
  const bool enter = input.take_key_down(Key::Enter);
  const bool escape = input.take_key_down(Key::Escape);
  ui::text_colored(ui::style().strong_text, "Create and Checkout New Branch:");
  ImGui::Dummy(ImVec2(0, 6.0f));
  // Enter and Escape are the form's: the field never sees them, so it keeps what was typed.
  ui::KeyboardField field;
  field.hint = "new-branch-name";
  field.width = 450.0f;
  field.window_keys = {Key::Enter, Key::Escape};
  ui::keyboard_field("##new_branch_name", p.new_branch_name, field);
  ImGui::Dummy(ImVec2(0, 8.0f));
  // The trimmed copy decides whether a branch can be made: "  fix  " gives "fix", and spaces alone
  // leave the button disabled.
  const std::string name(trim(p.new_branch_name));
  ImGui::BeginDisabled(name.empty());
  // The button stands left of || so that it is still drawn when Enter was pressed. Disabling stops
  // the button but not the key, hence the second test of the name.
  if ((ui::button("Create & Switch") || enter) && !name.empty()) create = name;
  ImGui::EndDisabled();
  ImGui::SameLine();
  // Escape here leads back to the list and does not close the window.
  if (ui::button("Cancel") || escape) p.new_branch_mode = false;
}

// `pick` is written only on a click, so a choice the caller already made from the keyboard
// survives the drawing.
void branch_rows(const std::vector<const BranchName*>& shown, const std::string& current, size_t selected,
                 std::optional<std::string>& pick) {
  if (shown.empty()) {
    ui::text_colored(NOTE_COLOR, "No matching branches");
    return;
  }
  const UiStyle& style = ui::style();
  const std::string remote_label = display("remote");
  for (size_t i = 0; i < shown.size(); ++i) {
    const BranchName& branch = *shown[i];
    const bool is_current = branch.name == current;
    const Rgba color = is_current ? CURRENT_COLOR : i == selected ? style.strong_text : style.text;
    ImGui::PushID(static_cast<int>(i));
    ImGui::PushStyleColor(ImGuiCol_Text, ui::to_imvec4(color));
    // Read before the row is drawn, in window coordinates like the cursor position it is compared
    // with below.
    const float right = ImGui::GetContentRegionMax().x;
    if (ui::selectable(std::string("  ") + (is_current ? "\u2713" : " ") + " " + branch.name, i == selected))
      pick = branch.name;
    ImGui::PopStyleColor();
    if (shows_remote_label(branch)) {
      // At the row's right end, over the row's own selectable.
      ImGui::SetWindowFontScale(SMALL_SCALE);
      // Measured after the scale is set, so the width is that of the small text. With right 400,
      // width 40 and spacing 8 the label starts at 352.
      const float width = ImGui::CalcTextSize(remote_label.c_str()).x;
      ImGui::SameLine(std::max(ImGui::GetCursorPosX(), right - width - ImGui::GetStyle().ItemSpacing.x));
      ui::text_colored(NOTE_COLOR, "remote");
      ImGui::SetWindowFontScale(1.0f);
    }
    ImGui::PopID();
  }
}

}  // namespace

// The mode is read once at the top, so "+ New" and "Cancel" change what is drawn from the next
// frame on.
void branch_switcher_window(GitPanelState& p, const std::string& current, std::optional<std::string>& create,
                            std::optional<std::string>& switch_to, bool& close, FrameInput& input) {
  if (p.new_branch_mode) {
    new_branch_form(p, create, input);
    return;
  }
  ui::text("\uE0A0");
  ImGui::SameLine();
  ui::KeyboardField field;
  field.hint = "Filter branches or press + for new…";
  field.width = 380.0f;
  field.window_keys = {Key::ArrowDown, Key::ArrowUp, Key::Enter, Key::Escape};
  ui::keyboard_field("##branch_filter", p.branch_filter, field);
  ImGui::SameLine();
  if (ui::button("+ New")) p.new_branch_mode = true;
  if (ImGui::IsItemHovered()) ui::tooltip("Create new branch");
  ImGui::Dummy(ImVec2(0, 4.0f));
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0, 4.0f));

  // Filtered after the field is drawn, so this frame's typing already counts. The list holds
  // pointers, so the branches must stay unchanged until the rows are drawn.
  const std::vector<const BranchName*> shown = filter_branches(p.branches, p.branch_filter);
  const bool down = input.take_key_down(Key::ArrowDown);
  const bool up = input.take_key_down(Key::ArrowUp);
  step_branch_selection(p.branch_selected, shown.size(), down, up);
  // The bounds test covers an empty list, where Enter is used up but picks nothing.
  if (input.take_key_down(Key::Enter) && p.branch_selected < shown.size()) switch_to = shown[p.branch_selected]->name;
  if (input.take_key_down(Key::Escape)) close = true;

  // Counting at least one row leaves room for the "No matching branches" line. At 24 pixels a row,
  // 3 rows give 80, while 20 would give 488 and are held to 240, the rest being scrolled.
  const float rows = static_cast<float>(std::max<size_t>(shown.size(), 1)) * ImGui::GetFrameHeightWithSpacing();
  ImGui::BeginChild("##branches", ImVec2(0, std::min(240.0f, rows + 8.0f)), false);
  branch_rows(shown, current, p.branch_selected, switch_to);
  ImGui::EndChild();
}

}  // namespace tarn
