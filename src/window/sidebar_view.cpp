// The left sidebar: the header row (Files and Git tabs, Refresh) while a project is open, and
// in Files mode the file tree in a scroll area; without a project folder, a start screen that
// opens a folder, a file or a recent one. What they ask for is carried out after they are
// drawn (sidebar_actions.h). The Git mode's body is the git panel (git_panel_view.h).
#include "window/sidebar_view.h"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/theme.h"
#include "core/utf8.h"
#include "core/visible_name.h"

#include "navigator/file_tree_view.h"
#include "platform/keys/keys.h"
#include "ui/glyphs/glyphs.h"
#include "ui/style.h"
#include "ui/widgets.h"
#include "window/git_panel_view.h"
#include "window/sidebar_actions.h"

namespace tarn {
namespace {

constexpr float TAB_TEXT_SIZE = 11.0f;

// Draws one mode tab and returns whether it was clicked. The chosen tab has strong text on a
// dimmed selection fill, the other dimmed text on a transparent one. The pops at the end have to
// match the two colours and one style variable pushed here, or the style leaks into later widgets.
bool header_tab(const std::string& label, bool chosen) {
  const UiStyle& style = ui::style();
  const Rgba text = chosen ? style.strong_text : scale_color(style.text, 0.7f);
  const Rgba fill = chosen ? scale_color(style.selection_bg, 0.6f) : Rgba{0, 0, 0, 0};
  ImGui::PushStyleColor(ImGuiCol_Text, ui::to_imvec4(text));
  ImGui::PushStyleColor(ImGuiCol_Button, ui::to_imvec4(fill));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 4.0f);
  // The scale is a factor on the window's text size: with a ui_size of 14, 11 / 14 gives about
  // 0.79. It applies to the whole window, so it is set back to 1 straight after the button.
  ImGui::SetWindowFontScale(TAB_TEXT_SIZE / style.ui_size);
  const bool clicked = ui::button(label);
  ImGui::SetWindowFontScale(1.0f);
  ImGui::PopStyleVar();
  ImGui::PopStyleColor(2);
  return clicked;
}

void sidebar_header(AppState& app, SidebarRequests& requests) {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4.0f, ImGui::GetStyle().ItemSpacing.y));
  if (header_tab("\U0001F4C1 Files", !app.layout.sidebar_git_mode)) requests.files_tab = true;
  ImGui::SameLine();
  // Adds the lengths of both lists: 2 staged and 3 unstaged entries show as "Git (5)". A file
  // present in both counts twice.
  const size_t changes = app.git.staged.size() + app.git.unstaged.size();
  const std::string git_label = changes ? "\U0001F33F Git (" + std::to_string(changes) + ")" : "\U0001F33F Git";
  if (header_tab(git_label, app.layout.sidebar_git_mode)) requests.git_tab = true;
  const std::string refresh = display("\u27F3");
  // SmallButton drops only the vertical frame padding, so the horizontal padding still belongs in
  // the width.
  const float refresh_width = ImGui::CalcTextSize(refresh.c_str()).x + ImGui::GetStyle().FramePadding.x * 2.0f;
  // A nonzero offset makes SameLine place the button at that x in the window instead of next to
  // the Git tab. With the content edge at 240 and a width of 22 it starts at 218.
  ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - refresh_width));
  if (ImGui::SmallButton(refresh.c_str())) requests.refresh = true;
  if (ImGui::IsItemHovered()) ui::tooltip("Refresh");
  ImGui::PopStyleVar();
}

constexpr float HEADING_SIZE = 11.0f;
constexpr Rgba HEADING_COLOR = rgb(0x828c9b);

// The path's last component, or the whole path when it has none ("/").
std::string last_component(const std::filesystem::path& path) {
  // relative_path drops the root, and the loop keeps the last part that isn't empty. A trailing
  // slash yields an empty last part, so "/home/app/" still gives "app".
  std::string name;
  for (const auto& part : path.relative_path())
    if (!part.empty()) name = part.string();
  return utf8_lossy(name.empty() ? path.string() : name);
}

// Raises `clicked` on a press and otherwise leaves it alone. A button 100 wide in a row ending at
// 300 starts at (300 - 100) / 2 = 100; one too wide for the row stays at the left instead of
// starting outside it.
void centred_button(const std::string& label, bool& clicked) {
  const float width = ImGui::CalcTextSize(display(label).c_str()).x + ImGui::GetStyle().FramePadding.x * 2.0f;
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), (ImGui::GetWindowContentRegionMax().x - width) * 0.5f));
  if (ui::button(label)) clicked = true;
}

// Draws a separator, a heading and at most `shown` rows in the order of `paths`, or nothing at all
// for an empty list. `picked` receives a copy of the path, so it doesn't depend on the list
// afterwards.
void recent_list(const char* heading, const std::vector<std::filesystem::path>& paths, size_t shown,
                 const char* icon, std::optional<std::filesystem::path>& picked) {
  if (paths.empty()) return;
  ImGui::Dummy(ImVec2(0, 16.0f));
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0, 6.0f));
  ImGui::SetWindowFontScale(HEADING_SIZE / ui::style().ui_size);
  ui::text_colored(HEADING_COLOR, heading);
  ImGui::SetWindowFontScale(1.0f);
  ImGui::Dummy(ImVec2(0, 4.0f));
  for (size_t i = 0; i < paths.size() && i < shown; ++i) {
    // Two paths such as /a/app and /b/app give the same label. The index as ID keeps their buttons
    // apart.
    ImGui::PushID(static_cast<int>(i));
    if (ui::button(std::string(icon) + " " + visible_name(last_component(paths[i])))) picked = paths[i];
    if (ImGui::IsItemHovered()) ui::tooltip(visible_name(paths[i].native()));
    ImGui::PopID();
  }
}

void start_screen(const AppState& app, SidebarRequests& requests) {
  ImGui::Dummy(ImVec2(0, 20.0f));
  centred_button("\U0001F4C1 Open Folder\u2026", requests.open_folder);
  ImGui::Dummy(ImVec2(0, 6.0f));
  centred_button("\U0001F4C4 Open File\u2026", requests.open_file);
  // Both lists number their rows from 0; the outer IDs keep row 0 of one apart from row 0 of the
  // other, whatever their labels.
  ImGui::PushID("projects");
  recent_list("RECENT PROJECTS", app.recent.projects, START_RECENT_PROJECTS, "\U0001F4C1", requests.recent_project);
  ImGui::PopID();
  ImGui::PushID("files");
  recent_list("RECENT FILES", app.recent.files, START_RECENT_FILES, "\U0001F4C4", requests.recent_file);
  ImGui::PopID();
}

}  // namespace

// Draws the start screen or the header with one of two bodies, and carries out the requests only
// at the end. The root and the mode therefore don't change through them halfway through the
// drawing: a clicked tab switches the body on the next frame.
void sidebar_panel(AppState& app, FrameInput& input) {
  SidebarRequests requests;
  if (!app.root) start_screen(app, requests);
  if (app.root) sidebar_header(app, requests);
  if (app.root && !app.layout.sidebar_git_mode) {
    // EndChild is due whatever BeginChild returns, so the result isn't tested.
    ImGui::BeginChild("##file_tree", ImVec2(0, 0), false);
    std::optional<std::filesystem::path> highlighted;
    // The active document is asked for only when one is open; one without a path leaves nothing
    // highlighted.
    if (!app.documents.empty() && app.active().path) highlighted = app.active().path;
    FileTreeView view{app.tree_cache,          app.tree_loading,
                      app.git,                 *app.root,
                      highlighted,             app.recent.files,
                      reveal_label(app.ui.key_map), app.windows.tree_menu};
    explorer_view(view, requests.tree);
    ImGui::EndChild();
  } else if (app.root) {
    ImGui::Dummy(ImVec2(0, 3.0f));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 3.0f));
    git_panel(app, input);
  }
  carry_out_sidebar_requests(app, requests);
}

}  // namespace tarn
