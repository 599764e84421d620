// Where a zoomed picture sits in its scroll area and which squares of the checkerboard under
// it are painted. Pure; the image view draws with these.
#pragma once
#include <cstdint>

namespace tarn {

// The checkerboard behind a picture: a dark base with lighter squares, so transparent parts
// stay recognisable in every theme. Squares are anchored at the picture's top-left corner, so
// they scroll with it; the top-left one is light.
inline constexpr uint32_t CHECKER_BASE_RGB = 0x323232;
inline constexpr uint32_t CHECKER_SQUARE_RGB = 0x414141;
inline constexpr float CHECKER_SQUARE = 12.0f;

struct ImageMargins {
  float x = 0, y = 0;
};
// The space before a picture shown `shown_w` × `shown_h` points large in a view of `avail_w` ×
// `avail_h`: half the free space in each direction, none where the picture is larger.
ImageMargins image_margins(float avail_w, float avail_h, float shown_w, float shown_h);

struct PointSize {
  float w = 0, h = 0;
};
// The view a scroll area of `outer_w` × `outer_h` points leaves for content of `content_w` ×
// `content_h`: less the scrollbars (`scrollbar` thick) that the content needs, a vertical one
// first, as ImGui decides them.
PointSize scroll_view_size(float outer_w, float outer_h, float content_w, float content_h, float scrollbar);

struct ScreenRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return !(x0 < x1 && y0 < y1); }
};

// The squares of the picture rectangle `picture` that touch `visible` (the part of it on
// screen): rows row_begin up to row_end (excluded), columns likewise; none when nothing shows.
// Bounded by the visible area, however large the picture.
struct CheckerSquares {
  int64_t row_begin = 0, row_end = 0, col_begin = 0, col_end = 0;
  int64_t count() const { return (row_end - row_begin) * (col_end - col_begin); }
};
CheckerSquares checker_squares(const ScreenRect& picture, const ScreenRect& visible);
// Whether square (row, col) is painted in the lighter colour.
inline bool checker_square_light(int64_t row, int64_t col) { return (row + col) % 2 == 0; }

}  // namespace tarn
