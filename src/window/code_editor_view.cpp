#include "window/code_editor_view.h"

#include "editor/code_editor_widget.h"
#include "window/editor_actions.h"
#include "window/fold_commands.h"

namespace tarn {

void code_editor(AppState& app, size_t index, FrameInput& input) {
  if (index >= app.documents.size() || !app.documents[index].is_text()) return;
  EditorContext cx = editor_context(app, index);
  code_editor(cx, input);
  apply_editor_focus(app, index, cx);
  if (cx.fold_click_line) fold_column_click(app, index, *cx.fold_click_line);
  code_editor_settle(cx);
  if (cx.cursor_info) app.cursor_info = *cx.cursor_info;
}

}  // namespace tarn
