// The code editor's input: the keyboard over our event queue (in arrival order, each event
// offered to the editor keys first) and the pointer (click, double and triple click, drag
// selection with auto-scroll at the edges).
// Sections: helpers · clipboard · keys · pointer.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "editor/editor_keys.h"
#include "core/utf8.h"
#include "editor/editor_edit.h"
#include "editor/editor_frame_widget.h"
#include "editor/editor_model.h"
#include "core/settings.h"
#include "platform/pointer/pointer.h"
#include "ui/glyphs/glyphs.h"
#include "ui/imgui_input.h"

namespace tarn {
namespace {

constexpr float AUTOSCROLL_SPEED = 12.0f;  // points per second per point beyond the edge

// After the caret moved or the text changed: show the caret, restart its blink.
void touched(EditorFrame& f) {
  if (!f.reveal_margin || f.reveal_anchor) f.reveal_margin = 0.0f;
  f.reveal_anchor = false;
  editor_reset_blink(f);
}

void move_to(EditorFrame& f, size_t pos, bool extend) {
  move_caret(*f.state, clamp_position(*f.doc, pos), extend);
  f.state->preferred_x.reset();
  touched(f);
}

// Home goes to the first non-blank character, or to the line's start when already there.
size_t smart_home(const Document& doc, size_t pos) {
  size_t line = editor_line_of(doc, pos);
  size_t begin = editor_line_begin(doc, line), end = editor_line_end(doc, line);
  size_t first = begin;
  while (first < end && (doc.text[first] == ' ' || doc.text[first] == '\t')) ++first;
  return pos == first ? begin : first;
}

// ---- clipboard --------------------------------------------------------------------------------------

void copy_selection(EditorFrame& f) {
  std::string_view sel = selected_text(*f.doc, *f.state);
  if (!sel.empty()) ImGui::SetClipboardText(std::string(sel).c_str());
}

void paste(EditorFrame& f) {
  const char* clip = ImGui::GetClipboardText();
  if (!clip || !*clip) return;
  std::string text = clip;
  // Text copied from our own fields is in display form; an outside program may hand us
  // anything, and the document stays valid UTF-8.
  if (GlyphLayer* g = GlyphLayer::current()) text = g->from_display(text);
  if (!is_valid_utf8(text)) text = utf8_lossy(text);
  ByteRange sel = selection_range(*f.state);
  if (editor_replace(*f.doc, *f.state, sel.begin, sel.end, text, EditKind::Other, f.now)) touched(f);
}

// ---- keys -------------------------------------------------------------------------------------------

bool handle_text(EditorFrame& f, char32_t cp) {
  if (cp < 0x20 || cp == 0x7F || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
  if (editor_type(*f.doc, *f.state, encode_utf8(cp), f.now)) touched(f);
  return true;
}

bool handle_key(EditorFrame& f, const InputEvent& e) {
  Document& doc = *f.doc;
  EditorState& st = *f.state;
  EditorViewCache& cache = *f.cache;
  const Mods& m = e.mods;
  const bool mac = f.cx->key_map == KeyMapKind::MacOS;
  const bool word = mac ? m.alt : m.ctrl;  // Linux: Ctrl (which also sets ⌘)
  const bool shift = m.shift;
  const bool command = m.cmd && !m.alt;
  auto vertical = [&](int64_t rows) {
    size_t pos = view_move_vertical(cache, doc, st, rows);
    std::optional<float> keep = st.preferred_x;
    move_caret(st, pos, shift);
    st.preferred_x = keep;
    touched(f);
    return true;
  };
  switch (e.key) {
    case Key::ArrowLeft:
    case Key::ArrowRight: {
      const bool left = e.key == Key::ArrowLeft;
      if (!mac && m.alt) return false;
      if (mac && m.cmd) {
        size_t line = editor_line_of(doc, st.cursor);
        move_to(f, left ? smart_home(doc, st.cursor) : editor_line_end(doc, line), shift);
        return true;
      }
      if (st.has_selection() && !shift && !word) {
        ByteRange sel = selection_range(st);
        move_to(f, left ? sel.begin : sel.end, false);
        return true;
      }
      size_t pos = left ? (word ? move_word_left(doc, st.cursor) : move_char_left(doc, st.cursor))
                        : (word ? move_word_right(doc, st.cursor) : move_char_right(doc, st.cursor));
      move_to(f, pos, shift);
      return true;
    }
    case Key::ArrowUp:
    case Key::ArrowDown: {
      const int64_t dir = e.key == Key::ArrowUp ? -1 : 1;
      if (m.alt) return false;  // moving lines belongs to the editor keys
      if (mac && m.cmd) {
        move_to(f, dir < 0 ? 0 : doc.text.size(), shift);
        return true;
      }
      if (m.ctrl) {  // scroll the view by a row, the caret stays
        view_scroll_pixels(cache, doc, st, static_cast<double>(dir) * f.row_h, f.row_h);
        return true;
      }
      return vertical(dir);
    }
    case Key::Home:
    case Key::End: {
      const bool home = e.key == Key::Home;
      if (m.cmd || m.ctrl) move_to(f, home ? 0 : doc.text.size(), shift);
      else move_to(f, home ? smart_home(doc, st.cursor) : editor_line_end(doc, editor_line_of(doc, st.cursor)), shift);
      return true;
    }
    case Key::PageUp:
    case Key::PageDown: {
      const int64_t dir = e.key == Key::PageUp ? -1 : 1;
      int64_t page = std::max<int64_t>(1, static_cast<int64_t>(f.view_h() / f.row_h) - 1);
      view_scroll_pixels(cache, doc, st, static_cast<double>(dir * page) * f.row_h, f.row_h);
      return vertical(dir * page);
    }
    case Key::Backspace:
      if (mac && m.cmd) {
        size_t begin = editor_line_begin(doc, editor_line_of(doc, st.cursor));
        if (!st.has_selection() && begin < st.cursor) {
          if (editor_replace(doc, st, begin, st.cursor, {}, EditKind::Other, f.now)) touched(f);
          return true;
        }
      }
      if (editor_backspace(doc, st, word, f.now)) touched(f);
      return true;
    case Key::Delete:
      if (shift && !m.cmd && !m.alt && !mac) {  // Shift+Delete: cut
        copy_selection(f);
        if (editor_delete_selection(doc, st, f.now)) touched(f);
        return true;
      }
      if (editor_delete_forward(doc, st, word, f.now)) touched(f);
      return true;
    case Key::Insert:
      if (m.ctrl && !shift) copy_selection(f);
      else if (shift && !m.ctrl) paste(f);
      else return false;
      return true;
    case Key::Enter:
      if (m.cmd || m.alt) return false;
      if (editor_type(doc, st, "\n", f.now)) touched(f);
      return true;
    case Key::Tab: {
      if (m.cmd || m.alt || m.ctrl) return false;
      const uint64_t revision = doc.revision;
      indent_or_outdent(EditTarget{doc, &st, *f.cx->settings}, shift);
      if (doc.revision != revision) touched(f);
      return true;
    }
    case Key::A:
      if (!command || shift) return false;
      st.anchor = 0;
      st.cursor = doc.text.size();
      st.history.group_open = false;
      editor_reset_blink(f);
      return true;
    case Key::C:
      if (!command) return false;
      copy_selection(f);
      return true;
    case Key::X:
      if (!command) return false;
      copy_selection(f);
      if (editor_delete_selection(doc, st, f.now)) touched(f);
      return true;
    case Key::V:
      if (!command) return false;
      paste(f);
      return true;
    case Key::Z:
      if (!command) return false;
      if (shift ? editor_redo(doc, st) : editor_undo(doc, st)) touched(f);
      return true;
    case Key::Y:
      if (!command || shift) return false;
      if (editor_redo(doc, st)) touched(f);
      return true;
    default:
      return false;
  }
}

}  // namespace

void editor_handle_keys(EditorFrame& f, FrameInput& input) {
  const bool active = f.cx->active;
  const EditTarget target{*f.doc, f.state, *f.cx->settings};
  for (InputEvent& e : input.events) {
    if (!e.waits_for(KeyTaker::Editor)) continue;
    if (e.kind == InputEvent::Kind::Key && e.action == KeyAction::Release) continue;
    // The typing aids first, one event at a time, so "ab" then Enter stays in that order.
    uint64_t before = f.doc->revision;
    size_t cursor = f.state->cursor, anchor = f.state->anchor;
    if (active && apply_editor_key(target, e)) {
      e.taken = true;
      if (f.doc->revision != before) {
        view_sync(*f.cache, *f.doc, f.params);
        f.state->seen_revision = f.doc->revision;
        clamp_selection(*f.doc, *f.state);
      }
      if (f.doc->revision != before || f.state->cursor != cursor || f.state->anchor != anchor) touched(f);
      continue;
    }
    bool handled = e.kind == InputEvent::Kind::Text ? handle_text(f, e.text) : handle_key(f, e);
    if (handled) e.taken = true;
  }
}

// ---- pointer ----------------------------------------------------------------------------------------

namespace {

// The visual row under screen height `y` (rows above or below the view are counted on).
VisualRow row_at_y(EditorFrame& f, float y) {
  double k = std::floor((static_cast<double>(y) - (f.text.Min.y - f.state->top_offset)) / f.row_h);
  VisualRow row = view_top(*f.state);
  view_step_rows(*f.cache, *f.doc, row, static_cast<int64_t>(std::clamp(k, -1.0e12, 1.0e12)));
  return row;
}

void select_by_unit(EditorFrame& f, size_t pos) {
  EditorState& st = *f.state;
  if (st.click_count <= 1) {
    st.cursor = pos;
    return;
  }
  ByteRange r = st.click_count == 2 ? word_range_at(*f.doc, pos) : line_range_at(*f.doc, pos);
  if (r.begin < st.drag_begin) {
    st.anchor = st.drag_end;
    st.cursor = r.begin;
  } else {
    st.anchor = st.drag_begin;
    st.cursor = std::max(r.end, st.drag_end);
  }
}

void autoscroll(EditorFrame& f, ImVec2 m) {
  ImGuiIO& io = ImGui::GetIO();
  EditorState& st = *f.state;
  const float dt = std::min(io.DeltaTime, 0.1f);
  bool scrolled = false;
  if (m.y < f.text.Min.y || m.y > f.text.Max.y) {
    float beyond = m.y < f.text.Min.y ? m.y - f.text.Min.y : m.y - f.text.Max.y;
    float step = beyond * AUTOSCROLL_SPEED * dt;
    if (std::fabs(step) < 1.0f) step = beyond < 0 ? -1.0f : 1.0f;
    view_scroll_pixels(*f.cache, *f.doc, st, step, f.row_h);
    scrolled = true;
  }
  if (f.params.wrap_cells == 0 && (m.x < f.text.Min.x || m.x > f.text.Max.x)) {
    float beyond = m.x < f.text.Min.x ? m.x - f.text.Min.x : m.x - f.text.Max.x;
    st.scroll_x = std::clamp(st.scroll_x + beyond * AUTOSCROLL_SPEED * dt, 0.0f, editor_max_scroll_x(f));
    scrolled = true;
  }
  if (scrolled && f.cx->gui) f.cx->gui->request_repaint();  // keep scrolling while the pointer rests
}

}  // namespace

size_t editor_pos_at_point(EditorFrame& f, ImVec2 p) {
  VisualRow row = row_at_y(f, p.y);
  double col = std::max(0.0, (static_cast<double>(p.x) - f.text_left()) / f.cell_w);
  return view_pos_at(*f.cache, *f.doc, row, col);
}

void editor_handle_pointer(EditorFrame& f) {
  ImGuiIO& io = ImGui::GetIO();
  EditorState& st = *f.state;
  const ImRect area(f.gutter.Min, f.text.Max);
  const ImVec2 m = io.MousePos;
  const bool hovered = ImGui::ItemHoverable(area, f.item_id);
  const bool in_fold = f.fold_column && m.x >= f.fold_x && m.x < f.fold_x + EDITOR_FOLD_COLUMN;
  if (hovered && m.x >= f.text.Min.x) ImGui::SetMouseCursor(ImGuiMouseCursor_TextInput);

  if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
    f.clicked = true;
    if (in_fold) {
      f.fold_click_line = row_at_y(f, m.y).line + 1;
    } else {
      ImGui::SetActiveID(f.item_id, ImGui::GetCurrentWindow());
      // The press as the window system reported it: its own time and modifiers, so a double
      // click is timed between the presses themselves, however far apart the frames were.
      const PointerEvent* press = fed_pointer_press(ImGuiMouseButton_Left);
      const double when = press ? press->time : f.now;
      const bool shift = press && press->mods.shift;
      size_t pos = editor_pos_at_point(f, m);
      bool again = st.last_click_time >= 0.0 && when - st.last_click_time >= 0.0 &&
                   when - st.last_click_time <= double_click_seconds() &&
                   std::hypot(m.x - st.last_click_x, m.y - st.last_click_y) <= io.MouseDoubleClickMaxDist;
      st.click_count = again ? st.click_count % 3 + 1 : 1;
      st.last_click_time = when;
      st.last_click_x = m.x;
      st.last_click_y = m.y;
      st.dragging = true;
      if (st.click_count == 1) {
        move_caret(st, pos, shift);
        st.drag_begin = st.drag_end = pos;
      } else {
        ByteRange r = st.click_count == 2 ? word_range_at(*f.doc, pos) : line_range_at(*f.doc, pos);
        st.anchor = r.begin;
        st.cursor = r.end;
        st.drag_begin = r.begin;
        st.drag_end = r.end;
        st.history.group_open = false;
      }
      st.preferred_x.reset();
      editor_reset_blink(f);
    }
  } else if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Right)) {
    f.clicked = true;  // a secondary click keeps (or gives) the editor the keyboard
  }

  if (ImGui::GetActiveID() == f.item_id) {
    ImGui::KeepAliveID(f.item_id);
    if (io.MouseDown[ImGuiMouseButton_Left] && st.dragging) {
      autoscroll(f, m);
      size_t pos = editor_pos_at_point(f, m);
      select_by_unit(f, pos);
      editor_reset_blink(f);
    } else {
      st.dragging = false;
      ImGui::ClearActiveID();
    }
  }
  // A click elsewhere leaves the keyboard here unless what was clicked takes it (a text field,
  // the terminal, another editor): a click on a tree row or a button is no reason for typing to
  // go nowhere.
}

}  // namespace tarn
