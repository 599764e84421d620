/*
 * Draws the split pane: a header row, a separator and the document's view. The header reports in
 * two ways: its menu writes the picked document into the layout, and its close button raises the
 * caller's flag. `shown` stays fixed for the whole call, so neither alters what this frame draws.
 */
#include "window/split_pane_view.h"

#include <imgui.h>

#include "window/document_view.h"
#include "tabs/split_menu.h"
#include "ui/glyphs/glyphs.h"
#include "ui/style.h"
#include "ui/widgets.h"

namespace tarn {
namespace {

constexpr float HEADER_GAP = 4.0f;
// OpenPopup and BeginPopup both hash this string, and must do so at the same ID stack level;
// otherwise the menu doesn't open.
constexpr const char* MENU_ID = "##split_documents";

void split_pane_document_menu(AppState& app, DocumentId shown) {
  // EndPopup may be called only after BeginPopup returned true, hence the early return.
  if (!ImGui::BeginPopup(MENU_ID)) return;
  for (const SplitMenuRow& row : split_menu_rows(app.documents, app.active().id, shown)) {
    // The title is drawn over an unlabelled row: ImGui would cut a label at a "##" in a file name.
    const std::string shown = display(row.title);
    // All rows carry the label "##row", so the document's number is what tells them apart.
    ImGui::PushID(static_cast<int>(row.document.value));
    const bool picked = ImGui::Selectable("##row", row.selected, 0, ImVec2(ImGui::CalcTextSize(shown.c_str()).x, 0));
    ImGui::GetWindowDrawList()->AddText(ImGui::GetItemRectMin(), ImGui::GetColorU32(ImGuiCol_Text), shown.c_str());
    ImGui::PopID();
    if (picked) app.layout.split_document = row.document;
  }
  ImGui::EndPopup();
}

void split_pane_header(AppState& app, const Document& doc, bool& close_requested) {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(HEADER_GAP, ImGui::GetStyle().ItemSpacing.y));
  ImGui::AlignTextToFramePadding();
  ui::text_colored(ui::style().strong_text, split_pane_label(doc));
  ImGui::SameLine();
  if (ui::button("\u25BE##split_menu")) ImGui::OpenPopup(MENU_ID);
  split_pane_document_menu(app, doc.id);

  // The close button sits at the right end of the row (after the rest when the row is full).
  const std::string close_label = display("\u00D7") + "##close_split";
  // The `true` leaves the text from "##" on out of the measurement; otherwise the hidden ID would
  // widen the button's reserved space.
  const float close_w = ImGui::CalcTextSize(close_label.c_str(), nullptr, true).x + 2.0f * ImGui::GetStyle().FramePadding.x;
  ImGui::SameLine();
  const float right = ImGui::GetContentRegionMax().x - close_w;
  if (right > ImGui::GetCursorPosX()) ImGui::SetCursorPosX(right);
  if (ImGui::SmallButton(close_label.c_str())) close_requested = true;
  if (ImGui::IsItemHovered()) ui::tooltip("Close split pane");
  ImGui::PopStyleVar();
}

}  // namespace

void split_pane(AppState& app, DocumentId shown, bool& close_requested, FrameInput& input) {
  const Document* doc = find_document(app, shown);
  // No document with this id: nothing is drawn and the close flag stays untouched.
  if (!doc) return;
  split_pane_header(app, *doc, close_requested);
  ImGui::Separator();
  document_view(app, shown, input);
}

}  // namespace tarn
