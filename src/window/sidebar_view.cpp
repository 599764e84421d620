// The left sidebar: the header row (Files and Git tabs, Refresh) while a project is open, and
// in Files mode the file tree in a scroll area. What the tree asks for is carried out after
// it is drawn (sidebar_actions.h). The Git mode's body is the git panel (git_panel_view.h).
#include "window/sidebar_view.h"

#include <imgui.h>

#include <string>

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

bool header_tab(const std::string& label, bool chosen) {
  const UiStyle& style = ui::style();
  const Rgba text = chosen ? style.strong_text : scale_color(style.text, 0.7f);
  const Rgba fill = chosen ? scale_color(style.selection_bg, 0.6f) : Rgba{0, 0, 0, 0};
  ImGui::PushStyleColor(ImGuiCol_Text, ui::to_imvec4(text));
  ImGui::PushStyleColor(ImGuiCol_Button, ui::to_imvec4(fill));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 4.0f);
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
  const size_t changes = app.git.staged.size() + app.git.unstaged.size();
  const std::string git_label = changes ? "\U0001F33F Git (" + std::to_string(changes) + ")" : "\U0001F33F Git";
  if (header_tab(git_label, app.layout.sidebar_git_mode)) requests.git_tab = true;
  const std::string refresh = display("\u27F3");
  const float refresh_width = ImGui::CalcTextSize(refresh.c_str()).x + ImGui::GetStyle().FramePadding.x * 2.0f;
  ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - refresh_width));
  if (ImGui::SmallButton(refresh.c_str())) requests.refresh = true;
  if (ImGui::IsItemHovered()) ui::tooltip("Refresh");
  ImGui::PopStyleVar();
}

}  // namespace

void sidebar_panel(AppState& app, FrameInput& input) {
  SidebarRequests requests;
  if (app.root) sidebar_header(app, requests);
  if (app.root && !app.layout.sidebar_git_mode) {
    ImGui::BeginChild("##file_tree", ImVec2(0, 0), false);
    std::optional<std::filesystem::path> highlighted;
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
