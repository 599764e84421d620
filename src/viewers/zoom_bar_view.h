// The zoom controls of the image and PDF views, with the view's info text, in one row.
// Main thread, inside a frame.
#pragma once
#include <string>

#include "document/document.h"
#include "viewers/zoom_math.h"

namespace tarn {

// Draws "−", the zoom in percent, "+", "1:1" and "Fit", then `info`. `effective` is the zoom
// this frame shows (the fit factor under Fit). Ctrl + mouse wheel over the current window
// zooms too. Changes only `zoom`: a Custom factor within ZOOM_MIN..ZOOM_MAX, or Fit.
void zoom_bar(ViewerZoom& zoom, const std::string& info, float effective);

}  // namespace tarn
