// Drawing the Markdown preview: a frame with a 12-point margin around a vertical scroll area;
// the layout (viewers/markdown_layout.h) is made again only when the text, the width, the fonts
// or the images change, and only the rows inside the visible band are drawn. Fonts and sizes
// are chosen in markdown_font alone.
#include "viewers/markdown_preview_view.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include "ui/glyphs/glyphs.h"
#include "ui/style.h"
#include "ui/textures.h"
#include "ui/widgets.h"
#include "viewers/markdown_cache.h"

namespace tarn {
namespace {

constexpr float FRAME_MARGIN = 12.0f;
constexpr float LINE_SPACING = 1.3f;      // line height over font size for prose
constexpr float EMPHASIS_SLANT = 0.2f;    // x shift per unit of height for the slanted look

struct MdFont {
  ImFont* font;
  float size;
};

// The one place that decides which atlas font and size a text style draws with. Headings
// larger than body text are drawn from the interface font's heading size, so they are scaled
// far less than the body size would be.
MdFont markdown_font(TextFont f) {
  ImFont* ui = ui::ui_font();
  switch (f) {
    case TextFont::Body: return {ui, ui->FontSize};
    case TextFont::Mono: {
      ImFont* mono = ui::mono_font();
      return {mono, std::min(mono->FontSize, ui->FontSize * 1.2f)};
    }
    default: {
      const int level = static_cast<int>(f) - static_cast<int>(TextFont::H1) + 1;
      const float size = ui->FontSize * heading_scale(level);
      ImFont* heading = ui::heading_font();
      return {heading && size > ui->FontSize ? heading : ui, size};
    }
  }
}

float line_height_of(TextFont f) { return markdown_font(f).size * LINE_SPACING; }

// Widths: a table of ASCII advances per style (most text), the glyph layer and ImGui for the rest.
struct Measurer {
  std::array<std::array<float, 128>, 8> ascii{};
  std::array<bool, 8> ready{};

  float width(std::string_view s, TextFont f) {
    const size_t fi = static_cast<size_t>(f);
    MdFont mf = markdown_font(f);
    if (!ready[fi]) {
      const float scale = mf.size / mf.font->FontSize;
      for (int c = 0; c < 128; ++c) ascii[fi][c] = mf.font->GetCharAdvance(static_cast<ImWchar>(c < 32 ? ' ' : c)) * scale;
      ready[fi] = true;
    }
    float w = 0;
    for (unsigned char c : s) {
      if (c >= 0x80) {
        std::string d = display(s);
        return mf.font->CalcTextSizeA(mf.size, FLT_MAX, 0.0f, d.data(), d.data() + d.size()).x;
      }
      w += ascii[fi][c];
    }
    return w;
  }
};

uint64_t fonts_generation() {
  return static_cast<uint64_t>(ui::ui_font()->Glyphs.Size) * 100003u + static_cast<uint64_t>(ui::mono_font()->Glyphs.Size);
}

ImU32 role_color(const LaidText& t, const UiStyle& s) {
  switch (t.role) {
    case ColorRole::Text: return ui::to_imu32(s.text);
    case ColorRole::Strong: return ui::to_imu32(s.strong_text);
    case ColorRole::Weak: return ui::to_imu32(s.weak_text);
    case ColorRole::Link: return ui::to_imu32(s.hyperlink);
    case ColorRole::Code: return ui::to_imu32(s.text);
    case ColorRole::Given: return ui::to_imu32(t.color);
  }
  return ui::to_imu32(s.text);
}

void draw_text(ImDrawList* dl, ImVec2 origin, const MarkdownLayout& lay, const LaidText& t, const UiStyle& s,
               bool hovered_link) {
  MdFont f = markdown_font(t.font);
  std::string d = display(laid_text(lay, t));
  const ImVec2 pos(origin.x + t.x, origin.y + t.y + (t.h - f.size) * 0.5f);
  const ImU32 col = role_color(t, s);
  const int first_vertex = dl->VtxBuffer.Size;
  ui::add_text_in_pieces(dl, f.font, f.size, pos, col, d);
  // No bold face in the atlas: strong text is drawn twice, a fraction of a point apart.
  if (t.flags & INLINE_STRONG) ui::add_text_in_pieces(dl, f.font, f.size, ImVec2(pos.x + 0.6f, pos.y), col, d);
  if (t.flags & INLINE_EMPHASIS) {
    const float base = pos.y + f.size;
    for (int i = first_vertex; i < dl->VtxBuffer.Size; ++i) dl->VtxBuffer[i].pos.x += (base - dl->VtxBuffer[i].pos.y) * EMPHASIS_SLANT;
  }
  if (t.flags & INLINE_STRIKE) {
    const float y = pos.y + f.size * 0.55f;
    dl->AddLine(ImVec2(pos.x, y), ImVec2(pos.x + t.w, y), col, 1.0f);
  }
  if (t.link >= 0 && hovered_link) {
    const float y = pos.y + f.size + 1.0f;
    dl->AddLine(ImVec2(pos.x, y), ImVec2(pos.x + t.w, y), col, 1.0f);
  }
}

void draw_box(ImDrawList* dl, ImVec2 origin, const LaidBox& b, const UiStyle& s, const MarkdownCache& cache) {
  const ImVec2 a(origin.x + b.x, origin.y + b.y), z(a.x + b.w, a.y + b.h);
  switch (b.kind) {
    case BoxKind::CodeBlock: dl->AddRectFilled(a, z, ui::to_imu32(s.code_bg)); break;
    case BoxKind::CodeSpan: dl->AddRectFilled(a, z, ui::to_imu32(s.code_bg), 3.0f); break;
    case BoxKind::QuoteBar: dl->AddRectFilled(a, z, ui::to_imu32(s.weak_text)); break;
    case BoxKind::Rule: dl->AddRectFilled(a, z, ui::to_imu32(s.code_bg)); break;
    case BoxKind::TableHeader:
      dl->AddRectFilled(a, z, ui::to_imu32(s.code_bg));
      dl->AddRect(a, z, ui::to_imu32(s.weak_text));
      break;
    case BoxKind::TableCell: dl->AddRect(a, z, ui::to_imu32(s.weak_text)); break;
    case BoxKind::TaskBox:
      if (b.checked) {
        dl->AddRectFilled(a, z, ui::to_imu32(s.hyperlink), 2.0f);
        const ImU32 mark = ui::to_imu32(s.dark ? rgb(0x1e1e1e) : rgb(0xffffff));
        dl->AddLine(ImVec2(a.x + b.w * 0.2f, a.y + b.h * 0.5f), ImVec2(a.x + b.w * 0.42f, a.y + b.h * 0.75f), mark, 2.0f);
        dl->AddLine(ImVec2(a.x + b.w * 0.42f, a.y + b.h * 0.75f), ImVec2(a.x + b.w * 0.8f, a.y + b.h * 0.25f), mark, 2.0f);
      } else {
        dl->AddRect(a, z, ui::to_imu32(s.weak_text), 2.0f, 0, 1.5f);
      }
      break;
    case BoxKind::Image: {
      const PreviewImage* img = markdown_image(cache, b.image);
      if (img && img->texture)
        draw_texture(dl, *img->texture, a, z);
      break;
    }
  }
}

// The link under the pointer: a text or image of a visible row.
int32_t link_at(const MarkdownLayout& lay, ImVec2 p, size_t first, size_t last) {
  for (size_t r = first; r < last; ++r) {
    const LaidRow& row = lay.rows[r];
    if (p.y < row.y || p.y >= row.y + row.h) continue;
    for (uint32_t i = row.text_begin; i < row.text_end; ++i) {
      const LaidText& t = lay.texts[i];
      if (t.link >= 0 && p.x >= t.x && p.x < t.x + t.w && p.y >= t.y && p.y < t.y + t.h) return t.link;
    }
    for (uint32_t i = row.box_begin; i < row.box_end; ++i) {
      const LaidBox& b = lay.boxes[i];
      if (b.link >= 0 && p.x >= b.x && p.x < b.x + b.w && p.y >= b.y && p.y < b.y + b.h) return b.link;
    }
  }
  return -1;
}

// The pictures of rows [first, last), shown or as their alternative text, in order.
void pictures_in_rows(const MarkdownLayout& lay, size_t first, size_t last, std::vector<int32_t>& out) {
  out.clear();
  for (size_t r = first; r < last; ++r) {
    const LaidRow& row = lay.rows[r];
    for (uint32_t i = row.text_begin; i < row.text_end; ++i)
      if (lay.texts[i].image >= 0 && (out.empty() || out.back() != lay.texts[i].image)) out.push_back(lay.texts[i].image);
    for (uint32_t i = row.box_begin; i < row.box_end; ++i)
      if (lay.boxes[i].kind == BoxKind::Image) out.push_back(lay.boxes[i].image);
  }
}

std::optional<std::string> markdown_body(Document& doc, const GuiContextRef& ctx, size_t work) {
  MarkdownCache& cache = markdown_cache_of(doc);
  // A large page fills in over several frames: half the work for parsing, the rest for layout.
  size_t budget = work / 2;
  const auto parse_wait = markdown_parse_wait(cache, doc, std::chrono::steady_clock::now());
  if (parse_wait) {
    if (ctx) ctx->request_repaint_after(*parse_wait);
  } else {
    refresh_markdown_doc(cache, doc, &budget);
  }
  budget += work - work / 2;
  const UiStyle& s = ui::style();

  settle_markdown_images(cache, [](const RgbaImage& image, const std::string& name) {
    return upload_texture(image, name);
  });

  const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x);
  MarkdownLayoutKey key;
  key.revision = cache.revision;
  key.width = width;
  key.body_height = line_height_of(TextFont::Body);
  key.mono_height = line_height_of(TextFont::Mono);
  key.dark = s.dark;
  key.images_ready = cache.images_ready;
  key.fonts = fonts_generation();
  const auto now = std::chrono::steady_clock::now();
  std::optional<std::chrono::milliseconds> width_wait;
  if (cache.layout_key != key) width_wait = markdown_layout_wait(cache, key, doc.text.size(), now);
  if (width_wait && ctx) ctx->request_repaint_after(*width_wait);
  if ((cache.layout_key != key && !width_wait) || !cache.layout_run.done) {
    auto measurer = std::make_shared<Measurer>();
    MarkdownMeasure m;
    m.width = [measurer](std::string_view text, TextFont f) { return measurer->width(text, f); };
    m.line_height = line_height_of;
    refresh_markdown_layout(cache, width_wait ? *cache.layout_key : key, std::move(m),
                            std::floor(std::max(0.0f, width)), &budget);
  }
  // More to do: the next frame goes on at once (a paused parse is woken by its wait).
  if (!markdown_complete(cache) && !parse_wait && ctx) ctx->request_repaint();
  const MarkdownLayout& lay = cache.layout;

  if (cache.scroll_to) {
    ImGui::SetScrollY(*cache.scroll_to);
    cache.scroll_to.reset();
  }
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float win_top = ImGui::GetWindowPos().y, win_bottom = win_top + ImGui::GetWindowHeight();
  auto [first, last] = visible_rows(lay, win_top - origin.y, win_bottom - origin.y);
  // The pictures in view are tried, and those a view's height above and below it.
  const float view = win_bottom - win_top;
  auto [near_first, near_last] = visible_rows(lay, win_top - origin.y - view, win_bottom - origin.y + view);
  pictures_in_rows(lay, near_first, near_last, cache.wanted_images);
  if (!cache.wanted_images.empty()) start_markdown_images(cache, cache.wanted_images, ctx, now);

  std::optional<std::string> clicked;
  int32_t hovered = -1;
  if (ImGui::IsWindowHovered()) {
    const ImVec2 mouse = ImGui::GetMousePos();
    hovered = link_at(lay, ImVec2(mouse.x - origin.x, mouse.y - origin.y), first, last);
    if (hovered >= 0 && static_cast<size_t>(hovered) < cache.doc.links.size()) {
      ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
      ui::tooltip(cache.doc.links[static_cast<size_t>(hovered)]);
      if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) clicked = cache.doc.links[static_cast<size_t>(hovered)];
    }
  }

  ImDrawList* dl = ImGui::GetWindowDrawList();
  for (size_t r = first; r < last; ++r) {
    const LaidRow& row = lay.rows[r];
    for (uint32_t i = row.box_begin; i < row.box_end; ++i)
      if (lay.boxes[i].kind != BoxKind::Image && lay.boxes[i].kind != BoxKind::TaskBox) draw_box(dl, origin, lay.boxes[i], s, cache);
    for (uint32_t i = row.text_begin; i < row.text_end; ++i)
      draw_text(dl, origin, lay, lay.texts[i], s, hovered >= 0 && lay.texts[i].link == hovered);
    for (uint32_t i = row.box_begin; i < row.box_end; ++i)
      if (lay.boxes[i].kind == BoxKind::Image || lay.boxes[i].kind == BoxKind::TaskBox) draw_box(dl, origin, lay.boxes[i], s, cache);
  }
  ImGui::Dummy(ImVec2(width, std::max(1.0f, markdown_page_height(cache, doc.text.size()))));
  return clicked;
}

}  // namespace

std::optional<std::string> markdown_preview(Document& doc, const GuiContextRef& ctx, size_t work) {
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(FRAME_MARGIN, FRAME_MARGIN));
  ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
  const bool open = ImGui::BeginChild("##markdown_preview_scroll", ImVec2(0, 0), false, ImGuiWindowFlags_AlwaysVerticalScrollbar | ImGuiWindowFlags_AlwaysUseWindowPadding);
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
  std::optional<std::string> clicked;
  if (open) clicked = markdown_body(doc, ctx, work);
  ImGui::EndChild();
  return clicked;
}

}  // namespace tarn
