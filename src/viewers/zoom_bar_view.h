// The zoom controls of the image and PDF views, with the view's info text, in one row, and the
// zoom gesture over the area its caller names. Main thread, inside a frame.
#pragma once
#include <string>

#include <imgui.h>

#include "document/document.h"
#include "viewers/zoom_math.h"

namespace tarn {

// Draws "−", the zoom in percent, "+", "1:1" and "Fit", then `info`. `effective` is the zoom
// this frame shows (the fit factor under Fit). Changes only `zoom`: a Custom factor within
// ZOOM_MIN..ZOOM_MAX, or Fit; the change shows from the next frame.
void zoom_bar(ViewerZoom& zoom, const std::string& info, float effective);

// The frame's zoom gesture, `factor` (frame_zoom_factor: a pinch, or Ctrl + wheel), applied
// when it is not 1 and the pointer lies within min..max, cut to the current window's visible
// part, with no other window over it: zoom = Custom of effective × factor within the bounds.
// The image view passes its whole pane, the PDF view its page bar's row. True when it zoomed.
bool apply_zoom_gesture(ViewerZoom& zoom, float effective, float factor, ImVec2 min, ImVec2 max);

}  // namespace tarn
