// Drawing the code editor's text: the rows on screen (whole rows down from the top row, so
// positions never drift), the selection, the coloured glyphs in their cells and the caret.
// Glyph quads go straight into the draw list: each character sits in its own cells whatever
// advance the font gives it, so hit-testing and drawing always agree.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "editor/editor_frame_widget.h"
#include "editor/editor_model.h"
#include "core/theme.h"
#include "ui/glyphs/glyphs.h"

namespace tarn {
namespace {

constexpr float CARET_WIDTH = 2.0f;
constexpr Rgba CARET_DARK = rgb(0xc0deff);
constexpr Rgba CARET_LIGHT = rgb(0x00537d);

// The character the atlas draws for `cp`: the glyph layer's stand-in for characters beyond 16
// bits (a character the atlas lacks is added before the next frame).
char32_t atlas_char(GlyphLayer* glyphs, char32_t cp) {
  if (cp < 0x80) return cp;
  if (glyphs) return glyphs->to_display(cp);
  return cp > 0xFFFF || (cp >= 0xE000 && cp <= 0xF8FF) ? 0xFFFD : cp;
}

struct Quad {
  ImVec2 a, b, uv_a, uv_b;
  ImU32 col;
};

// Quads per reservation: one reservation must stay within 16-bit indices (64K vertices); the
// renderer starts a new vertex offset between reservations, so a row of any length is drawn.
constexpr size_t QUADS_PER_RESERVE = 8192;

void flush(ImDrawList* dl, std::vector<Quad>& quads) {
  for (size_t begin = 0; begin < quads.size(); begin += QUADS_PER_RESERVE) {
    const size_t n = std::min(QUADS_PER_RESERVE, quads.size() - begin);
    dl->PrimReserve(static_cast<int>(n) * 6, static_cast<int>(n) * 4);
    for (size_t i = begin; i < begin + n; ++i) dl->PrimRectUV(quads[i].a, quads[i].b, quads[i].uv_a, quads[i].uv_b, quads[i].col);
  }
  quads.clear();
}

// Column of byte `byte` (line-relative) on row `subrow`; a row's end is its width even when
// the next row starts at that byte.
uint64_t column_on_row(EditorFrame& f, std::string_view line, const LineLayout& lay, size_t subrow, size_t byte) {
  auto [begin, end] = row_bytes(line, lay, subrow);
  if (byte <= begin) return 0;
  if (byte >= end) return lay.row_cells[subrow];
  return line_position(line, lay, f.params, byte).col;
}

void draw_selection(EditorFrame& f, ImDrawList* dl, const ShownRow& row, std::string_view line,
                    const LineLayout& lay, size_t line_begin, ByteRange sel, ImU32 color) {
  auto [rb, re] = row_bytes(line, lay, row.subrow);
  size_t row_begin = line_begin + rb, row_end = line_begin + re;
  if (sel.end < row_begin || sel.begin > row_end) return;
  bool last_row = row.subrow + 1 >= lay.rows();
  bool runs_on = sel.end > row_end;  // on to the next row, or over the line break
  size_t a = std::max(sel.begin, row_begin), b = std::min(sel.end, row_end);
  if (a > b || (a == b && !runs_on)) return;
  double x0 = static_cast<double>(column_on_row(f, line, lay, row.subrow, a - line_begin));
  double x1 = static_cast<double>(column_on_row(f, line, lay, row.subrow, b - line_begin));
  if (runs_on && last_row) x1 += 1.0;  // the line break is selected too
  if (x1 <= x0) return;
  float left = f.text_left();
  dl->AddRectFilled(ImVec2(left + static_cast<float>(x0 * f.cell_w), row.y),
                    ImVec2(left + static_cast<float>(x1 * f.cell_w), row.y + f.row_h), color);
}

void draw_glyphs(EditorFrame& f, ImDrawList* dl, std::vector<Quad>& quads, const ShownRow& row, std::string_view line,
                 const LineLayout& lay) {
  bool ready = false;
  std::span<const ColorSpan> spans = highlighted_line(*f.doc, row.line, &ready);
  const ImU32 fallback = to_imgui_color(fallback_color(*f.doc, f.inputs));
  size_t span = 0;
  bool seeked = false;
  GlyphLayer* glyphs = GlyphLayer::current();
  const float left = f.text_left();
  const float y = row.y + f.glyph_y;
  uint64_t col_begin = static_cast<uint64_t>(std::max(0.0f, f.state->scroll_x / f.cell_w));
  uint64_t col_end = col_begin + static_cast<uint64_t>(std::ceil(f.text.GetWidth() / f.cell_w)) + 2;
  ImFont* font = f.font;
  for_each_glyph(line, lay, f.params, row.subrow, col_begin, col_end, [&](const CellGlyph& g) {
    char32_t shown = visible_char(g.cp);
    if (shown == ' ') return;
    shown = atlas_char(glyphs, shown);
    if (shown > 0xFFFF) shown = 0xFFFD;
    const ImFontGlyph* glyph = font->FindGlyph(static_cast<ImWchar>(shown));
    if (!glyph || !glyph->Visible) return;
    ImU32 col = fallback;
    if (ready) {
      if (!seeked) {  // the first glyph: a long line's spans before the view are not walked
        seeked = true;
        span = static_cast<size_t>(std::partition_point(spans.begin(), spans.end(),
                                                        [&](const ColorSpan& c) { return c.end <= g.byte; }) -
                                   spans.begin());
      }
      while (span < spans.size() && spans[span].end <= g.byte) ++span;
      if (span < spans.size() && spans[span].begin <= g.byte) col = to_imgui_color(spans[span].color);
    }
    if (glyph->Colored) col = IM_COL32(255, 255, 255, (col >> IM_COL32_A_SHIFT) & 0xFF);
    float x = left + static_cast<float>(g.col) * f.cell_w;
    if (g.cells > 0) x += (static_cast<float>(g.cells) * f.cell_w - glyph->AdvanceX) * 0.5f;
    else if (glyph->AdvanceX > 0.0f) x -= f.cell_w;  // a mark the font spaces: over the letter before
    quads.push_back(Quad{ImVec2(x + glyph->X0, y + glyph->Y0), ImVec2(x + glyph->X1, y + glyph->Y1),
                         ImVec2(glyph->U0, glyph->V0), ImVec2(glyph->U1, glyph->V1), col});
  });
  flush(dl, quads);
}

}  // namespace

void editor_collect_rows(EditorFrame& f) {
  f.rows.clear();
  VisualRow row = view_top(*f.state);
  float y = f.text.Min.y - f.state->top_offset;
  for (int k = 0; y < f.text.Max.y; ++k) {
    f.rows.push_back(ShownRow{row.line, row.subrow, f.text.Min.y - f.state->top_offset + static_cast<float>(k) * f.row_h});
    if (view_step_rows(*f.cache, *f.doc, row, 1) != 1) break;
    y = f.text.Min.y - f.state->top_offset + static_cast<float>(k + 1) * f.row_h;
  }
}

void editor_draw_text(EditorFrame& f) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const Document& doc = *f.doc;
  const EditorState& st = *f.state;
  const ThemePalette palette = theme_palette(f.cx->settings->theme);
  dl->PushClipRect(f.text.Min, f.text.Max, true);
  dl->PushTextureID(f.font->ContainerAtlas->TexID);
  const ByteRange sel = selection_range(st);
  const ImU32 sel_color = to_imgui_color(palette.selection);
  std::vector<Quad> quads;
  quads.reserve(256);
  for (const ShownRow& row : f.rows) {
    const LineLayout& lay = view_layout(*f.cache, doc, row.line);
    std::string_view line = editor_line_text(doc, row.line);
    size_t begin = editor_line_begin(doc, row.line);
    if (sel.begin != sel.end) draw_selection(f, dl, row, line, lay, begin, sel, sel_color);
    draw_glyphs(f, dl, quads, row, line, lay);
  }
  // The bracket next to the caret and its partner, outlined.
  const auto& brackets = f.cache->cursor_info.bracket_bytes;
  if (f.focused && brackets && f.cache->cursor_info.revision == doc.revision &&
      f.cache->cursor_info.cursor == std::min(st.cursor, doc.text.size())) {
    ImVec4 text = ImGui::GetStyleColorVec4(ImGuiCol_Text);
    const ImU32 outline = ImGui::GetColorU32(ImVec4(text.x, text.y, text.z, text.w * 0.45f));
    for (size_t byte : {brackets->first, brackets->second}) {
      CaretSpot spot = view_caret_spot(*f.cache, doc, byte);
      for (const ShownRow& row : f.rows) {
        if (row.line != spot.line || row.subrow != spot.subrow) continue;
        float x = std::round(f.text_left() + static_cast<float>(spot.col) * f.cell_w);
        dl->AddRect(ImVec2(x, row.y), ImVec2(x + f.cell_w, row.y + f.row_h), outline);
        break;
      }
    }
  }
  // The caret: 2 points wide, half a second on and half off while the editor has the keyboard.
  bool blink_on = std::fmod(std::max(0.0, f.now - st.blink_start), 2 * EDITOR_BLINK_HALF) < EDITOR_BLINK_HALF;
  if (f.focused && blink_on) {
    CaretSpot spot = view_caret_spot(*f.cache, doc, st.cursor);
    for (const ShownRow& row : f.rows) {
      if (row.line != spot.line || row.subrow != spot.subrow) continue;
      float x = std::round(f.text_left() + static_cast<float>(spot.col) * f.cell_w);
      dl->AddRectFilled(ImVec2(x, row.y), ImVec2(x + CARET_WIDTH, row.y + f.row_h),
                        to_imgui_color(palette.dark ? CARET_DARK : CARET_LIGHT));
      break;
    }
  }
  dl->PopTextureID();
  dl->PopClipRect();
}

}  // namespace tarn
