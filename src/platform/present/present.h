// Putting part of a frame on screen without a swap: copies a rectangle of the current GL
// drawable's back buffer to the window (GLX_MESA_copy_sub_buffer on Linux, which Mesa's
// software renderer offers). Main thread, with the window's GL context current.
#pragma once

namespace tarn {

// Whether copy_back_buffer_rect works for the current context's drawable.
bool back_buffer_rect_copy_available();
// Copies the rectangle (GL window coordinates: origin bottom left) of the back buffer to the
// window; false when unavailable.
bool copy_back_buffer_rect(int x, int y, int width, int height);

}  // namespace tarn
