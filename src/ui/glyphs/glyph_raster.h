// The FreeType side of the glyph layer: the font faces, which code points they cover, and the
// pixels of the glyphs we place in the atlas ourselves (code points ImGui's 16-bit characters
// cannot hold). No ImGui here; main thread only (FreeType faces keep a current size).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace tarn {

struct FontPaths;

// Which face a glyph is measured against: the interface font or the code font.
enum class FontRole : uint8_t { Ui, Mono };

// Where a custom glyph's pixels came from.
enum class GlyphSource : uint8_t { Emoji, TextFont, Symbols, Box };

// A glyph ready for the atlas: straight-alpha RGBA rows, its place relative to the line's
// top-left corner, and how far the pen moves after it.
struct GlyphBitmap {
  int width = 1;
  int height = 1;
  float offset_x = 0;
  float offset_y = 0;
  float advance = 0;
  GlyphSource source = GlyphSource::Box;
  std::vector<uint8_t> rgba;  // width * height * 4

  // Colour glyphs keep their own colours; the rest are white coverage that text colour tints.
  bool colour() const { return source == GlyphSource::Emoji; }
};

// Line metrics of a face at a pixel size (ImGui's meaning: ascender - descender = size).
struct LineMetrics {
  float size = 0;
  float ascent = 0;  // rounded up, as ImGui's FreeType builder places the baseline
  float em = 0;      // pixels per em
  float cell = 0;    // advance of "0" (the code font's cell width)
};

class FontFaces {
 public:
  explicit FontFaces(const FontPaths& paths);
  ~FontFaces();
  FontFaces(const FontFaces&) = delete;
  FontFaces& operator=(const FontFaces&) = delete;

  // The raw font files, read once (the atlas borrows them on every rebuild); empty when the
  // file is missing or unreadable.
  const std::string& ui_data() const;
  const std::string& mono_data() const;
  const std::string& symbols_data() const;
  const std::string& powerline_data() const;

  // True when a text face (interface, code, symbols, Powerline) has a glyph for `cp`.
  bool text_faces_cover(char32_t cp) const;
  bool emoji_covers(char32_t cp) const;

  LineMetrics metrics(FontRole role, float size);

  // The glyph of `cp` for the font of `role` at `size` pixels: the emoji font's colour bitmap
  // scaled down, else the role's own face, else Symbola (white coverage), else a box outline.
  // Results are cached per code point, role and size.
  const GlyphBitmap& render(char32_t cp, FontRole role, float size);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Code points that never show ink (variation selectors, zero-width joiners and spaces, tags):
// they get invisible zero-width glyphs instead of a replacement mark.
bool is_invisible_code_point(char32_t cp);

// Area-averaging downscale of premultiplied BGRA (FreeType's colour bitmaps) into straight
// RGBA of `dst_w` × `dst_h`. Exposed for tests.
std::vector<uint8_t> scale_bgra_premultiplied(const uint8_t* src, int src_w, int src_h, int src_pitch, int dst_w,
                                              int dst_h);

}  // namespace tarn
