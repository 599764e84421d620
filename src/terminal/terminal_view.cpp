/*
 * Draws the terminal area for one frame and passes the keyboard on to the shell. The room left in
 * the window is turned into a grid first, because starting the session, resizing it and painting
 * all rely on the same rows, columns and cell size. Focus is settled next, then the frame's key
 * bytes are written to the session, and last its snapshot is painted cell by cell with the cursor
 * on top. Until there is a session, a placeholder stands in for the grid.
 */
#include "terminal/terminal_view.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>

#include "core/hook_file.h"
#include "terminal/drawer.h"
#include "terminal/drawer_lists_view.h"
#include "terminal/terminal.h"
#include "terminal/terminal_color.h"
#include "terminal/terminal_keys.h"
#include "ui/glyphs/glyphs.h"
#include "ui/widgets.h"

namespace tarn {
namespace {

constexpr Rgba FOCUS_RING{58, 105, 143, 153};
constexpr Rgba CURSOR_FOCUSED{73, 131, 179, 191};
constexpr Rgba CURSOR_OUTLINE = rgb(0x828c9b);
constexpr Rgba PLACEHOLDER = rgb(0xa0a0a0);

// A held button is an active item too, so the id alone is not enough: ImGui returns an input state
// only when the id belongs to the text field being edited.
bool text_field_active() {
  ImGuiID active = ImGui::GetActiveID();
  return active != 0 && ImGui::GetInputTextState(active) != nullptr;
}

// Test hook: with TARN_TERMINAL_SCREEN_FILE set, the screen's text is written to that file
// whenever it changes, so a test outside the process can read it.
void publish_screen_text(const ScreenSnapshot& snap) {
  // Static, so the hook is built once, on the first call; the screen's text is put together only
  // when it is enabled.
  static HookFile hook("TARN_TERMINAL_SCREEN_FILE");
  if (hook.enabled()) hook.publish(screen_text(snap));
}

// A cell's text: a character and the marks that combine with it. Anything but ASCII goes
// through the glyph layer, which adds a glyph the atlas lacks (the frame is drawn again once it
// is there) and maps what ImGui cannot hold.
void draw_cell_text(ImDrawList* dl, ImFont* font, ImVec2 pos, ImU32 col, const std::string& text) {
  bool ascii = true;
  for (unsigned char c : text) ascii &= c < 0x80;
  if (ascii) {
    dl->AddText(font, font->FontSize, pos, col, text.data(), text.data() + text.size());
    return;
  }
  const std::string shown = display(text);
  dl->AddText(font, font->FontSize, pos, col, shown.data(), shown.data() + shown.size());
}

void paint_screen(ImDrawList* dl, ImFont* font, const ImRect& area, const TerminalGrid& g, const ScreenSnapshot& snap) {
  for (int r = 0; r < snap.rows; ++r) {
    const float y = area.Min.y + r * g.cell_h;
    // A row that starts below the area ends the loop; one that starts inside but runs past the
    // edge is still painted, and the caller's clip rectangle cuts it.
    if (y > area.Max.y) break;
    for (int c = 0; c < snap.cols; ++c) {
      const ScreenCell* cell = snap.cell(r, c);
      if (!cell) continue;
      const float x = area.Min.x + c * g.cell_w;
      // terminal_color answers Default with the foreground colour, so painting a default
      // background would fill the cell with the text colour.
      if (cell->bg.kind != CellColor::Kind::Default)
        dl->AddRectFilled(ImVec2(x, y), ImVec2(x + g.cell_w, y + g.cell_h), ui::to_imu32(terminal_color(cell->bg)));
      if (!cell->text.empty() && cell->text != " ")
        draw_cell_text(dl, font, ImVec2(x, y), ui::to_imu32(terminal_color(cell->fg)), cell->text);
    }
  }
}

void paint_cursor(ImDrawList* dl, const ImRect& area, const TerminalGrid& g, const ScreenSnapshot& snap,
                  const TerminalPanel& panel) {
  if (!snap.cursor_visible) return;
  const ImVec2 a(area.Min.x + snap.cursor_col * g.cell_w, area.Min.y + snap.cursor_row * g.cell_h);
  const ImVec2 b(a.x + g.cell_w, a.y + g.cell_h);
  // Without focus the cursor is a steady outline, so this path returns before asking for a timed
  // repaint.
  if (!panel.focused) {
    dl->AddRect(ImVec2(a.x + 0.5f, a.y + 0.5f), ImVec2(b.x - 0.5f, b.y - 0.5f), ui::to_imu32(CURSOR_OUTLINE), 1.0f, 0, 1.0f);
    return;
  }
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - panel.created).count();
  if (terminal_cursor_shown(ms)) dl->AddRectFilled(a, b, ui::to_imu32(CURSOR_FOCUSED), 1.0f);
  // The next phase change needs a frame of its own.
  if (panel.wake) panel.wake->request_repaint_after(std::chrono::milliseconds(500 - ms % 500 + 1));
}

}  // namespace

std::optional<size_t> terminal_view(const TerminalViewFrame& fr) {
  TerminalPanel& panel = *fr.panel;
  std::optional<size_t> run;
  if (!fr.tasks->empty()) {
    ImGui::BeginGroup();
    // The result is held until the function returns, so the terminal is still drawn and still gets
    // its keys on a frame where the strip reports something.
    run = quick_run_strip(*fr.tasks);
    ImGui::EndGroup();
    ImGui::Dummy(ImVec2(0, 2.0f));
  }

  ImFont* font = ui::mono_font();
  const float m_width = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, "M").x;
  // Measured after the strip is laid out, so the grid gets only the room left under it.
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  const TerminalGrid g = terminal_grid(avail.x, avail.y, font->FontSize, m_width);

  // Runs every frame, once the grid is known. The session may still be null afterwards, so each
  // later use checks it.
  start_terminal(panel, *fr.root, g.rows, g.cols);
  if (panel.session) terminal_resize(*panel.session, g.rows, g.cols);

  // The area: one item that senses clicks and can hold the keyboard.
  const ImVec2 size(std::max(avail.x, 1.0f), std::max(avail.y, 1.0f));
  // Read before ItemSize, which moves the layout position past the area.
  const ImVec2 pos = ImGui::GetCursorScreenPos();
  const ImRect area(pos, ImVec2(pos.x + size.x, pos.y + size.y));
  ImGui::ItemSize(size);
  ImGui::ItemAdd(area, TERMINAL_AREA_ID);
  bool hovered = false, held = false;
  ImGui::ButtonBehavior(area, TERMINAL_AREA_ID, &hovered, &held, ImGuiButtonFlags_PressedOnClick);
  const bool clicked = hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left);

  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(area.Min, area.Max, ui::to_imu32(TERMINAL_BACKGROUND), 4.0f);

  // Focus. A text field that is active (a commit message, a search box) holds the keyboard.
  uint32_t& focused_widget = *fr.focused_widget;
  if (clicked || panel.focus_requested) {
    // On a request, an active text field has to let go first; otherwise it would still be active
    // next frame and the branch below would give the focus back to it.
    if (!clicked && text_field_active()) ImGui::ClearActiveID();
    focused_widget = TERMINAL_AREA_ID;
    panel.focus_requested = false;
    panel.focused = true;
  } else if (text_field_active()) {
    focused_widget = ImGui::GetActiveID();
  }
  // Covers focus given by writing the area's id into focused_widget, with neither a click nor a
  // request.
  if (focused_widget == TERMINAL_AREA_ID) panel.focused = true;

  if (panel.focused) {
    dl->AddRect(ImVec2(area.Min.x + 0.5f, area.Min.y + 0.5f), ImVec2(area.Max.x - 0.5f, area.Max.y - 0.5f),
                ui::to_imu32(FOCUS_RING), 4.0f, 0, 1.0f);
  }
  if (fr.holds_keys) {
    // The events are taken even when there is no session; their bytes are then dropped, not kept
    // for later.
    std::string bytes = take_terminal_input(*fr.input);
    if (!bytes.empty() && panel.session) terminal_write(*panel.session, bytes);
  }

  if (!panel.session) {
    const std::string text = "Terminal initializing\u2026";
    const ImVec2 ts = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, text.c_str());
    dl->AddText(font, font->FontSize, ImVec2(area.GetCenter().x - ts.x / 2, area.GetCenter().y - ts.y / 2),
                ui::to_imu32(PLACEHOLDER), text.c_str());
    return run;
  }
  const ScreenSnapshot& snap = terminal_snapshot(*panel.session);
  // Passing true intersects this with the clip already in force, so cells stay inside both the
  // area and its window.
  dl->PushClipRect(area.Min, area.Max, true);
  paint_screen(dl, font, area, g, snap);
  paint_cursor(dl, area, g, snap, panel);
  dl->PopClipRect();
  publish_screen_text(snap);
  return run;
}

}  // namespace tarn
