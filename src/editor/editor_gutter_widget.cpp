// The code editor's gutter, aligned row by row with the text (a wrapped line's number stands
// on its first row): the numbers of the drawn lines (formatted here, row by row: no gutter text
// is kept for the whole document), the fold column's ▶ and ▼
// markers, the git column's change bars. Clicks on the fold column are recorded by the pointer
// handling and carried out after drawing.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "editor/editor_frame_widget.h"
#include "folding/folding.h"
#include "core/theme.h"

namespace tarn {
namespace {

constexpr Rgba NUMBER_COLOR = rgb(0x636D83);
constexpr Rgba FOLDED_COLOR = rgb(0x61AFEF);
constexpr Rgba FOLD_HOVER_COLOR = rgb(0xE5C07B);
constexpr Rgba FOLD_COLOR = rgb(0x5C6370);
constexpr float MARKER_SIZE = 9.0f;

// The change bar's colour, from the theme.
Rgba git_color(const ThemePalette& theme, GitLineKind kind) {
  switch (kind) {
    case GitLineKind::Added: return theme.change_added;
    case GitLineKind::Modified: return theme.change_modified;
    case GitLineKind::Deleted: return theme.change_deleted;
  }
  return theme.change_modified;
}

// Line `n`'s number in `buf`.
std::string_view number_text(size_t n, std::array<char, 24>& buf) {
  char* end = std::to_chars(buf.data(), buf.data() + buf.size(), n).ptr;
  return std::string_view(buf.data(), static_cast<size_t>(end - buf.data()));
}

bool region_starts_at(const Document& doc, size_t line) {
  auto it = std::lower_bound(doc.fold_regions.begin(), doc.fold_regions.end(), line,
                             [](const FoldRegion& r, size_t l) { return r.start_line < l; });
  return it != doc.fold_regions.end() && it->start_line == line;
}

void draw_marker(const EditorFrame& f, ImDrawList* dl, const ShownRow& row, ImWchar c, Rgba color) {
  const ImFontGlyph* glyph = f.font->FindGlyph(c);
  float scale = MARKER_SIZE / f.font->FontSize;
  float w = glyph ? glyph->AdvanceX * scale : MARKER_SIZE;
  ImVec2 pos(std::floor(f.fold_x + (EDITOR_FOLD_COLUMN - w) * 0.5f), std::floor(row.y + (f.row_h - MARKER_SIZE) * 0.5f));
  f.font->RenderChar(dl, MARKER_SIZE, pos, to_imgui_color(color), c);
}

}  // namespace

void editor_draw_gutter(EditorFrame& f) {
  if (!f.cx->settings->show_line_numbers || f.gutter.GetWidth() <= 0.0f) return;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const Document& doc = *f.doc;
  dl->PushClipRect(f.gutter.Min, f.gutter.Max, true);
  const ImU32 number_color = to_imgui_color(NUMBER_COLOR);
  std::array<char, 24> buf;
  for (const ShownRow& row : f.rows) {
    if (row.subrow != 0) continue;
    std::string_view n = number_text(row.line + 1, buf);
    float x = f.numbers_x + f.numbers_w - static_cast<float>(n.size()) * f.cell_w;
    dl->AddText(f.font, f.font->FontSize, ImVec2(x, row.y + f.glyph_y), number_color, n.data(), n.data() + n.size());
  }

  if (f.fold_column) {
    const ImVec2 m = ImGui::GetIO().MousePos;
    const bool hover = ImGui::IsWindowHovered() && m.x >= f.fold_x && m.x < f.fold_x + EDITOR_FOLD_COLUMN &&
                       m.y >= f.gutter.Min.y && m.y < f.gutter.Max.y;
    for (const ShownRow& row : f.rows) {
      if (row.subrow != 0) continue;
      size_t line = row.line + 1;
      if (line > doc.line_count) continue;
      // A folded block always shows its ▶, also when no region starts on its line any more.
      if (is_folded_line(doc, line)) {
        draw_marker(f, dl, row, 0x25B6, FOLDED_COLOR);
      } else if (hover && region_starts_at(doc, line)) {
        bool on_line = m.y >= row.y && m.y < row.y + f.row_h;
        draw_marker(f, dl, row, 0x25BC, on_line ? FOLD_HOVER_COLOR : FOLD_COLOR);
      }
    }
  }

  if (f.git_column) {
    const ThemePalette theme = theme_palette(f.cx->settings->theme);
    const float x0 = f.git_x + 1.0f, x1 = x0 + 3.0f;
    for (const ShownRow& row : f.rows) {
      uint64_t line = row.line + 1;
      for (const GitLineMark& mark : doc.git_marks) {
        if (mark.line > doc.line_count) continue;
        uint64_t first = std::max<uint64_t>(mark.line, 1);
        if (line < first || line >= first + std::max<uint64_t>(mark.count, 1)) continue;
        dl->AddRectFilled(ImVec2(x0, row.y), ImVec2(x1, row.y + f.row_h), to_imgui_color(git_color(theme, mark.kind)));
        break;
      }
    }
  }
  dl->PopClipRect();
}

}  // namespace tarn
