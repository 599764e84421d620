// The zoom controls of the image and PDF views, with the view's info text, in one row.
// Main thread, inside a frame.
#pragma once
#include <string>

#include "document/document.h"

namespace tarn {

inline constexpr float ZOOM_MIN = 0.05f;
inline constexpr float ZOOM_MAX = 16.0f;

// Draws "−", the zoom in percent, "+", "Fit" and "1:1", then `info`. `effective` is the zoom
// this frame shows (the fit factor under Fit). Ctrl + mouse wheel over the current window
// zooms too. Changes only `zoom`: a Custom factor within ZOOM_MIN..ZOOM_MAX, or Fit.
void zoom_bar(ViewerZoom& zoom, const std::string& info, float effective);

// The factor after `steps` zoom steps (negative: out) from `from`, within the range.
float zoom_step(float from, float steps);

}  // namespace tarn
