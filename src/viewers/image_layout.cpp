/*
 * Pure arithmetic for showing a zoomed picture: the space before it, the view its scrollbars leave
 * and the checkerboard squares to paint, with no state kept between calls.
 */
#include "viewers/image_layout.h"

#include <algorithm>
#include <cmath>

namespace tarn {

ImageMargins image_margins(float avail_w, float avail_h, float shown_w, float shown_h) {
  return ImageMargins{std::max((avail_w - shown_w) / 2.0f, 0.0f), std::max((avail_h - shown_h) / 2.0f, 0.0f)};
}

PointSize scroll_view_size(float outer_w, float outer_h, float content_w, float content_h, float scrollbar) {
  bool vertical = content_h > outer_h;
  const bool horizontal = content_w > outer_w - (vertical ? scrollbar : 0.0f);
  // A horizontal bar takes height and can force a vertical one: a 100 × 100 area with 10-point
  // bars and 120 × 95 content leaves 90 × 90.
  if (horizontal && !vertical) vertical = content_h > outer_h - scrollbar;
  return PointSize{outer_w - (vertical ? scrollbar : 0.0f), outer_h - (horizontal ? scrollbar : 0.0f)};
}

CheckerSquares checker_squares(const ScreenRect& picture, const ScreenRect& visible) {
  const ScreenRect v{std::max(picture.x0, visible.x0), std::max(picture.y0, visible.y0),
                     std::min(picture.x1, visible.x1), std::min(picture.y1, visible.y1)};
  if (v.empty() || picture.empty()) return {};
  // Rounded outwards so partly visible squares count: 30 to 50 points from the origin gives 2 up
  // to 5 (excluded).
  auto first = [](float from, float origin) { return int64_t(std::floor((from - origin) / CHECKER_SQUARE)); };
  auto past = [](float to, float origin) { return int64_t(std::ceil((to - origin) / CHECKER_SQUARE)); };
  return CheckerSquares{first(v.y0, picture.y0), past(v.y1, picture.y0), first(v.x0, picture.x0),
                        past(v.x1, picture.x0)};
}

}  // namespace tarn
