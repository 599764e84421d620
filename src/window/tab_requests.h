// What the tab strip's tabs ask for while they are drawn, and carrying it out afterwards, so no
// document is added, removed or replaced while the tabs are iterated. The requests name
// documents by id, never by tab position. No ImGui here: the view reads the pointer into a
// TabPointer and the rules below turn it into requests.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "document/document_id.h"
#include "platform/keys/keys.h"

namespace tarn {

struct AppState;
struct Document;

struct TabSaveRequest {
  DocumentId document;
  bool save_as = false;
  friend bool operator==(const TabSaveRequest&, const TabSaveRequest&) = default;
};

// One call's requests; when several tabs set the same slot, the last one drawn wins.
struct TabStripRequests {
  std::optional<DocumentId> close;
  std::optional<DocumentId> rename;
  std::optional<TabSaveRequest> save;
  std::optional<DocumentId> close_others;
  // Carried out by the window layer, which owns these commands: the "+" button and the menu's
  // copy of a path.
  bool new_tab = false;
  std::optional<DocumentId> copy_path;
};

// The hover texts of the strip's buttons, made by the caller from the command rows.
struct TabStripHints {
  std::string close_tab;
  std::string new_tab;
};

// A rectangle in screen points (min inclusive, max inclusive).
struct TabRect {
  float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

// Within the close button's rectangle grown by 2 points on every side, edges included.
bool within_close_reach(float x, float y, const TabRect& close_button);

// What happened to one tab in this frame, as the view saw it.
struct TabPointer {
  bool close_clicked = false;  // the "×" button was clicked
  bool tab_clicked = false;    // a primary click on the tab
  bool primary_click = false;  // a primary click anywhere in this frame
  // The pointer is within reach of the "×" and over the strip itself (not over a menu or a
  // window that covers it).
  bool close_hit = false;
  bool double_click = false;   // the tab received a primary double click
  bool middle_click = false;   // the tab received a middle click
};

// The pointer rules of one tab: closing (through the "×", a click near it, a middle click),
// activating (at once: only AppState::active_document changes) and renaming on a double click.
void apply_tab_pointer(AppState& app, TabStripRequests& requests, DocumentId document, const TabPointer& pointer);

// Carries the strip's own requests out in the fixed order: save, rename, close others, close.
// A rename of an untitled document is a save-as; a close of a modified document asks first
// (the prompt). A request whose document an earlier one closed is dropped. The new-tab and
// copy-path requests are left to the caller.
void carry_out_tab_requests(AppState& app, const TabStripRequests& requests);

// The entries of a tab's context menu, top to bottom. The file entries (with a separator before
// them) are there only for a document with a path; the reveal entry carries the platform's label.
enum class TabMenuAction { Rename, Save, SaveAs, Separator, Reveal, CopyPath, Close, CloseOthers };
struct TabMenuEntry {
  TabMenuAction action = TabMenuAction::Separator;
  std::string label;  // empty for a separator
};
std::vector<TabMenuEntry> tab_menu_entries(const Document& doc, KeyMapKind key_map);

// A clicked menu entry of the document's tab. Reveal starts the file manager without waiting (a
// failure is dropped).
void apply_tab_menu_action(AppState& app, TabStripRequests& requests, DocumentId document, TabMenuAction action);

// The name the rename window starts with: the path's last normal component, as text.
std::string rename_field_text(const std::filesystem::path& path);

}  // namespace tarn
