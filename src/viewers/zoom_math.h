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
// The frame's zoom gesture: the pinch's scale when a pinch moved (`pinch` != 1), else the
// factor of `wheel` notches when the zoom modifier is held, else 1 (no gesture).
float frame_zoom_factor(float pinch, bool zoom_modifier, float wheel);

// Keeping the point under the pointer in place while the zoom changes, along one axis of a
// scroll area showing a picture (offsets in points from the view's leading edge):
// the picture pixel shown at `view_offset` of the view, scrolled by `scroll`, with the picture
// placed `margin` into the content at `zoom` (it may lie outside the picture, over a margin);
float picture_point_under(float scroll, float view_offset, float margin, float zoom);
// and the scroll that puts `picture_point` back at `view_offset` once the picture of
// `picture_size` pixels shows at `zoom` in a view `view_size` long: centred (scroll 0) when it
// fits, else within 0 .. shown size - view size.
float scroll_keeping_point(float picture_point, float view_offset, float picture_size, float zoom, float view_size);

// The percentage label: 100 × zoom to the nearest whole number, a tie to the even one.
std::string zoom_percent_text(float effective);

}  // namespace tarn
