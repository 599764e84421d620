/*
 * Turns pointer input and menu choices on a tab into entries of a TabStripRequests, and applies
 * those entries later. Activating a tab and revealing a file take effect at once, while the other
 * choices wait in their slots until the strip is drawn. The file also builds the context menu and
 * the text a rename starts with.
 */
#include "window/tab_requests.h"

#include "core/utf8.h"
#include "document/save_close.h"
#include "window/app_state.h"
#include "window/background.h"
#include "platform/shell/shell.h"
#include "folding/folding.h"
#include "window/document_actions.h"

namespace tarn {

bool within_close_reach(float x, float y, const TabRect& r) {
  // With min_x 10 and max_x 20, any x from 8 to 22 is within reach.
  constexpr float REACH = 2.0f;
  return x >= r.min_x - REACH && x <= r.max_x + REACH && y >= r.min_y - REACH && y <= r.max_y + REACH;
}

// The close test comes first because a click just beside the "×" can land on the tab itself;
// tested the other way round, it would activate the tab instead. primary_click covers the whole
// frame, so it counts only together with close_hit.
void apply_tab_pointer(AppState& app, TabStripRequests& requests, DocumentId document, const TabPointer& p) {
  // The first rule that holds applies.
  if (p.close_clicked || (p.tab_clicked && p.close_hit) || (p.primary_click && p.close_hit))
    requests.close = document;
  else if (p.tab_clicked)
    app.active_document = document;
  // Independently of the above.
  if (p.double_click && !p.close_hit) requests.rename = document;
  if (p.middle_click) requests.close = document;
}

std::string rename_field_text(const std::filesystem::path& path) {
  // Like the tab title: "a/b/" and "a/b/." end in "b"; "a/.." and "/" have no name.
  std::string last;
  bool named = false;
  // "a/b/" is walked as "a", "b" and an empty part; skipping the empty one leaves "b" as the last.
  for (const auto& part : path) {
    const std::string& p = part.native();
    if (p.empty() || p == ".") continue;
    last = p;
    // Set again for each part kept, so the final one decides: "../x" gives "x", while "a/.." ends
    // false and gives an empty string.
    named = p != ".." && !(part == path.root_directory() || part == path.root_name());
  }
  return named ? utf8_lossy(last) : std::string();
}

void carry_out_tab_requests(AppState& app, const TabStripRequests& requests) {
  if (requests.save) save_document(app, requests.save->document, requests.save->save_as);
  if (requests.rename) {
    if (const Document* doc = find_document(app, *requests.rename)) {
      if (!doc->path) {
        save_document(app, *requests.rename, true);
      } else {
        app.windows.file_dialog = FileDialogRename{*doc->path};
        app.windows.file_dialog_input = rename_field_text(*doc->path);
      }
    }
  }
  if (requests.close_others) close_other_documents(app, *requests.close_others);
  if (requests.close) {
    if (const Document* doc = find_document(app, *requests.close)) {
      if (is_modified(*doc)) app.windows.pending_prompt = PromptCloseDocument{*requests.close};
      else close_document(app, *requests.close);
    }
  }
}

std::vector<TabMenuEntry> tab_menu_entries(const Document& doc, KeyMapKind key_map) {
  std::vector<TabMenuEntry> entries = {
      {TabMenuAction::Rename, "\u270F Rename\u2026"},
      {TabMenuAction::Save, "\U0001F4BE Save"},
      {TabMenuAction::SaveAs, "\U0001F4BE Save As\u2026"},
  };
  // An untitled document has no file to reveal or copy the path of, so it gets 6 entries; one with
  // a path gets 9.
  if (doc.path) {
    entries.push_back({TabMenuAction::Separator, ""});
    entries.push_back({TabMenuAction::Reveal, std::string(reveal_label(key_map))});
    entries.push_back({TabMenuAction::CopyPath, "Copy Full Path"});
  }
  entries.push_back({TabMenuAction::Separator, ""});
  entries.push_back({TabMenuAction::Close, "Close Tab"});
  entries.push_back({TabMenuAction::CloseOthers, "Close Other Tabs"});
  return entries;
}

void apply_tab_menu_action(AppState& app, TabStripRequests& requests, DocumentId document, TabMenuAction action) {
  switch (action) {
    case TabMenuAction::Rename: requests.rename = document; break;
    case TabMenuAction::Save: requests.save = TabSaveRequest{document, false}; break;
    case TabMenuAction::SaveAs: requests.save = TabSaveRequest{document, true}; break;
    case TabMenuAction::Reveal:
      // The id is looked up at the click: if it names no document, or one without a path, nothing
      // is started.
      if (const Document* doc = find_document(app, document); doc && doc->path) reveal_in_background(app, *doc->path);
      break;
    case TabMenuAction::Close: requests.close = document; break;
    case TabMenuAction::CloseOthers: requests.close_others = document; break;
    case TabMenuAction::CopyPath: requests.copy_path = document; break;
    case TabMenuAction::Separator: break;
  }
}

}  // namespace tarn
