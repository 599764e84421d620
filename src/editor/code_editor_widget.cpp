// The code editor: one text document drawn as an editable code view with its gutters, on our
// own widget over ImGui's draw lists. One call per pane and frame, in this order:
//  1 state by the editor id; the pending jump (active document only); layout inputs
//  2 lines and git marks in step; geometry; caches in step with the text
//  3 focus bookkeeping, the jump, pointer, wheel and keyboard (first draw of the id only)
//  4 scroll the caret into view; scroll bars; rows on screen; highlighting up to the last one
//  5 draw gutter and text
//  6 act: focus and active document, caret blink; a fold click is left to the window
// code_editor_settle, once the window has carried out the requests: waiting fold regions,
// CursorInfo
#include "editor/code_editor_widget.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/utf8.h"
#include "editor/editor_frame_widget.h"
#include "editor/editor_model.h"
#include "folding/fold_regions.h"
#include "folding/folding.h"
#include "core/settings.h"
#include "core/theme.h"
#include "ui/glyphs/glyphs.h"

namespace tarn {
namespace {

constexpr auto HIGHLIGHT_BUDGET = std::chrono::microseconds(4000);

LayoutInputs layout_inputs(const Settings& settings, const Document& doc) {
  LayoutInputs in;
  in.language = doc.language;
  in.dark = theme_palette(settings.theme).dark;
  in.theme_index = in.dark ? 1 : 6;
  in.word_wrap = settings.word_wrap;
  in.plain = is_plain_size(doc.text.size()) || doc.language_pending;
  ImVec4 c = ImGui::GetStyleColorVec4(ImGuiCol_Text);
  auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  in.text_color = Rgba{byte(c.x), byte(c.y), byte(c.z), byte(c.w)};
  return in;
}

size_t digits(size_t n) {
  size_t d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

void setup_metrics(EditorFrame& f) {
  GlyphLayer* glyphs = GlyphLayer::current();
  f.font = glyphs && glyphs->mono_font() ? glyphs->mono_font() : ImGui::GetFont();
  const float size = f.font->FontSize;
  f.row_h = std::max(2.0f, std::round(size * 1.25f));
  const ImFontGlyph* m = f.font->FindGlyph('M');
  f.cell_w = m && m->AdvanceX > 0.0f ? m->AdvanceX : size * 0.6f;
  f.glyph_y = std::floor((f.row_h - size) * 0.5f);
}

// Gutter columns, text area and scroll bars inside the widget's rectangle.
void setup_geometry(EditorFrame& f) {
  const Settings& settings = *f.cx->settings;
  const Document& doc = *f.doc;
  const ImGuiStyle& style = ImGui::GetStyle();
  const float sp = style.ItemSpacing.x;
  float x = f.rect.Min.x;
  if (settings.show_line_numbers) {
    f.numbers_x = x + EDITOR_TEXT_PAD;
    f.numbers_w = static_cast<float>(std::max<size_t>(3, digits(doc.line_count))) * f.cell_w;
    x = f.numbers_x + f.numbers_w + sp;
    // A folded block keeps its column even when no region starts on its line any more, so
    // its ▶ can always be clicked open.
    f.fold_column = settings.code_folding && (!doc.fold_regions.empty() || !doc.folded_blocks.empty());
    if (f.fold_column) {
      f.fold_x = x;
      x += EDITOR_FOLD_COLUMN + sp;
    }
    f.git_column = !doc.git_marks.empty();
    if (f.git_column) {
      f.git_x = x;
      x += EDITOR_GIT_COLUMN + sp;
    }
    x += EDITOR_GUTTER_GAP;
    f.gutter = ImRect(f.rect.Min.x, f.rect.Min.y, x, f.rect.Max.y);
  } else {
    f.gutter = ImRect(f.rect.Min.x, f.rect.Min.y, f.rect.Min.x, f.rect.Max.y);
  }
  const float bar = style.ScrollbarSize;
  float right = std::max(x + f.cell_w, f.rect.Max.x - bar);
  f.text = ImRect(x, f.rect.Min.y, right, f.rect.Max.y);
  f.vbar = ImRect(right, f.rect.Min.y, f.rect.Max.x, f.rect.Max.y);
  const bool wrap = settings.word_wrap;
  uint32_t tab = static_cast<uint32_t>(usable_tab_size(settings));
  uint32_t wrap_cells = 0;
  if (wrap) wrap_cells = static_cast<uint32_t>(std::max(1.0f, std::floor((f.view_w() - EDITOR_TEXT_PAD) / f.cell_w)));
  f.params = LayoutParams{wrap_cells, tab};
}

// The horizontal bar takes room only when what was laid out is wider than the view.
void setup_hbar(EditorFrame& f) {
  f.show_hbar = f.params.wrap_cells == 0 && (editor_max_scroll_x(f) > 0.0f || f.state->scroll_x > 0.0f);
  if (f.show_hbar) {
    float bar = ImGui::GetStyle().ScrollbarSize;
    float bottom = std::max(f.rect.Min.y + f.row_h, f.rect.Max.y - bar);
    f.hbar = ImRect(f.text.Min.x, bottom, f.text.Max.x, f.rect.Max.y);
    f.text.Max.y = bottom;
    f.gutter.Max.y = bottom;
    f.vbar.Max.y = bottom;
  }
}

// A text field holds the keyboard while it is active. Where the keyboard goes when the field
// lets go of it is settled before the next frame routes its keys (settle_keyboard_focus).
bool text_field_active() {
  const ImGuiID active = ImGui::GetActiveID();
  return active != 0 && ImGui::GetInputTextState(active) != nullptr;
}

// An active text field drawn in this frame before the editor (the find field, the commit box):
// one that was not drawn is on its way out.
bool text_field_drawn_active() {
  return text_field_active() && ImGui::GetCurrentContext()->ActiveIdIsAlive == ImGui::GetActiveID();
}

void update_focus(EditorFrame& f) {
  EditorContext& cx = *f.cx;
  if (text_field_active()) cx.focused_widget = ImGui::GetActiveID();
  if (f.primary && cx.focus_request == f.id) {
    cx.focus_request = 0;
    editor_take_focus(f, false);
  }
  f.focused = cx.focused_widget == f.id;
}

// When its document has just become the active one (start-up, a tab click, ⌃Tab, a file
// opened, a tab closed), or a window that took the keyboard has closed (the palette, quick
// open, go to line, a prompt), the editor takes the keyboard, so typing goes into the document
// without a click; but never from a text field, the terminal or a window that takes the keys.
// It keeps trying for two frames: a field of a window that closed when the document changed
// (quick open, the palette) stays ImGui's active item until the frame after it was last drawn.
constexpr uint64_t FOCUS_RETRY_FRAMES = 2;

void focus_if_newly_active(EditorFrame& f) {
  const EditorContext& cx = *f.cx;
  EditorState& st = *f.state;
  if (!f.primary || !cx.active) return;
  if (st.last_active_frame == 0 || st.last_active_frame + 1 != cx.frame || cx.keyboard_returned_frame == cx.frame)
    st.focus_until_frame = cx.frame + FOCUS_RETRY_FRAMES;
  st.last_active_frame = cx.frame;
  if (f.focused) st.focus_until_frame = 0;
  if (cx.frame > st.focus_until_frame) return;
  if (text_field_active() || cx.terminal_focused || cx.find_focus_request || cx.blocking_window) return;
  st.focus_until_frame = 0;
  editor_take_focus(f, false);
}

// The jump: select from the jump's offset over the find query's length, show it with a margin.
void apply_jump(EditorFrame& f, size_t jump, size_t query_chars) {
  const Document& doc = *f.doc;
  EditorState& st = *f.state;
  size_t from = floor_char_boundary(doc.text, std::min(jump, doc.text.size()));
  size_t to = from + char_to_byte(std::string_view(doc.text).substr(from), std::max<size_t>(1, query_chars));
  // A jump to a line's end (go to line with a column past it) puts the caret before the line
  // feed and selects no line break, so typing there never joins lines; in "\r\n" that spot
  // is after the "\r".
  if (from < doc.text.size() && doc.text[from] == '\n') {
    to = from;
    st.crlf_caret = from;
  }
  st.anchor = from;
  st.cursor = to;
  st.preferred_x.reset();
  st.history.group_open = false;
  f.reveal_margin = EDITOR_JUMP_MARGIN;
  f.reveal_anchor = true;
  // The find field that asked for the jump (Enter) keeps the keyboard; a closed window's jump
  // (go to line, a project-search hit) brings it here.
  if (!text_field_drawn_active()) editor_take_focus(f, false);
}

void reveal(EditorFrame& f) {
  EditorState& st = *f.state;
  if (st.reveal_caret) {
    st.reveal_caret = false;
    if (!f.reveal_margin) f.reveal_margin = 0.0f;
  }
  if (!f.reveal_margin) return;
  size_t pos = f.reveal_anchor ? st.anchor : st.cursor;
  CaretSpot spot = view_caret_spot(*f.cache, *f.doc, pos);
  view_reveal_row(*f.cache, *f.doc, st, {spot.line, spot.subrow}, f.row_h, f.view_h(), *f.reveal_margin);
  if (f.params.wrap_cells == 0) {
    view_reveal_x(st, static_cast<double>(spot.col) * f.cell_w, f.cell_w, f.view_w(), *f.reveal_margin);
    st.scroll_x = std::clamp(st.scroll_x, 0.0f, std::max(editor_max_scroll_x(f), st.scroll_x));
  }
}

// Content that fits needs no scrolling; longer content may scroll until its last row is at
// the top (a good editor lets the end come up to eye level).
void clamp_scroll(EditorFrame& f) {
  EditorState& st = *f.state;
  view_clamp_scroll(*f.cache, *f.doc, st, f.row_h);
  uint64_t total = view_total_rows(*f.cache, *f.doc);
  if (static_cast<double>(total) * f.row_h <= f.view_h()) {
    st.top_line = st.top_subrow = 0;
    st.top_offset = 0.0f;
  }
  if (f.params.wrap_cells != 0) st.scroll_x = 0.0f;
  st.scroll_x = std::clamp(st.scroll_x, 0.0f, std::max(0.0f, std::max(editor_max_scroll_x(f), 0.0f)));
}

// A large text's fold regions wait for its edits to settle; a frame must come when they are due
// even if nothing else happens.
void schedule_fold_regions(const GuiContextRef& gui, const Document& doc) {
  if (!doc.fold_regions_due || !gui) return;
  auto wait = std::chrono::ceil<std::chrono::milliseconds>(*doc.fold_regions_due - std::chrono::steady_clock::now());
  gui->request_repaint_after(std::max(wait, std::chrono::milliseconds(0)) + std::chrono::milliseconds(1));
}

void schedule_blink(EditorFrame& f) {
  if (!f.focused || !f.cx->gui) return;
  double phase = std::fmod(std::max(0.0, f.now - f.state->blink_start), 2 * EDITOR_BLINK_HALF);
  double wait = phase < EDITOR_BLINK_HALF ? EDITOR_BLINK_HALF - phase : 2 * EDITOR_BLINK_HALF - phase;
  f.cx->gui->request_repaint_after(std::chrono::milliseconds(static_cast<long>(std::ceil(wait * 1000.0)) + 1));
}

}  // namespace

ImU32 to_imgui_color(Rgba c) { return IM_COL32(c.r, c.g, c.b, c.a); }

void editor_reset_blink(EditorFrame& f) { f.state->blink_start = f.now; }

void editor_take_focus(EditorFrame& f, bool from_click) {
  EditorContext& cx = *f.cx;
  // Taken from code (a jump, a request) the editor also takes the keyboard from a text field.
  if (!from_click) {
    ImGuiID active = ImGui::GetActiveID();
    if (active != 0 && active != f.item_id && ImGui::GetInputTextState(active)) ImGui::ClearActiveID();
  }
  cx.focused_widget = f.id;
  cx.terminal_focused = false;
  f.focused = true;
  editor_reset_blink(f);
  cx.active = true;
}

void code_editor(EditorContext& cx, FrameInput& input) {
  if (!cx.doc || !cx.doc->is_text()) return;
  Document& doc = *cx.doc;

  // 1. State, jump, inputs.
  EditorFrame f;
  f.cx = &cx;
  f.doc = &doc;
  f.id = make_editor_id(doc.id);
  EditorState& st = (*cx.editors)[doc.id];
  f.state = &st;
  f.cache = &editor_view_cache(st);
  f.primary = st.last_drawn_frame != cx.frame;
  st.last_drawn_frame = cx.frame;
  f.item_id = f.primary ? f.id : ((f.id ^ 0x9E3779B9u) | 1u);
  f.now = ImGui::GetTime();
  const std::optional<size_t> jump = cx.active ? cx.jump : std::nullopt;
  const size_t query_chars = cx.jump_chars;
  f.inputs = layout_inputs(*cx.settings, doc);

  // 2. Lines, marks, geometry, caches.
  recompute_document_lines(doc);
  setup_metrics(f);
  ImVec2 avail = ImGui::GetContentRegionAvail();
  ImVec2 size(std::max(avail.x, f.cell_w * 8.0f), std::max(avail.y, f.row_h * 2.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::BeginChild(f.item_id, size, false,
                    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoNav);
  ImGui::PopStyleVar();
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  f.rect = ImRect(window->Pos, ImVec2(window->Pos.x + window->Size.x, window->Pos.y + window->Size.y));
  setup_geometry(f);
  view_sync(*f.cache, doc, f.params);
  setup_hbar(f);
  st.seen_revision = doc.revision;
  clamp_selection(doc, st);
  clamp_scroll(f);
  ImGui::ItemSize(f.rect.GetSize());
  ImRect area(f.gutter.Min, f.text.Max);
  ImGui::ItemAdd(area, f.item_id);

  // 3. Focus, the jump, input.
  update_focus(f);
  focus_if_newly_active(f);
  if (jump) apply_jump(f, *jump, query_chars);
  if (f.primary) {
    const uint64_t before = doc.revision;
    editor_handle_pointer(f);
    editor_handle_wheel(f);
    if (cx.keys_to == f.id) editor_handle_keys(f, input);
    if (doc.revision != before) recompute_document_lines(doc);  // the gutter of this frame
  }

  // 4. Scroll (the caret into view, then the bars), rows, highlighting.
  reveal(f);
  clamp_scroll(f);
  editor_scrollbars(f);
  editor_collect_rows(f);
  if (f.focused) compute_cursor_info(doc, st.cursor, f.cache->cursor_info);  // the bracket pair to outline
  size_t last_line = f.rows.empty() ? 0 : f.rows.back().line;
  if (!update_highlighting(doc, f.inputs, last_line, HIGHLIGHT_BUDGET) && cx.gui) cx.gui->request_repaint();

  // 5. Draw.
  editor_draw_gutter(f);
  editor_draw_text(f);
  f.cache->geometry = EditorViewCache::Geometry{f.text_left(), f.text.Min.y - st.top_offset, f.row_h, f.cell_w,
                                                f.text.Min.x, f.text.Min.y, f.text.Max.x, f.text.Max.y, f.rect.Min.x,
                                                f.fold_column ? f.fold_x : 0.0f, true};
  ImGui::EndChild();

  // 6. Act (the fold click is left to the window, then code_editor_settle follows).
  cx.fold_click_line = f.fold_click_line;
  if (f.clicked) editor_take_focus(f, true);
  schedule_blink(f);
}

void code_editor_settle(EditorContext& cx) {
  if (!cx.doc || !cx.doc->is_text()) return;
  auto it = cx.editors->find(cx.doc->id);
  if (it == cx.editors->end()) return;
  schedule_fold_regions(cx.gui, *cx.doc);
  if (cx.active) cx.cursor_info = compute_cursor_info(*cx.doc, it->second.cursor, editor_view_cache(it->second).cursor_info);
}

}  // namespace tarn
