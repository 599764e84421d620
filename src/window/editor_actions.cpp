/*
 * Carries state between the app and the code editor. editor_context gathers what one document's
 * editor needs for a frame, and apply_editor_focus afterwards writes back the focus fields, which
 * the context holds as copies. Line commands skip the context and act on the active document
 * directly.
 */
#include "window/editor_actions.h"

#include "core/utf8.h"
#include "terminal/terminal_panel.h"
#include "window/frame_logic.h"

namespace tarn {

// Needs an open document, since it takes app.active(); run_line_command checks for that first.
EditTarget active_edit_target(AppState& app) {
  return EditTarget{app.active(), active_editor_state(app), app.settings};
}

void run_line_command(AppState& app, LineCommand command) {
  if (app.documents.empty()) return;
  run_line_command(active_edit_target(app), command);
}

EditorContext editor_context(AppState& app, DocumentId document) {
  EditorContext cx;
  cx.doc = find_document(app, document);
  cx.editors = &app.editors;
  cx.settings = &app.settings;
  cx.gui = app.repaint_handle;
  cx.key_map = app.ui.key_map;
  cx.frame = app.ui.frame;
  cx.keyboard_returned_frame = app.ui.keyboard_returned_frame;
  cx.active = cx.doc && cx.doc == &app.active();
  // The active document's context uses up the jump even when it names another document, so a
  // second context built in the same frame gets none.
  if (cx.active && app.pending_jump) {
    if (app.pending_jump->document == document) cx.jump = app.pending_jump->offset;
    app.pending_jump.reset();
  }
  cx.jump_chars = utf8_length(app.find.query);
  cx.find_focus_request = app.find.focus_request;
  cx.blocking_window = blocking_window_open(app);
  if (const auto* holder = std::get_if<EditorHolder>(&app.ui.keyboard_holder)) cx.keys_to = holder->editor;
  cx.focused_widget = app.ui.focused_widget;
  cx.focus_request = app.ui.focus_request;
  cx.other_keyboard_area = TERMINAL_AREA_ID;
  cx.terminal_focused = app.terminal.focused;
  return cx;
}

void apply_editor_focus(AppState& app, DocumentId document, const EditorContext& cx) {
  app.ui.focused_widget = cx.focused_widget;
  app.ui.focus_request = cx.focus_request;
  app.terminal.focused = cx.terminal_focused;
  // The document is looked up again so that a closed one cannot become active.
  if (cx.active && find_document(app, document)) app.active_document = document;
}

}  // namespace tarn
