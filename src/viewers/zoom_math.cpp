/*
 * Computes zoom factors, their label and the scroll that holds a picture point still. Take
 * picture_point_under with the old zoom and scroll first, then give its result to
 * scroll_keeping_point with the new zoom.
 */
#include "viewers/zoom_math.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace tarn {

float zoom_out(float effective) { return std::max(effective / ZOOM_STEP, ZOOM_MIN); }

float zoom_in(float effective) { return std::min(effective * ZOOM_STEP, ZOOM_MAX); }

float zoom_by(float effective, float factor) { return std::clamp(effective * factor, ZOOM_MIN, ZOOM_MAX); }

// Notches multiply: two up give 1.5625, one down gives 0.8.
float wheel_zoom_factor(float wheel) { return wheel == 0.0f ? 1.0f : std::pow(ZOOM_STEP, wheel); }

float frame_zoom_factor(float pinch, bool zoom_modifier, float wheel) {
  if (pinch != 1.0f && pinch > 0.0f) return pinch;
  return zoom_modifier ? wheel_zoom_factor(wheel) : 1.0f;
}

float picture_point_under(float scroll, float view_offset, float margin, float zoom) {
  // The floor keeps a zoom of 0 from dividing by zero.
  return (scroll + view_offset - margin) / std::max(zoom, 1e-6f);
}

float scroll_keeping_point(float picture_point, float view_offset, float picture_size, float zoom, float view_size) {
  const float shown = picture_size * zoom;
  if (shown <= view_size) return 0.0f;  // centred, nothing to scroll
  // Point 300 at zoom 2 under offset 100 needs scroll 500.
  return std::clamp(picture_point * zoom - view_offset, 0.0f, shown - view_size);
}

std::string zoom_percent_text(float effective) {
  // nearbyint rounds ties to even in the default rounding mode, unlike lround.
  const float percent = 100.0f * effective;
  return std::to_string(static_cast<long long>(std::nearbyint(percent))) + "%";
}

}  // namespace tarn
