/*
 * Draws a text document's editor through the widget, then carries what the draw left in the editor
 * context over to AppState.
 */
#include "window/code_editor_view.h"

#include "editor/code_editor_widget.h"
#include "window/editor_actions.h"
#include "window/fold_commands.h"

namespace tarn {

void code_editor(AppState& app, DocumentId document, FrameInput& input) {
  const Document* doc = find_document(app, document);
  if (!doc || !doc->is_text()) return;
  EditorContext cx = editor_context(app, document);
  // This picks the widget's two-argument overload, so it is no recursion.
  code_editor(cx, input);
  apply_editor_focus(app, document, cx);
  if (cx.fold_click_line) fold_column_click(app, document, *cx.fold_click_line);
  code_editor_settle(cx);
  if (cx.cursor_info) app.cursor_info = *cx.cursor_info;
}

}  // namespace tarn
