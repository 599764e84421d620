// What one draw of one code editor needs from the window around it, and what it leaves for
// the window to carry out once it has drawn (draw, then act). The window builds it from its
// own state before the call and applies it after (window/code_editor_view.h); the editor
// never sees the window's state. No ImGui here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/gui_handle.h"
#include "core/settings.h"
#include "document/document.h"
#include "editor/cursor_info.h"
#include "editor/editor_state.h"
#include "platform/keys/keys.h"

namespace tarn {

struct EditorContext {
  // ---- read ---------------------------------------------------------------------------------
  Document* doc = nullptr;
  EditorStates* editors = nullptr;  // every editor's stored state; this one's is made on first draw
  const Settings* settings = nullptr;  // wrap, tab size, gutter columns, pairs, the theme
  GuiContextRef gui;                   // repaint requests (none in some tests)
  KeyMapKind key_map = native_key_map();
  uint64_t frame = 0;
  uint64_t keyboard_returned_frame = 0;  // the frame the keyboard came back from a window
  std::optional<size_t> jump;            // a pending jump to a byte offset (active document only)
  size_t jump_chars = 0;                 // characters the jump selects (the find query's length)
  bool find_focus_request = false;       // the find bar is about to take the keyboard
  bool blocking_window = false;          // a window that takes the keyboard is open
  // The editor the keyboard router gave this frame's keys to (its EditorId); 0 for none.
  uint32_t keys_to = 0;

  // ---- read and written: focus --------------------------------------------------------------
  bool active = false;              // the active document; the editor taking focus makes it so
  uint32_t focused_widget = 0;      // the widget that holds the keyboard (0: none)
  uint32_t focus_request = 0;       // the editor asked to take the keyboard this frame
  uint32_t other_keyboard_area = 0;  // an area that is no text field but keeps the keyboard (the terminal)
  bool terminal_focused = false;    // the editor taking the keyboard takes it from the terminal

  // ---- requests, carried out by the window after the draw -----------------------------------
  std::optional<size_t> fold_click_line;  // 1-based line whose fold marker was clicked
  // Set by code_editor_settle for the active document: what the status bar and the fold
  // commands read.
  std::optional<CursorInfo> cursor_info;
};

}  // namespace tarn
