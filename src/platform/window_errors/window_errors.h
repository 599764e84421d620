// What the editor does when the window system reports a fault. Linux (X11): a protocol error
// (a request of ours, of GLFW's or of the GL driver's that the server refused) is written to
// standard error and the editor carries on, where Xlib's default handler would end the process
// with the user's work in it. A lost connection to the display still ends the process, at once
// and without running exit handlers, so nothing is left half written on the way out.
// macOS: nothing to install. Main thread only.
#pragma once

namespace tarn {

// Installs both handlers. GLFW puts Xlib's default handler back after some of its own requests,
// so the run loop calls this again each turn (it only swaps two pointers).
void keep_window_errors_nonfatal();

}  // namespace tarn
