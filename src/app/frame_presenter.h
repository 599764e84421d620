// Puts ImGui's draw data on screen at the least cost: a frame equal to the one shown is not
// drawn at all; a changed frame is drawn again only inside its damaged rectangles, into a
// framebuffer that keeps the last frame, then copied to the window. That framebuffer is the
// window's back buffer where the driver can copy part of it to the window (it is then swapped
// only to take a new window size, and the frame after is drawn whole), else one of our own
// (a back buffer is undefined after a swap).
// Main thread, with the window's GL context current.
//   TARN_FULL_FRAMES=1   every changed frame is drawn in full (for comparisons)
//   TARN_FRAME_MOVES=0   no pixels are moved: a scrolled pane is drawn again (for comparisons)
//   TARN_FRAME_CHECK=F   each frame drawn is also drawn in full and compared pixel by pixel
//                        (moved pixels of a scaled picture may be off by two shades); one line
//                        per frame is appended to file F ("damaged|full size WxH rects N area A
//                        [moved DX,DY ]mismatched M"), and the frame's pixels (RGBA, top row
//                        first) replace file F.rgba
// A frame whose damage holds a move (a scrolled pane) first moves those pixels within the kept
// framebuffer, then redraws its rectangles.
#pragma once
#include <imgui.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_damage.h"

namespace tarn {

enum class Presented : uint8_t {
  Unchanged,  // equal to the frame shown: nothing drawn
  OnScreen,   // the damage went to the window already
  NeedsSwap,  // the back buffer holds the new frame
  Outdated,   // the window changed size while the frame was made: nothing drawn, make another
};

class FramePresenter {
 public:
  FramePresenter();
  ~FramePresenter();
  FramePresenter(const FramePresenter&) = delete;
  FramePresenter& operator=(const FramePresenter&) = delete;

  // The window's size in pixels now, asked of the window system (none where unknown).
  using WindowSizeNow = std::function<std::optional<std::array<int, 2>>()>;
  // Loads the GL entry points it needs; false when the context lacks framebuffer objects (then
  // every changed frame is drawn straight into the window in full).
  bool init(WindowSizeNow window_size_now = {});
  // Draws `data` over `clear`. `force_full` after a change the draw data does not show (a new
  // font texture); a new clear colour is drawn in full by itself. `new_textures`: the textures
  // uploaded since the last frame presented, drawn again wherever they are (a reused texture
  // name shows no change in the draw data). `resized`: the window changed size since the last
  // frame presented (even when it came back to the same size), so the driver's back buffer must
  // take the window's size before anything is drawn; drawn in full.
  Presented present(ImDrawData& data, const ImVec4& clear, bool force_full,
                    const std::vector<uint64_t>& new_textures = {}, bool resized = false);
  // After the swap of a NeedsSwap frame: the frame is on screen (the frame check is written).
  void on_screen();

 private:
  struct Target {
    unsigned fbo = 0;
    unsigned color = 0;
  };
  bool ensure_target(Target& t, int w, int h);
  void release(Target& t);
  void draw_full(ImDrawData& data, const ImVec4& clear, int w, int h);
  void draw_rect(ImDrawData& data, const ImVec4& clear, const PixelRect& r, int w, int h);
  // Moves pixels within framebuffer `fbo` (0: the window's back buffer) of height `h`.
  void move_pixels(const PixelMove& move, unsigned fbo, int h);
  // `drawn_in`: the framebuffer the damaged frame went to (0: the window's back buffer).
  void check_against_full(ImDrawData& data, const ImVec4& clear, const Damage& damage, int w, int h,
                          unsigned drawn_in);

  WindowSizeNow window_size_now_;
  bool fbo_ok_ = false;
  bool always_full_ = false;
  bool moves_ = true;
  std::string check_file_;
  Target frame_;
  Target check_;
  int width_ = 0;
  int height_ = 0;
  std::optional<uint64_t> shown_hash_;
  DrawRecord shown_;
  ImVec4 shown_clear_;
  std::vector<std::unique_ptr<ImDrawList>> scratch_;  // the triangles of one damaged rectangle
  struct PendingCheck {
    std::string line;
    std::vector<unsigned char> pixels;
  } pending_check_;
};

}  // namespace tarn
