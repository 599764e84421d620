// FreeType faces and custom glyph pixels. Sections: file loading, fallback fonts, face sizing
// and metrics, columns, colour emoji (fixed-size strike scaled down), coverage glyphs, the box,
// the scaler.
#include "ui/glyphs/glyph_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "core/char_width.h"
#include "core/files.h"
#include "platform/font_finder/font_finder.h"
#include "ui/glyphs/glyphs.h"

namespace tarn {
namespace {

// ImGui's FreeType builder asks for the size truncated to whole pixels and rounds the
// ascender up; we place our own glyphs on the same baseline.
float builder_pixels(float size) { return std::floor(std::max(size, 1.0f)); }
float ceil26_6(FT_Pos v) { return static_cast<float>((v + 63) & -64) / 64.0f; }

bool request_real_dim(FT_Face face, float size) {
  FT_Size_RequestRec req{};
  req.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
  req.width = 0;
  req.height = static_cast<FT_Long>(builder_pixels(size)) * 64;
  return FT_Request_Size(face, &req) == 0;
}

// A fallback font is set to our text face's em, not to its line height: fonts with tall line
// gaps (CJK families) would otherwise draw their letters smaller than the text around them.
bool request_em(FT_Face face, float em) {
  FT_Size_RequestRec req{};
  req.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
  req.width = 0;
  req.height = static_cast<FT_Long>(std::lround(std::max(em, 1.0f) * 64.0f));
  return FT_Request_Size(face, &req) == 0;
}

GlyphBitmap blank_glyph(float advance) {
  GlyphBitmap g;
  g.width = g.height = 1;
  g.rgba.assign(4, 0);
  g.advance = advance;
  g.source = GlyphSource::TextFont;
  return g;
}

}  // namespace

bool is_invisible_code_point(char32_t cp) {
  return (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2060 && cp <= 0x2064) || (cp >= 0xFE00 && cp <= 0xFE0F) ||
         cp == 0xFEFF || (cp >= 0xE0000 && cp <= 0xE007F) || (cp >= 0xE0100 && cp <= 0xE01EF);
}

struct FontFaces::Impl {
  FT_Library lib = nullptr;
  FT_Face ui = nullptr, mono = nullptr, symbols = nullptr, emoji = nullptr, powerline = nullptr;
  std::map<std::tuple<int, int>, LineMetrics> metrics;

  // Installed fonts for what ours lack, opened on first need, and the answer for each
  // character asked about (an index into `fallbacks`, or NO_FALLBACK), per role.
  static constexpr int NO_FALLBACK = -1;
  struct Fallback {
    FontFile file;
    FT_Face face = nullptr;
  };
  FontFinder finder;
  std::vector<Fallback> fallbacks;
  std::unordered_map<char32_t, int> fallback_for[2];

  // FreeType maps the file and reads the pages it needs: nothing holds a copy of the font.
  FT_Face open_file(const std::string& path) {
    if (!lib || path.empty()) return nullptr;
    auto info = file_info(path);
    if (!info.ok() || !info->is_regular) return nullptr;
    FT_Face f = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &f) != 0) return nullptr;
    return f;
  }

  FT_Face text_face(FontRole role) const { return role == FontRole::Mono ? (mono ? mono : ui) : (ui ? ui : mono); }
  FT_Face other_text_face(FontRole role) const { return role == FontRole::Mono ? ui : mono; }

  FT_Face fallback_face(char32_t cp, FontRole role);
  std::optional<GlyphBitmap> render_emoji(char32_t cp, const LineMetrics& m, FontRole role);
  std::optional<GlyphBitmap> render_coverage(FT_Face face, char32_t cp, const LineMetrics& m, bool fallback);
  GlyphBitmap render_box(const LineMetrics& m) const;
};

FontFaces::FontFaces(const FontPaths& paths) : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  if (FT_Init_FreeType(&d.lib) != 0) d.lib = nullptr;
  d.ui = d.open_file(paths.ui);
  d.mono = d.open_file(paths.mono);
  d.symbols = d.open_file(paths.symbols);
  d.powerline = d.open_file(paths.powerline);
  d.emoji = d.open_file(paths.emoji);
  if (d.emoji && d.emoji->num_fixed_sizes <= 0) {
    FT_Done_Face(d.emoji);
    d.emoji = nullptr;
  }
}

FontFaces::~FontFaces() {
  Impl& d = *impl_;
  for (FT_Face f : {d.ui, d.mono, d.symbols, d.emoji, d.powerline})
    if (f) FT_Done_Face(f);
  for (const Impl::Fallback& f : d.fallbacks)
    if (f.face) FT_Done_Face(f.face);
  if (d.lib) FT_Done_FreeType(d.lib);
}

bool FontFaces::has_text_face() const { return impl_->ui || impl_->mono; }

bool FontFaces::text_faces_cover(char32_t cp) const {
  for (FT_Face f : {impl_->ui, impl_->mono, impl_->symbols, impl_->powerline})
    if (f && FT_Get_Char_Index(f, cp) != 0) return true;
  return false;
}

bool FontFaces::emoji_covers(char32_t cp) const { return impl_->emoji && FT_Get_Char_Index(impl_->emoji, cp) != 0; }

// ---- fallback fonts -----------------------------------------------------------------------

FT_Face FontFaces::Impl::fallback_face(char32_t cp, FontRole role) {
  if (!lib) return nullptr;
  auto& answers = fallback_for[role == FontRole::Mono ? 1 : 0];
  auto known = answers.find(cp);
  if (known != answers.end()) return known->second == NO_FALLBACK ? nullptr : fallbacks[known->second].face;
  int pick = NO_FALLBACK;
  const FontSpacing spacing = role == FontRole::Mono ? FontSpacing::Monospace : FontSpacing::Proportional;
  if (std::optional<FontFile> file = finder.font_for(cp, spacing)) {
    auto same = std::find_if(fallbacks.begin(), fallbacks.end(), [&](const Fallback& f) { return f.file == *file; });
    if (same != fallbacks.end()) {
      pick = static_cast<int>(same - fallbacks.begin());
    } else {
      FT_Face face = nullptr;
      // A file that will not open is remembered too (a null face), so it is tried only once.
      if (FT_New_Face(lib, file->path.c_str(), file->index, &face) != 0) face = nullptr;
      fallbacks.push_back(Fallback{*file, face});
      pick = static_cast<int>(fallbacks.size() - 1);
    }
    if (!fallbacks[pick].face || FT_Get_Char_Index(fallbacks[pick].face, cp) == 0) pick = NO_FALLBACK;
  }
  answers[cp] = pick;
  return pick == NO_FALLBACK ? nullptr : fallbacks[pick].face;
}

bool FontFaces::fallback_covers(char32_t cp) { return impl_->fallback_face(cp, FontRole::Mono) != nullptr; }

size_t FontFaces::fallback_fonts_opened() const {
  return static_cast<size_t>(std::count_if(impl_->fallbacks.begin(), impl_->fallbacks.end(),
                                           [](const Impl::Fallback& f) { return f.face != nullptr; }));
}

bool FontFaces::font_list_read() const { return impl_->finder.consulted(); }

LineMetrics FontFaces::metrics(FontRole role, float size) {
  auto key = std::make_tuple(static_cast<int>(role), static_cast<int>(builder_pixels(size)));
  auto it = impl_->metrics.find(key);
  if (it != impl_->metrics.end()) return it->second;
  LineMetrics m;
  m.size = builder_pixels(size);
  m.ascent = std::round(m.size * 0.8f);
  m.descent = m.ascent - m.size;
  m.em = m.size * 0.86f;
  m.cell = m.size * 0.52f;
  FT_Face face = impl_->text_face(role);
  if (face && request_real_dim(face, size)) {
    m.ascent = ceil26_6(face->size->metrics.ascender);
    m.descent = ceil26_6(face->size->metrics.descender);
    m.em = static_cast<float>(FT_MulFix(face->units_per_EM, face->size->metrics.y_scale)) / 64.0f;
    if (FT_Load_Char(face, '0', FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) == 0)
      m.cell = ceil26_6(face->glyph->metrics.horiAdvance);
  }
  impl_->metrics[key] = m;
  return m;
}

namespace {

// Puts a glyph on the grid of its font. A combining mark advances by nothing, its ink moved back
// by the advance its font gave it, so it lands on the character before (a monospace font
// centres a mark in a cell of its own). In the code font every other glyph advances by its
// character's columns, its ink centred there; a format character there shows nothing.
void fit_to_columns(GlyphBitmap& g, char32_t cp, const LineMetrics& m, FontRole role) {
  if (is_combining_mark(cp)) {
    g.offset_x -= g.advance;
    g.advance = 0;
    return;
  }
  if (role != FontRole::Mono || m.cell <= 0) return;
  const uint32_t columns = char_columns(cp);
  if (columns == 0) {
    g = blank_glyph(0);
    return;
  }
  const float advance = static_cast<float>(columns) * m.cell;
  g.offset_x += std::floor((advance - g.advance) / 2.0f);
  g.advance = advance;
}

// Letters, marks and digits of a script. Symbola draws a few of them too (some ideographs), in
// its own style: for those a font of the script comes first.
bool is_script_character(char32_t cp) {
  return (U_GET_GC_MASK(static_cast<UChar32>(cp)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

}  // namespace

GlyphBitmap FontFaces::render(char32_t cp, FontRole role, float size) {
  Impl& d = *impl_;
  LineMetrics m = metrics(role, size);
  if (is_invisible_code_point(cp)) return blank_glyph(0);
  std::optional<GlyphBitmap> g;
  // Above the BMP a symbol is mostly an emoji: colour first. In the BMP the text faces win
  // (arrows and dingbats look like the text around them).
  const bool emoji_first = cp > 0xFFFF;
  const bool script = is_script_character(cp);
  auto from_fallback = [&] {
    if (FT_Face face = d.fallback_face(cp, role)) g = d.render_coverage(face, cp, m, true);
  };
  if (emoji_first) g = d.render_emoji(cp, m, role);
  for (FT_Face face : {d.text_face(role), d.other_text_face(role), d.powerline})
    if (!g) g = d.render_coverage(face, cp, m, false);
  if (!g && script) from_fallback();
  if (!g) g = d.render_coverage(d.symbols, cp, m, false);
  if (!g && !emoji_first) g = d.render_emoji(cp, m, role);
  if (!g && !script) from_fallback();
  if (!g) g = d.render_box(m);
  fit_to_columns(*g, cp, m, role);
  return std::move(*g);
}

// ---- colour emoji ------------------------------------------------------------------------

std::optional<GlyphBitmap> FontFaces::Impl::render_emoji(char32_t cp, const LineMetrics& m, FontRole role) {
  if (!emoji || FT_Get_Char_Index(emoji, cp) == 0) return std::nullopt;
  // The font has fixed-size strikes only (CBDT): take the smallest one at least as high as
  // we need, else the largest.
  float want = std::max(1.0f, std::round(m.size * 0.88f));
  int pick = 0;
  for (int i = 0; i < emoji->num_fixed_sizes; ++i) {
    int h = emoji->available_sizes[i].height;
    int best = emoji->available_sizes[pick].height;
    bool fits = h >= want, best_fits = best >= want;
    if ((fits && (!best_fits || h < best)) || (!fits && !best_fits && h > best)) pick = i;
  }
  if (FT_Select_Size(emoji, pick) != 0) return std::nullopt;
  if (FT_Load_Char(emoji, cp, FT_LOAD_COLOR) != 0) return std::nullopt;
  const FT_Bitmap& bm = emoji->glyph->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_BGRA || bm.width == 0 || bm.rows == 0 || bm.pitch <= 0) return std::nullopt;

  float scale = want / static_cast<float>(bm.rows);
  GlyphBitmap g;
  g.source = GlyphSource::Emoji;
  float advance = role == FontRole::Mono ? static_cast<float>(std::max<uint32_t>(char_columns(cp), 1)) * m.cell : 0;
  if (role == FontRole::Mono && advance > 0 && bm.width * scale > advance) scale = advance / static_cast<float>(bm.width);
  g.width = std::max(1, static_cast<int>(std::lround(bm.width * scale)));
  g.height = std::max(1, static_cast<int>(std::lround(bm.rows * scale)));
  g.rgba = scale_bgra_premultiplied(bm.buffer, static_cast<int>(bm.width), static_cast<int>(bm.rows), bm.pitch,
                                    g.width, g.height);
  if (role == FontRole::Mono) {
    g.advance = advance;
    g.offset_x = std::floor((advance - static_cast<float>(g.width)) / 2.0f);
  } else {
    g.advance = static_cast<float>(g.width + 2);
    g.offset_x = 1;
  }
  float top = std::round(m.ascent - static_cast<float>(emoji->glyph->bitmap_top) * scale);
  g.offset_y = std::clamp(top, 0.0f, std::max(0.0f, m.size - static_cast<float>(g.height)));
  return g;
}

// ---- coverage glyphs (tinted like text) ---------------------------------------------------

std::optional<GlyphBitmap> FontFaces::Impl::render_coverage(FT_Face face, char32_t cp, const LineMetrics& m,
                                                            bool fallback) {
  if (!face || FT_Get_Char_Index(face, cp) == 0) return std::nullopt;
  if (!(fallback ? request_em(face, m.em) : request_real_dim(face, m.size))) return std::nullopt;
  if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return std::nullopt;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  const float advance = ceil26_6(slot->metrics.horiAdvance);
  if (bm.width == 0 || bm.rows == 0) return blank_glyph(advance);
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) return std::nullopt;
  GlyphBitmap g;
  g.source = fallback ? GlyphSource::Fallback
             : face == symbols && symbols != ui && symbols != mono ? GlyphSource::Symbols
                                                                   : GlyphSource::TextFont;
  g.width = static_cast<int>(bm.width);
  g.height = static_cast<int>(bm.rows);
  g.rgba.resize(static_cast<size_t>(g.width) * g.height * 4);
  for (int y = 0; y < g.height; ++y) {
    const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < g.width; ++x) {
      uint8_t a = bm.pixel_mode == FT_PIXEL_MODE_GRAY ? row[x] : ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255;
      uint8_t* px = &g.rgba[(static_cast<size_t>(y) * g.width + x) * 4];
      px[0] = px[1] = px[2] = 255;
      px[3] = a;
    }
  }
  g.offset_x = static_cast<float>(slot->bitmap_left);
  g.offset_y = m.ascent - static_cast<float>(slot->bitmap_top);
  g.advance = advance;
  return g;
}

// ---- the box for what no font has ----------------------------------------------------------

GlyphBitmap FontFaces::Impl::render_box(const LineMetrics& m) const {
  GlyphBitmap g;
  g.source = GlyphSource::Box;
  g.width = std::max(3, static_cast<int>(std::lround(m.em * 0.5f)));
  g.height = std::max(4, static_cast<int>(std::lround(m.em * 0.7f)));
  float margin = std::max(1.0f, std::round(m.em * 0.08f));
  g.rgba.assign(static_cast<size_t>(g.width) * g.height * 4, 0);
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      bool edge = x == 0 || y == 0 || x == g.width - 1 || y == g.height - 1;
      uint8_t* px = &g.rgba[(static_cast<size_t>(y) * g.width + x) * 4];
      px[0] = px[1] = px[2] = 255;
      px[3] = edge ? 255 : 0;
    }
  g.advance = static_cast<float>(g.width) + 2 * margin;
  g.offset_x = std::floor((g.advance - static_cast<float>(g.width)) / 2.0f);
  g.offset_y = std::max(0.0f, m.ascent - static_cast<float>(g.height));
  return g;
}

// ---- scaling -------------------------------------------------------------------------------

std::vector<uint8_t> scale_bgra_premultiplied(const uint8_t* src, int src_w, int src_h, int src_pitch, int dst_w,
                                              int dst_h) {
  std::vector<uint8_t> out(static_cast<size_t>(std::max(dst_w, 0)) * std::max(dst_h, 0) * 4, 0);
  if (!src || src_w <= 0 || src_h <= 0 || dst_w <= 0 || dst_h <= 0) return out;
  // Box filter over the exact source area of each target pixel, in premultiplied space (so
  // transparent pixels do not darken the edges), separable: rows first, then columns.
  const double fx = static_cast<double>(src_w) / dst_w, fy = static_cast<double>(src_h) / dst_h;
  std::vector<float> rows(static_cast<size_t>(src_h) * dst_w * 4, 0.0f);
  for (int y = 0; y < src_h; ++y) {
    const uint8_t* line = src + static_cast<ptrdiff_t>(y) * src_pitch;
    for (int x = 0; x < dst_w; ++x) {
      double x0 = x * fx, x1 = (x + 1) * fx;
      float acc[4] = {0, 0, 0, 0};
      for (int sx = static_cast<int>(x0); sx < src_w && sx < x1; ++sx) {
        float w = static_cast<float>(std::min(x1, sx + 1.0) - std::max(x0, static_cast<double>(sx)));
        const uint8_t* p = line + static_cast<ptrdiff_t>(sx) * 4;  // B G R A
        acc[0] += w * p[2];
        acc[1] += w * p[1];
        acc[2] += w * p[0];
        acc[3] += w * p[3];
      }
      float* r = &rows[(static_cast<size_t>(y) * dst_w + x) * 4];
      for (int c = 0; c < 4; ++c) r[c] = acc[c] / static_cast<float>(fx);
    }
  }
  for (int y = 0; y < dst_h; ++y) {
    double y0 = y * fy, y1 = (y + 1) * fy;
    for (int x = 0; x < dst_w; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (int sy = static_cast<int>(y0); sy < src_h && sy < y1; ++sy) {
        float w = static_cast<float>(std::min(y1, sy + 1.0) - std::max(y0, static_cast<double>(sy)));
        const float* r = &rows[(static_cast<size_t>(sy) * dst_w + x) * 4];
        for (int c = 0; c < 4; ++c) acc[c] += w * r[c];
      }
      for (float& v : acc) v /= static_cast<float>(fy);
      uint8_t* px = &out[(static_cast<size_t>(y) * dst_w + x) * 4];
      float a = std::clamp(acc[3], 0.0f, 255.0f);
      if (a < 0.5f) continue;  // fully transparent stays (0, 0, 0, 0)
      // Un-premultiply: the atlas holds straight alpha, as ImGui's shader expects.
      for (int c = 0; c < 3; ++c) px[c] = static_cast<uint8_t>(std::clamp(acc[c] * 255.0f / a + 0.5f, 0.0f, 255.0f));
      px[3] = static_cast<uint8_t>(a + 0.5f);
    }
  }
  return out;
}

}  // namespace tarn
