// Running whole frames without a window or renderer: an ImGui context with a built font atlas
// (through the glyph layer), input fed through our queue. Used by tests and benchmarks.
#pragma once
#include <cstdint>
#include <memory>

#include "window/app_state.h"
#include "ui/input/input.h"

struct ImGuiContext;

namespace tarn {

class GlyphLayer;

// A WindowHost that records what the interface asked of the window.
class RecordingWindowHost : public WindowHost {
 public:
  void set_title(const std::string& t) override { title = t; }
  bool is_maximized() const override { return maximized; }
  bool is_fullscreen() const override { return fullscreen; }
  void set_maximized(bool m) override { maximized = m; }
  void start_drag() override { ++drags; }
  std::string title;
  bool maximized = false;
  bool fullscreen = false;
  int drags = 0;
};

class HeadlessUi {
 public:
  explicit HeadlessUi(float width = 1100.0f, float height = 720.0f);
  ~HeadlessUi();
  HeadlessUi(const HeadlessUi&) = delete;
  HeadlessUi& operator=(const HeadlessUi&) = delete;

  // Wires the app to this host (window host, context handle sizes, exit hook untouched).
  void attach(AppState& app);
  // Runs one frame of run_frame with the given input (cleared afterwards, except pointer
  // events that wait for a later frame), drawn again, as the window host does, while it asked
  // for glyphs the atlas lacked.
  void frame(AppState& app, FrameInput& input, float dt = 1.0f / 60.0f);
  void frame(AppState& app);
  // Reads a queue of events as the window host reads its own: a frame at a time through
  // next_frame_input, until the queue is empty (at most `max_frames` frames); the frames run.
  int read_queue(AppState& app, FrameInput& queue, int max_frames = 1000);

  // The window's inner size from the next frame on, as a resize of the real window gives it.
  void resize(AppState& app, float width, float height);

  // Pointer state for the next frame (ImGui reads it at NewFrame).
  void mouse_move(float x, float y);
  void mouse_button(int button, bool down);

  // The stand-in GPU's texture size limit (16384 by default, as common drivers have), and
  // the uploads it was asked for beyond it (none, when pictures are tiled as they must be).
  void set_texture_limit(uint32_t max_side);
  size_t oversized_uploads() const { return textures_->oversized; }
  size_t uploads() const { return textures_->uploads; }

  // False when the last frame still lacked glyphs after its redraws (the window host would
  // not have shown it).
  bool glyphs_ready() const { return glyphs_ready_; }
  RecordingWindowHost& window() { return window_; }
  GlyphLayer& glyphs() { return *glyphs_; }
  float width() const { return width_; }
  float height() const { return height_; }

 private:
  float width_, height_;
  RecordingWindowHost window_;
  std::unique_ptr<GlyphLayer> glyphs_;
  ::ImGuiContext* ctx_ = nullptr;
  struct TextureCounts {
    size_t uploads = 0;
    size_t oversized = 0;
    uint64_t next_id = 2;  // after the font atlas's
    uint32_t max_side = 16384;
  };
  std::shared_ptr<TextureCounts> textures_ = std::make_shared<TextureCounts>();
  bool glyphs_ready_ = true;
};

}  // namespace tarn
