// What one draw of one code editor shares between its parts: the geometry and metrics worked
// out once at the top of code_editor, the rows on screen, and the requests the drawing
// records for the end of the call (draw, then act). ImGui side; main thread only.
//
// Parts: editor_input_widget.cpp (keyboard and pointer), editor_scroll_widget.cpp (wheel and
// scroll bars), editor_render_widget.cpp (rows, selection, text, caret),
// editor_gutter_widget.cpp (line numbers, fold column, git column).
#pragma once
#include <imgui.h>
#include <imgui_internal.h>

#include <optional>
#include <vector>

#include "editor/editor_viewport.h"
#include "syntax/highlighting.h"
#include "editor/editor_context.h"
#include "ui/input/input.h"

namespace tarn {

inline constexpr float EDITOR_TEXT_PAD = 4.0f;       // points left of the first column
inline constexpr float EDITOR_FOLD_COLUMN = 12.0f;
inline constexpr float EDITOR_GIT_COLUMN = 6.0f;
inline constexpr float EDITOR_GUTTER_GAP = 6.0f;
inline constexpr float EDITOR_JUMP_MARGIN = 40.0f;   // points around a jump's target
inline constexpr double EDITOR_BLINK_HALF = 0.5;     // seconds on, then off

struct ShownRow {
  size_t line = 0;
  size_t subrow = 0;
  float y = 0.0f;  // top edge in screen points
};

struct EditorFrame {
  EditorContext* cx = nullptr;
  Document* doc = nullptr;
  EditorState* state = nullptr;
  EditorViewCache* cache = nullptr;
  EditorId id = 0;
  ImGuiID item_id = 0;  // the editor id for the first draw of the frame
  bool primary = true;  // first draw of this id in this frame: the only one that takes input
  bool focused = false;
  double now = 0.0;     // seconds

  ImFont* font = nullptr;
  float row_h = 16.0f;
  float cell_w = 8.0f;
  float glyph_y = 0.0f;  // glyph top inside a row

  ImRect rect;        // the whole widget
  ImRect gutter;      // line numbers, fold and git columns, gap (empty when hidden)
  float numbers_x = 0.0f, numbers_w = 0.0f, fold_x = 0.0f, git_x = 0.0f;
  bool fold_column = false, git_column = false;
  ImRect text;        // the text area
  ImRect vbar, hbar;  // scroll bars (hbar empty with word wrap)
  bool show_vbar = false, show_hbar = false;

  LayoutParams params;
  LayoutInputs inputs;
  std::vector<ShownRow> rows;

  // Requests recorded while drawing, carried out at the end of code_editor.
  std::optional<size_t> fold_click_line;  // 1-based
  bool clicked = false;                   // primary click inside the editor
  std::optional<float> reveal_margin;     // scroll the caret into view with this margin
  bool reveal_anchor = false;             // ... the selection's fixed end instead (a jump)

  float text_left() const { return text.Min.x + EDITOR_TEXT_PAD - state->scroll_x; }
  float view_h() const { return text.GetHeight(); }
  float view_w() const { return text.GetWidth() - EDITOR_TEXT_PAD; }
};

// Keyboard: walks the untaken events in order while the editor holds focus.
void editor_handle_keys(EditorFrame& f, FrameInput& input);
// Pointer: clicks, double and triple clicks, drag selection with auto-scroll.
void editor_handle_pointer(EditorFrame& f);
// Caret or byte offset under a screen point (clamped to the text).
size_t editor_pos_at_point(EditorFrame& f, ImVec2 p);

// Wheel and the two scroll bars (drawn here as well).
void editor_handle_wheel(EditorFrame& f);
void editor_scrollbars(EditorFrame& f);
// The largest horizontal scroll for what has been laid out so far.
float editor_max_scroll_x(const EditorFrame& f);

// The rows on screen, top to bottom, in whole rows from the top row.
void editor_collect_rows(EditorFrame& f);
void editor_draw_text(EditorFrame& f);
void editor_draw_gutter(EditorFrame& f);

// Shared helpers.
ImU32 to_imgui_color(Rgba c);
void editor_take_focus(EditorFrame& f, bool from_click);
void editor_reset_blink(EditorFrame& f);

}  // namespace tarn
