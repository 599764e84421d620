#include "viewers/zoom_math.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace tarn {

float zoom_out(float effective) { return std::max(effective / ZOOM_STEP, ZOOM_MIN); }

float zoom_in(float effective) { return std::min(effective * ZOOM_STEP, ZOOM_MAX); }

float zoom_by(float effective, float factor) { return std::clamp(effective * factor, ZOOM_MIN, ZOOM_MAX); }

float wheel_zoom_factor(float wheel) { return wheel == 0.0f ? 1.0f : std::pow(ZOOM_STEP, wheel); }

std::string zoom_percent_text(float effective) {
  // nearbyint rounds ties to even in the default rounding mode, unlike lround.
  const float percent = 100.0f * effective;
  return std::to_string(static_cast<long long>(std::nearbyint(percent))) + "%";
}

}  // namespace tarn
