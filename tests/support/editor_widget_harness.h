// Driving the code editor through whole headless frames (run_frame), our input queue and the
// pointer: typing, keys with logical modifiers, clicks and drags at text positions. Also used
// by bench/editor_bench.cpp, so no test framework in here.
#pragma once
#include <imgui.h>

#include <string>

#include "app/headless.h"
#include "document/document_edit.h"
#include "editor/editor_model.h"
#include "editor/editor_viewport.h"
#include "folding/fold_regions.h"
#include "window/app_state.h"
#include "support/fixtures.h"

namespace tarn::test {

inline constexpr Mods CMD{true, true, false, false};        // Ctrl on Linux
inline constexpr Mods CMD_SHIFT{true, true, false, true};
inline constexpr Mods SHIFT{false, false, false, true};

class EditorHarness {
 public:
  explicit EditorHarness(const std::string& text = "", float width = 1100.0f, float height = 720.0f)
      : ui(width, height), app(make_test_app()) {
    ui.attach(app);
    app.terminal.visible = false;
    set_text(text);
    // ImGui settles its windows' sizes over the first frames.
    frame();
    frame();
  }

  void set_text(const std::string& text, size_t index = 0) {
    Document& doc = app.documents[index];
    set_document_text(doc, text);
    set_saved_text(doc, text);
    recompute_document_lines(doc);
  }

  void frame(float dt = 1.0f / 60.0f) {
    ui.frame(app, input, dt);
  }
  // Lets time pass without input (ImGui's clock moves by `seconds`).
  void wait(float seconds) { frame(seconds); }

  void focus() {
    app.ui.focus_request = editor_id(app);
    frame();
  }
  void type(const std::string& text, float dt = 1.0f / 60.0f) {
    append_text_events(input, text);
    frame(dt);
  }
  void key(Key k, Mods mods = {}) {
    input.events.push_back(key_event(k, mods));
    input.events.push_back(key_event(k, mods, KeyAction::Release));
    frame();
  }

  Document& doc(size_t index) { return app.documents[index]; }
  Document& doc() { return app.active(); }
  EditorState& state(size_t index) { return app.editors[app.documents[index].id]; }
  EditorState& state() { return state(active_position(app)); }
  EditorViewCache::Geometry geometry(size_t index) { return editor_view_cache(state(index)).geometry; }

  // The screen point at byte offset `pos` of document `index` (the middle of its row, just
  // right of the caret position), for a line on screen.
  ImVec2 point_at(size_t pos, size_t index, float dx = 1.0f) {
    EditorState& st = state(index);
    EditorViewCache& cache = editor_view_cache(st);
    EditorViewCache::Geometry g = cache.geometry;
    CaretSpot spot = view_caret_spot(cache, doc(index), pos);
    int64_t rows = static_cast<int64_t>(view_absolute_row(cache, doc(index), {spot.line, spot.subrow})) -
                   static_cast<int64_t>(view_absolute_row(cache, doc(index), view_top(st)));
    return ImVec2(g.text_left + static_cast<float>(spot.col) * g.cell_w + dx,
                  g.top_y + static_cast<float>(rows) * g.row_h + g.row_h * 0.5f);
  }
  ImVec2 point_at(size_t pos) { return point_at(pos, active_position(app)); }

  void move(ImVec2 p, float dt = 1.0f / 60.0f) {
    ui.mouse_move(p.x, p.y);
    frame(dt);
  }
  void press(bool down, float dt = 1.0f / 60.0f) {
    ui.mouse_button(0, down);
    frame(dt);
  }
  // Pointer to `p`, press, release: one click (frames spaced so clicks do not pair up unless
  // `dt` is small).
  void click(ImVec2 p, float dt = 0.5f) {
    move(p, dt);
    press(true, 1.0f / 60.0f);
    press(false, 1.0f / 60.0f);
  }

  // A click through our pointer queue, as the window host reports it: press and release at `p`
  // stamped `time` (host clock, seconds) with `mods` held. Frames run until both were shown.
  void queue_click(ImVec2 p, double time, Mods mods = {}) {
    input.pointer.push_back(pointer_event(PointerEvent::Kind::Press, p.x, p.y, time, mods));
    input.pointer.push_back(pointer_event(PointerEvent::Kind::Release, p.x, p.y, time + 0.01, mods));
  }
  void run_queued_pointer(float dt = 1.0f / 60.0f) {
    for (int i = 0; i < 20 && !input.pointer.empty(); ++i) frame(dt);
  }

  HeadlessUi ui;
  AppState app;
  FrameInput input;
};

}  // namespace tarn::test
