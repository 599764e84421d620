// The zoom steps of the image and PDF views, kept apart from the bar that draws them so the
// arithmetic can be checked on its own. Every change starts from the zoom shown this frame
// (the fitted factor under Fit). Pure.
#pragma once
#include <string>

namespace tarn {

inline constexpr float ZOOM_MIN = 0.05f;
inline constexpr float ZOOM_MAX = 16.0f;
inline constexpr float ZOOM_STEP = 1.25f;

// "−": one step out, never below ZOOM_MIN (a fit already below it comes up to it).
float zoom_out(float effective);
// "+": one step in, never above ZOOM_MAX (a fit below ZOOM_MIN may stay below it).
float zoom_in(float effective);
// A pinch or Ctrl + wheel: `factor` times the shown zoom, within ZOOM_MIN..ZOOM_MAX.
float zoom_by(float effective, float factor);
// The factor of `wheel` notches of Ctrl + wheel: one zoom step per notch, 1 for none.
float wheel_zoom_factor(float wheel);
// The percentage label: 100 × zoom to the nearest whole number, a tie to the even one.
std::string zoom_percent_text(float effective);

}  // namespace tarn
