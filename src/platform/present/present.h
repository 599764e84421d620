// Putting part of a frame on screen without a swap: copies a rectangle of the current GL
// drawable's back buffer to the window (GLX_MESA_copy_sub_buffer on Linux, which Mesa's
// software renderer offers). Main thread, with the window's GL context current.
// Mesa's software renderer reads the window's size only after a swap: a back buffer that is
// never swapped keeps the size the window had at the start, and a copy sized for a taller
// window reaches outside it (the X server refuses it with BadValue). After the window changed
// size, sync_back_buffer_size must run before the next frame is drawn.
#pragma once

namespace tarn {

// Whether copy_back_buffer_rect works for the current context's drawable.
bool back_buffer_rect_copy_available();
// Copies the rectangle (GL window coordinates: origin bottom left) of the back buffer to the
// window; false when unavailable.
bool copy_back_buffer_rect(int x, int y, int width, int height);
// Makes the driver take the window's present size for the back buffer (a swap, whose picture
// the next frame, drawn whole, covers). Does nothing where copying is unavailable.
void sync_back_buffer_size();

}  // namespace tarn
