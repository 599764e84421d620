// The window host: GLFW + OpenGL 3.2 core + ImGui 1.86, and our run loop. It waits for events
// with a timeout (an idle editor uses no CPU), keeps the repaint deadlines of GuiHandle,
// collects keyboard events into our queue in arrival order, and calls run_frame. Each time it
// goes idle it marks the window (platform/window_idle), for whatever drives it from outside.
#pragma once
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/memory_release.h"
#include "core/gui_handle.h"
#include "core/result.h"
#include "core/rgba_image.h"
#include "window/app_state.h"
#include "ui/input/input.h"

struct GLFWwindow;

namespace tarn {

class FramePresenter;
class GlyphLayer;

struct WindowOptions {
  std::string title = "Tarn";
  std::array<int, 2> size{1100, 720};
  std::array<int, 2> min_size{400, 300};
  // Makes the window's icon; called once the first frame is on screen (the first picture does
  // not wait for a decode). None, or one that gives none: no icon.
  std::function<std::optional<RgbaImage>()> icon;
};

class GlfwHost : public WindowHost {
 public:
  GlfwHost();
  ~GlfwHost() override;

  // Creates the window, the GL context and ImGui; an error text when any cannot be made.
  Status open(const WindowOptions& options);
  GuiContextRef context() const { return ctx_; }
  // Runs frames until the process ends (run_frame ends it through app.exit_process) or the
  // window system goes away.
  void run(AppState& app);

  // WindowHost
  void set_title(const std::string& title) override;
  bool is_maximized() const override;
  bool is_fullscreen() const override;
  void set_maximized(bool maximized) override;
  void start_drag() override {}

 private:
  using clock = std::chrono::steady_clock;
  // With nothing scheduled the loop still looks every half second (the caret's period), for
  // what no event announces, such as a file changed on disk.
  static constexpr std::chrono::milliseconds IDLE_TICK{500};

  void show_title();
  // True when the callbacks queued input or saw the pointer or the window change.
  bool has_input() const;
  // Sleeps until a frame is wanted: input, a due repaint deadline (`deadline` keeps the
  // earliest one taken from the GUI handle), or the idle tick.
  void wait_for_work(std::optional<clock::time_point>& deadline);
  void set_icon();
  static void on_key(GLFWwindow* w, int key, int scancode, int action, int mods);
  static void on_char(GLFWwindow* w, unsigned int cp);
  static void on_drop(GLFWwindow* w, int count, const char** paths);
  static void on_close(GLFWwindow* w);
  static void on_mouse_button(GLFWwindow* w, int button, int action, int mods);
  static void on_scroll(GLFWwindow* w, double dx, double dy);
  static void on_cursor_pos(GLFWwindow* w, double x, double y);
  static void on_cursor_enter(GLFWwindow* w, int entered);
  static void on_window_changed(GLFWwindow* w, int a, int b);

  GLFWwindow* window_ = nullptr;
  GuiContextRef ctx_ = std::make_shared<GuiHandle>();
  std::unique_ptr<GlyphLayer> glyphs_;
  std::unique_ptr<FramePresenter> presenter_;
  FrameInput pending_;
  std::string title_;        // as the last frame asked
  std::string shown_title_;  // as the window shows it
  uint32_t idle_marks_ = 0;          // times the loop went idle (see mark_window_idle)
  uint32_t wakeups_ = 0;             // returns from the wait for events
  uint32_t frames_run_ = 0;
  MemoryRelease memory_release_;      // when freed memory last went back to the system
  float pointer_x_ = 0.0f, pointer_y_ = 0.0f;  // the last place the window system reported
  bool pointer_known_ = false;
  unsigned buttons_held_ = 0;
  bool pointer_activity_ = false;  // mouse or window changes since the last frame
  bool window_exposed_ = false;    // the window's contents must be put on screen again
  bool window_resized_ = false;    // the window changed size since the last frame presented
  bool deferred_input_frame_ = false;  // the last frame had input and was not put on screen
  bool shown_once_ = false;            // a frame has reached the window
  std::function<std::optional<RgbaImage>()> icon_;  // until the icon is set
  bool pending_full_frame_ = false;    // a full frame was due at the deferred frame
  bool imgui_ready_ = false;
};

}  // namespace tarn
