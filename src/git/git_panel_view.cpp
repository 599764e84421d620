/*
 * Draws the panel from top to bottom in one pass and runs no git command itself. git_panel starts
 * from an empty request record and passes it down to the toolbar, the operation row, the commit
 * box and the lists, which mark clicks in it, often through the bool pointers of a button row.
 * Button rows are measured with the same labels and spacing they are drawn with, so text to their
 * left can be cut to the room that remains. State that outlasts the frame goes into the context's
 * panel: the typed commit message and the frame in which its field was active.
 */
#include "git/git_panel_view.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/theme.h"
#include "core/visible_name.h"
#include "ui/glyphs/glyphs.h"
#include "ui/style.h"
#include "ui/widgets.h"
#include "ui/bar_items.h"

namespace tarn {
namespace {

constexpr float HEADING_SIZE = 11.0f;
constexpr Rgba HEADING_COLOR = rgb(0x828c9b);
constexpr Rgba NOTE_COLOR = rgb(0xa0a0a0);
constexpr const char* COMMIT_FIELD = "##commit_message";

// Passing true leaves the part of the label from "##" on out of the measurement, so an id such as
// "###refresh" takes no room; the frame padding counts once for each side.
float button_width(const std::string& label) {
  return ImGui::CalcTextSize(display(label).c_str(), nullptr, true).x + ImGui::GetStyle().FramePadding.x * 2.0f;
}

// Buttons packed against the right edge of the current row, the first one rightmost.
struct RightButton {
  const char* label;
  const char* hover;
  // Set to true on a click and otherwise left alone, so the caller initialises it and keeps it
  // alive through the call.
  bool* clicked;
};

// The width a row of these buttons takes, the spacing between them included.
float right_buttons_width(std::initializer_list<RightButton> buttons) {
  // Each button adds one gap and the last gap is taken off again: widths 20 and 30 with spacing 8
  // give 28 + 38 - 8 = 58. The list must hold at least one button, or the result is negative.
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  float total = 0.0f;
  for (const auto& b : buttons) total += button_width(b.label) + spacing;
  return total - spacing;
}

void right_buttons(std::initializer_list<RightButton> buttons) {
  const float total = right_buttons_width(buttons);
  // After the previous item the cursor is already back at the line's left start, so the max stops
  // a narrow panel from placing buttons left of its content. It does not keep them off text
  // already in the row; callers that need that reserve the width first.
  ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - total));
  // Drawn left to right, so the list is walked from its end.
  std::vector<RightButton> order(buttons);
  std::reverse(order.begin(), order.end());
  for (size_t i = 0; i < order.size(); ++i) {
    if (i) ImGui::SameLine();
    if (ui::button(order[i].label)) *order[i].clicked = true;
    // The hover test refers to the item drawn last, so it has to follow its button directly.
    if (ImGui::IsItemHovered()) ui::tooltip(order[i].hover);
  }
}

void heading_text(const std::string& s) {
  // The scale is relative to the interface size, so headings keep their size when that changes:
  // with ui_size 22 it is 0.5. It belongs to the window and must go back to 1, or the buttons
  // after the heading would shrink too.
  ImGui::SetWindowFontScale(HEADING_SIZE / ui::style().ui_size);
  ui::text_colored(HEADING_COLOR, s);
  ImGui::SetWindowFontScale(1.0f);
}

void note_text(const std::string& s) {
  ImGui::SetWindowFontScale(0.85f);
  ui::text_colored(NOTE_COLOR, s);
  ImGui::SetWindowFontScale(1.0f);
}

void git_toolbar(const GitPanelContext& c, GitPanelRequests& r) {
  // The list is used twice, to measure and to draw, so both see the same labels. Its pointers lead
  // straight into `r`.
  const std::initializer_list<RightButton> buttons = {{"\u27F3###refresh", "Refresh Git status", &r.refresh},
                                                      {"\u2B07###pull", "Pull from remote", &r.pull},
                                                      {"\u2B06###push", "Push to remote", &r.push}};
  // The right-hand buttons are placed first; the branch label takes what they leave and is cut
  // to fit ("No commits yet on main", "HEAD (no branch)" and long names would reach under them).
  const ImGuiStyle& style = ImGui::GetStyle();
  // With 300 available, buttons taking 90 and spacing 8, the branch button may be 202 wide; its
  // text gets that less the padding on both sides.
  const float room = ImGui::GetContentRegionAvail().x - right_buttons_width(buttons) - style.ItemSpacing.x;
  const std::string label = "\uE0A0 " + c.branch_text;
  const std::string shown = ui::elide_to_width(label, room - style.FramePadding.x * 2.0f);
  // A short name gets a button no wider than its text. The lower bound of 1 matters because ImGui
  // reads a zero width as automatic and a negative one as measured from the right edge.
  const float width = std::min(ui::text_size(shown).x + style.FramePadding.x * 2.0f, std::max(room, 1.0f));
  ImGui::PushStyleColor(ImGuiCol_Text, ui::to_imvec4(ui::style().strong_text));
  // The id comes from "###branch" alone, so the button stays the same item when the branch name or
  // its cut changes, even between press and release.
  if (ui::button(shown + "###branch", ImVec2(width, 0.0f))) r.branch_switcher = true;
  ImGui::PopStyleColor();
  if (ImGui::IsItemHovered()) {
    // The two strings differ when the name was cut; the tooltip then gives the full branch name
    // first.
    ui::tooltip(shown == label ? c.branch_hover : c.branch_text + "\n" + c.branch_hover);
  }
  right_buttons(buttons);
}

// While a git operation of the user's runs: what it is and for how long, and "Cancel". The
// seconds and "(stopping)" are drawn whole; the label takes the room they leave.
void operation_row(const GitPanelContext& c, GitPanelRequests& r) {
  if (!c.operation) return;
  const GitOperationProgress& progress = *c.operation;
  ImGui::AlignTextToFramePadding();
  bar::spinner(c.repaint);
  ImGui::SameLine();
  std::string tail = progress.elapsed;
  if (progress.stopping) tail += tail.empty() ? "(stopping)" : " (stopping)";
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  // The gap before the tail counts only when there is a tail, matching the SameLine below that is
  // skipped without one.
  const float tail_width = tail.empty() ? 0.0f : ui::text_size(tail).x + spacing;
  const float room = ImGui::GetContentRegionAvail().x - button_width("Cancel###cancel_git") - spacing - tail_width;
  ui::text_colored(COLOR_WARNING, ui::elide_to_width(progress.label, room));
  if (!tail.empty()) {
    ImGui::SameLine();
    ui::text_colored(COLOR_WARNING, tail);
  }
  bool cancel = false;
  // Once stopping, the button stays visible but takes no clicks, so a second cancel is not
  // requested.
  ImGui::BeginDisabled(progress.stopping);
  right_buttons({{"Cancel###cancel_git", "Stop git and what it started", &cancel}});
  ImGui::EndDisabled();
  if (cancel) r.cancel_operation = true;
}

// The git.commit row's keys under the user's key map, taken from the frame's input.
bool take_commit_keys(const GitPanelContext& c, FrameInput& input) {
  // No early return on a match: each chord of the row is offered to the input, even after one was
  // taken.
  bool any = false;
  for (const Chord& chord : c.commit_keys)
    if (input.take_chord(chord)) any = true;
  return any;
}

void commit_box(const GitPanelContext& c, FrameInput& input, GitPanelRequests& r) {
  // Decided by the same flag that kept the global shortcut off these keys this frame (the
  // field may let go of the keyboard on the chord itself, as ImGui does on Ctrl+Return).
  const bool box_had_keys = c.commit_box_has_keys;
  const float height = ImGui::GetTextLineHeight() * 2.0f + ImGui::GetStyle().FramePadding.y * 2.0f;
  // Read before the field is drawn, since drawing moves the cursor; the hint is painted over the
  // field from this corner.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ui::input_text_multiline(COMMIT_FIELD, c.panel.commit_message, ImVec2(-FLT_MIN, height));
  const bool field_active = ImGui::IsItemActive();
  if (c.panel.commit_message.empty() && !field_active) {
    const ImGuiStyle& s = ImGui::GetStyle();
    ImGui::GetWindowDrawList()->AddText(ImVec2(at.x + s.FramePadding.x, at.y + s.FramePadding.y),
                                        ui::to_imu32(ui::style().weak_text),
                                        display(c.commit_hint).c_str());
  }
  const bool enabled = c.can_commit;
  // The order of the tests matters. Without the box's claim the keys are left in the input; with
  // it they are taken even when committing is not possible, and `enabled` only decides whether a
  // commit is requested.
  if (box_had_keys && take_commit_keys(c, input) && enabled) r.commit = true;
  if (field_active) c.panel.commit_box_keys_frame = c.frame;

  // The staged count changes the text but not the id, which is "###commit".
  const std::string label = "\u2713 Commit (" + std::to_string(c.git.staged.size()) + " staged)###commit";
  ImGui::BeginDisabled(!enabled);
  ImGui::PushStyleColor(ImGuiCol_Text, ui::to_imvec4(ui::style().strong_text));
  if (ui::button(label, ImVec2(-FLT_MIN, std::max(22.0f, ImGui::GetFrameHeight())))) r.commit = true;
  ImGui::PopStyleColor();
  ImGui::EndDisabled();

  // Offered when nothing is staged but something could be; it sets the same request as the "All"
  // button of the CHANGES heading.
  if (c.git.staged.empty() && !c.git.unstaged.empty()) {
    ImGui::Dummy(ImVec2(0, 2.0f));
    if (ui::button("\u2795 Stage all changes###stage_all_changes")) r.stage_all = true;
  }
}

// The last part of the path: "src/git/a.cpp" gives "a.cpp". Trailing slashes go first, because
// "out/build/" would otherwise give an empty name instead of "build".
std::string file_name(const std::string& rel_path) {
  std::string trimmed = rel_path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();  // an untracked folder
  const size_t slash = trimmed.find_last_of('/');
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

void file_row(const GitFileEntry& e, bool staged, GitPanelRequests& r) {
  // A file with both staged and unstaged changes has a row in each list, so the list's name is
  // part of the id along with the path; otherwise the two rows' items would clash.
  ImGui::PushID(staged ? "staged" : "unstaged");
  ImGui::PushID(e.rel_path.c_str(), e.rel_path.c_str() + e.rel_path.size());
  // right_buttons reads the spacing from the style both to measure and to place, so the narrower
  // gap has to stay pushed until the buttons are drawn.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4.0f, ImGui::GetStyle().ItemSpacing.y));
  const GitStatusMark mark = git_status_mark(e.status);
  ImGui::AlignTextToFramePadding();
  ui::text_colored(mark.color, mark.letter);
  ImGui::SameLine();
  const std::string name = visible_name(file_name(e.rel_path));
  // The explicit width keeps the clickable area to the name; a width of 0 would stretch it across
  // the row, under the buttons.
  if (ui::selectable(name + "##name", false, 0, ImVec2(ui::text_size(name).x, 0))) r.open = e.path;
  if (ImGui::IsItemHovered()) ui::tooltip(visible_name(e.rel_path));
  bool unstage = false, stage = false, discard = false, diff = false;
  // Unstage or Stage comes first in each set and so sits at the right edge in every row. Staged
  // rows offer no discard, and untracked ones no diff.
  if (staged) {
    right_buttons({{"\u2796###unstage", "Unstage file", &unstage}, {"\U0001F50D###diff", "Open diff view", &diff}});
  } else if (e.status == GitFileStatus::Untracked) {
    right_buttons({{"\u2795###stage", "Stage file", &stage}, {"\u27F2###discard", "Discard changes", &discard}});
  } else {
    right_buttons({{"\u2795###stage", "Stage file", &stage},
                   {"\u27F2###discard", "Discard changes", &discard},
                   {"\U0001F50D###diff", "Open diff view", &diff}});
  }
  if (unstage) r.unstage = e.rel_path;
  if (stage) r.stage = e.rel_path;
  // Discard and diff carry a copy of the whole entry, status included, so the request does not
  // point into the status lists.
  if (discard) r.discard = e;
  if (diff) r.diff = e;
  ImGui::PopStyleVar();
  ImGui::PopID();
  ImGui::PopID();
}

void list_heading(const std::string& title, size_t count, const char* button, const char* hover, bool& clicked) {
  ImGui::AlignTextToFramePadding();
  heading_text(title + " (" + std::to_string(count) + ")");
  // An empty list gets no button, and `clicked` then keeps its value.
  if (count) right_buttons({{button, hover, &clicked}});
}

void git_changes_list(const GitStatus& git, GitPanelRequests& r) {
  ImGui::Dummy(ImVec2(0, 4.0f));
  list_heading("STAGED CHANGES", git.staged.size(), "\u2796 All###unstage_all", "Unstage all files", r.unstage_all);
  for (const auto& e : git.staged) file_row(e, true, r);
  if (git.staged.empty()) note_text("  No staged changes");
  ImGui::Dummy(ImVec2(0, 8.0f));
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0, 4.0f));
  list_heading("CHANGES", git.unstaged.size(), "\u2795 All###stage_all", "Stage all files", r.stage_all);
  for (const auto& e : git.unstaged) file_row(e, false, r);
  if (git.unstaged.empty()) note_text("  Working tree clean");
}

}  // namespace

GitPanelRequests git_panel(const GitPanelContext& context, FrameInput& input) {
  GitPanelRequests requests;
  git_toolbar(context, requests);
  operation_row(context, requests);
  ImGui::Dummy(ImVec2(0, 4.0f));
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0, 4.0f));
  commit_box(context, input, requests);
  ImGui::Dummy(ImVec2(0, 6.0f));
  ImGui::Separator();
  // The lists scroll in a child window that fills the remaining height, while the toolbar and
  // commit box stay in place. EndChild is due whatever BeginChild returns, so its result is not
  // tested.
  ImGui::BeginChild("##git_changes", ImVec2(0, 0), false);
  git_changes_list(context.git, requests);
  ImGui::EndChild();
  return requests;
}

}  // namespace tarn
