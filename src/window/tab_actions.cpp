/*
 * Applies what the tabs asked for once drawing has ended. Rename and close look their document up
 * by id when they run, because an earlier step may have removed it.
 */
#include "window/tab_actions.h"

#include "document/save_close.h"
#include "folding/folding.h"
#include "window/app_state.h"
#include "window/document_actions.h"

namespace tarn {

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
  // If tab A asked for close_others and tab B for close, B may be gone by now; the lookup then
  // gives null and nothing more happens.
  if (requests.close) {
    if (const Document* doc = find_document(app, *requests.close)) {
      if (is_modified(*doc)) app.windows.pending_prompt = PromptCloseDocument{*requests.close};
      else close_document(app, *requests.close);
    }
  }
}

}  // namespace tarn
