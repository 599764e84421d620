// run_frame, step by step:
//   1 window chrome (nothing to do on Linux)
//   2 update messages, background results, what each opening picture and PDF came to
//   3 dropped files and folders
//   4 close request
//   5 active document changed on disk
//   6 keyboard shortcuts, unless a window or a menu takes the keys
//   7 window title
//   8 the keyboard: who holds it, decided once (ui/input/key_routing.h), and every key the
//     shortcuts left routed to that one taker; Escape closes an open menu; ImGui gets its share
//   9 panels (frame_panels_view.cpp), then the central area: split pane and active document
//  10 floating windows and modal dialogs (modals_view), the layer over the window while a
//     native dialog is up
// and at the end the clipboard text that commands left, then ImGui::Render.
#include "window/frame_view.h"

#include <imgui.h>

#include "window/clipboard_view.h"
#include "window/shortcuts.h"
#include "window/disk_check.h"
#include "window/document_pane.h"
#include "window/frame_panels_view.h"
#include "window/background_git.h"
#include "window/frame_logic.h"
#include "window/modals_view.h"
#include "window/native_dialog_view.h"
#include "ui/imgui_input.h"
#include "ui/keyboard_field.h"
#include "ui/popup_menus.h"

namespace tarn {

void run_frame(AppState& app, FrameInput& input) {
  app.ui.now = std::chrono::steady_clock::now();
  app.ui.pinch = input.pinch;
  ++app.ui.frame;

  // 1. On Linux the window manager keeps its own title bar and buttons: nothing to place.
  drain_update_messages(app.updater);
  apply_background_results(app);
  settle_viewer_openings(app);
  request_shown_git_marks(app);
  open_dropped_paths(app, input.dropped_paths);
  if (input.close_requested && answer_close_request(app)) return;  // the process is ending
  check_active_document_on_disk(app);
  app.ui.menu_open = ui::popup_menu_open();
  if (!blocking_window_open(app)) handle_shortcuts(app, input);
  if (app.ui.window) app.ui.window->set_title(window_title(app));

  // Every event the shortcuts left goes to the one holder of the keyboard, decided once here
  // (ui/input/key_routing.h). A window opened later in the frame gets none of its keys.
  if (app.ui.keyboard_window_open && !blocking_window_open(app)) ui::release_closed_window_field();
  const uint32_t active_field = active_text_field();
  settle_keyboard_focus(app, active_field);
  app.ui.keyboard_holder = keyboard_holder(keyboard_scene(app, active_field));
  route_keyboard(input, app.ui.keyboard_holder, app.ui.held_keys);
  const WindowsAtRouting routed_to = windows_at_routing(app);
  // An open menu holds the keyboard as a window does, and Escape closes it: taken here, it
  // reaches nothing else (the find bar stays), its repeats and release included.
  const bool close_menus =
      app.ui.keyboard_holder == KeyboardHolder{window_holder(FloatingWindow::Menu)} && input.take_key_press(Key::Escape);
  // A window that takes the keyboard (the same ones that stop the shortcuts) leaves none for
  // the panels' fields; a modal dialog leaves none for the floating windows either.
  FrameInput nothing;
  const bool keyboard_taken = blocking_window_open(app);
  if (app.ui.keyboard_window_open && !keyboard_taken) app.ui.keyboard_returned_frame = app.ui.frame;
  FrameInput& panel_input = keyboard_taken ? nothing : input;
  FrameInput& window_input = modal_dialog_open(app) ? nothing : input;
  feed_imgui_input(input);
  ImGui::NewFrame();
  release_tapped_keys();
  if (close_menus) ui::close_popup_menus();
  close_stale_modals(app);

  drop_jump_for_inactive_document(app);
  draw_frame_panels(app, panel_input);
  if (!draw_modal_windows(app, input, window_input, routed_to)) return;  // the process is ending
  native_dialog_layer(app);
  // Commands ran in the shortcuts, the panels and the palette; their copy goes out once.
  flush_clipboard_request(app);
  app.ui.keyboard_window_open = keyboard_taken;
  ImGui::Render();
}

}  // namespace tarn
