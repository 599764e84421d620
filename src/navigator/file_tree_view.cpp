// Sections: row geometry and colours; folder rows; file rows; the context menu; the view.
#include "navigator/file_tree_view.h"

#include <imgui.h>

#include <string>

#include "core/cut_to_width.h"
#include "core/path_key.h"
#include "core/visible_name.h"
#include "ui/glyphs/glyphs.h"
#include "ui/style.h"
#include "ui/widgets.h"

namespace tarn {
namespace {

constexpr Rgba GREY = rgb(0xa0a0a0);
constexpr Rgba AMBER = rgb(0xe5c07b);
// #61afef at alpha 38 of 255, premultiplied.
constexpr Rgba HIGHLIGHT_FILL{14, 26, 36, 38};
constexpr float INDENT = 14.0f;
constexpr float ITEM_SPACING = 4.0f;  // between a file's name and its git letter
constexpr const char* MENU_ID = "##file_tree_menu";

bool dot_name(const std::string& name) { return !name.empty() && name[0] == '.'; }

// ImGui hashes a label only from "###" on, so the header keeps its identity, and its open state,
// when the change dot before it comes or goes. explorer_view hashes this same string to look that
// state up.
std::string header_id(const FileEntry& entry) { return "###" + PathKey(entry.path).str(); }

// ---- folder rows ------------------------------------------------------------------------------

void folder_row(FileTreeView& view, const TreeRow& row, FileTreeRequests& requests) {
  const FileEntry& entry = *row.entry;
  const bool changed = dir_has_changes(view.git, entry.path);
  std::string label = display("\U0001F4C1 " + visible_name(entry.name) + (changed ? " \u25CF" : "")) + header_id(entry);
  const bool colored = dot_name(entry.name) || changed;
  // Grey wins over amber: a changed dot folder stays grey and shows its change by the dot alone.
  if (colored) ImGui::PushStyleColor(ImGuiCol_Text, ui::to_imvec4(dot_name(entry.name) ? GREY : AMBER));
  ImGuiTreeNodeFlags flags = folder_starts_open(entry) ? ImGuiTreeNodeFlags_DefaultOpen : 0;
  const bool open = ImGui::CollapsingHeader(label.c_str(), flags);
  if (colored) ImGui::PopStyleColor();
  // The row list was built before this header was drawn, so a click that toggles it shows or hides
  // the children only in the next frame, which is asked for here.
  if (open != row.open) requests.repaint = true;
  if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) {
    view.menu_target = TreeMenuTarget{entry.path, true};
    ImGui::OpenPopup(MENU_ID);
  }
}

// ---- file rows --------------------------------------------------------------------------------

void file_row(FileTreeView& view, const TreeRow& row, float height, FileTreeRequests& requests) {
  const FileEntry& entry = *row.entry;
  const bool highlighted = view.highlighted && same_path(*view.highlighted, entry.path);
  const ImVec2 pos = ImGui::GetCursorScreenPos();
  const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x);
  // The full path is the ID, since files in different folders can share a name. It is popped
  // before OpenPopup below, because popup IDs depend on the ID stack and context_menu opens the
  // menu without it.
  ImGui::PushID(entry.path.c_str());
  ImGui::InvisibleButton("##file", ImVec2(width, height));
  ImGui::PopID();
  if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) requests.picked = entry.path;
  if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) {
    view.menu_target = TreeMenuTarget{entry.path, false};
    ImGui::OpenPopup(MENU_ID);
  }
  // A row scrolled out of sight needs no drawing, but its button above has already taken its place
  // in the layout.
  if (!ImGui::IsItemVisible()) return;

  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImVec2 end(pos.x + width, pos.y + height);
  if (highlighted) draw->AddRectFilled(pos, end, ui::to_imu32(HIGHLIGHT_FILL), 4.0f);
  const UiStyle& style = ui::style();
  const Rgba color = highlighted ? style.strong_text : dot_name(entry.name) ? GREY : style.text;
  const float text_y = pos.y + 3.0f;
  draw->PushClipRect(pos, end, true);
  // The git letter sits at the row's right end; the name stops short of it (or of the end).
  float name_end = end.x - 4.0f;
  // With no git states, no path key is built for the row.
  if (!view.git.file_states.empty()) {
    auto state = view.git.file_states.find(PathKey(entry.path));
    if (state != view.git.file_states.end()) {
      const GitStatusMark mark = git_status_mark(state->second);
      const float w = ImGui::CalcTextSize(mark.letter).x;
      draw->AddText(ImVec2(end.x - 4.0f - w, text_y), ui::to_imu32(mark.color), mark.letter);
      // With the row's right end at 200 and a letter 8 wide, the letter starts at 188 and the name
      // must end by 184.
      name_end -= w + ITEM_SPACING;
    }
  }
  const std::string icon = "\U0001F4C4 ";
  const float name_x = pos.x + 4.0f + ui::text_size(icon).x;
  // Only the name is cut; the icon's width is taken off the room first, so the icon stays whole.
  const std::string name = cut_to_width(visible_name(entry.name), name_end - name_x,
                                        [](std::string_view s) { return ui::text_size(s).x; });
  draw->AddText(ImVec2(pos.x + 4.0f, text_y), ui::to_imu32(color), display(icon + name).c_str());
  draw->PopClipRect();
}

// ---- the context menu -------------------------------------------------------------------------

void context_menu(FileTreeView& view, FileTreeRequests& requests) {
  // EndPopup may be called only when BeginPopup returned true, so this return skips it while the
  // early one below must call it.
  if (!ImGui::BeginPopup(MENU_ID)) return;
  if (!view.menu_target) {
    ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return;
  }
  struct Item {
    TreeMenuItem item;
    std::string label;
    bool separator_before;
  };
  const Item items[] = {
      {TreeMenuItem::NewFile, "\U0001F4C4 New File\u2026", false},
      {TreeMenuItem::NewFolder, "\U0001F4C1 New Folder\u2026", false},
      {TreeMenuItem::Rename, "\u270F Rename\u2026", true},
      {TreeMenuItem::Delete, "\U0001F5D1 Delete", false},
      {TreeMenuItem::Reveal, std::string(view.reveal_label), true},
      {TreeMenuItem::CopyPath, "Copy Path", false},
  };
  for (const Item& item : items) {
    if (item.separator_before) ImGui::Separator();
    if (ui::selectable(item.label)) {
      requests.menu = TreeMenuRequest{item.item, *view.menu_target};
      ImGui::CloseCurrentPopup();
    }
  }
  ImGui::EndPopup();
}

// ---- the view ---------------------------------------------------------------------------------

void recent_files(FileTreeView& view, FileTreeRequests& requests) {
  if (view.recent_files.empty()) return;
  ImGui::Dummy(ImVec2(0.0f, 12.0f));
  ImGui::Separator();
  if (!ImGui::CollapsingHeader("Recent Files")) return;
  int shown = 0;
  for (const auto& path : view.recent_files) {
    // The counter is compared before it is raised, so exactly RECENT_FILES_SHOWN entries are
    // drawn; the raised value then serves as the ID that keeps equal file names apart.
    if (shown++ == RECENT_FILES_SHOWN) break;
    // A path without a last component, such as "/", is shown whole.
    const std::string name = visible_name(path.has_filename() ? path.filename().native() : path.native());
    ImGui::PushID(shown);
    if (ui::button("\U0001F4C4 " + name)) requests.picked = path;
    if (ImGui::IsItemHovered()) ui::tooltip(visible_name(path.native()));
    ImGui::PopID();
  }
}

}  // namespace

// The tree is flattened from the open states ImGui stored earlier, then only the rows in view are
// drawn. The lookup must use the same ID level, storage and default as the header in folder_row,
// or the list and the headers would disagree.
void explorer_view(FileTreeView& view, FileTreeRequests& requests) {
  ImGuiStorage* storage = ImGui::GetStateStorage();
  TreeRows tree = flatten_tree(view.cache, view.loading, view.root, [&](const FileEntry& entry) {
    return storage->GetInt(ImGui::GetID(header_id(entry).c_str()), folder_starts_open(entry) ? 1 : 0) != 0;
  });
  requests.to_read = std::move(tree.to_read);

  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4.0f, 3.0f));
  // The 6 is twice the vertical frame padding of 3 pushed above, which makes file rows as tall as
  // folder headers. The clipper relies on that equal height: with a 13-pixel font a row is 19,
  // plus the item spacing.
  const float row_height = ImGui::GetTextLineHeight() + 6.0f;
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(tree.rows.size()), row_height + ImGui::GetStyle().ItemSpacing.y);
  while (clipper.Step()) {
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
      const TreeRow& row = tree.rows[static_cast<size_t>(i)];
      const float indent = INDENT * static_cast<float>(row.depth);
      // Depth 0 must skip the call, since ImGui takes an indent of 0 as its default spacing. Depth
      // 2 gives 28.
      if (indent > 0) ImGui::Indent(indent);
      if (row.entry->is_dir) folder_row(view, row, requests);
      else file_row(view, row, row_height, requests);
      if (indent > 0) ImGui::Unindent(indent);
    }
  }
  clipper.End();
  ImGui::PopStyleVar();
  // Drawn after the rows, so a right click in this frame has already set the target, and at the ID
  // level where the rows opened the popup.
  context_menu(view, requests);
  recent_files(view, requests);
}

}  // namespace tarn
