// One picture frame at a zoom, centred in the free space of the current scroll area, over a
// checkerboard (so transparency shows). Main thread, inside a frame.
#pragma once
#include "document/document.h"

namespace tarn {

// `width` × `height` is the picture's size in pixels; the frame must be uploaded to show (a
// pending one leaves the checkerboard alone).
void image_view(float width, float height, float zoom, const ImageFrame& frame);

}  // namespace tarn
