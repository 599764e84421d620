// Real-window tests: an Xvfb server for the test, the tarn binary started on it, and what can
// be checked from outside (window title, screenshots, keys typed with xdotool, a window-manager
// close message). A test never acts after a fixed sleep: it waits for something it can see (a
// title, a file, a picture, an exit, the window's idle mark) with a deadline generous enough for
// a loaded machine. Tarn shows a new title only once a frame that shows it is on screen, so the
// title naming the document is the sign the window is drawn and ready for keys.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/rgba_image.h"

namespace tarn::test {

// How long a real-window test waits for anything: far beyond what a busy machine needs.
constexpr std::chrono::seconds UI_DEADLINE{60};

// Polls `done` (every 50 ms) until it holds; false when the deadline passes first.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = UI_DEADLINE);

// What a test may ask of its server beyond the defaults.
struct XvfbOptions {
  int width = 1600;
  int height = 1000;
  // Key autorepeat: a held key repeats after `repeat_delay_ms`, every `repeat_interval_ms` (the
  // server's own defaults when 0), so a test can hold a key the way a user does.
  int repeat_delay_ms = 0;
  int repeat_interval_ms = 0;
};

class XvfbServer {
 public:
  XvfbServer(int width = 1600, int height = 1000);
  explicit XvfbServer(const XvfbOptions& options);
  ~XvfbServer();
  bool ok() const { return pid_ > 0; }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

class TarnProcess {
 public:
  // Starts the built tarn binary on `display` with HOME set to `home` and the given arguments.
  TarnProcess(const std::string& display, const std::filesystem::path& home, const std::vector<std::string>& args = {});
  ~TarnProcess();
  // The X window id of Tarn's window once it is mapped (waits up to `timeout`).
  std::optional<unsigned long> wait_for_window(std::chrono::milliseconds timeout = UI_DEADLINE);
  // Waits for the process to end; its exit status, or none on timeout.
  std::optional<int> wait_exit(std::chrono::milliseconds timeout = UI_DEADLINE);
  // True while the process has not ended (an ended one is reaped).
  bool running();
  pid_t pid() const { return pid_; }
  std::string stderr_text() const;

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::filesystem::path err_file_;
};

// Window properties read through Xlib.
std::optional<std::string> window_title(const std::string& display, unsigned long window);
// Waits until the title is `want`; the last title read (so a failure shows what it was).
std::optional<std::string> wait_for_title(const std::string& display, unsigned long window, const std::string& want,
                                          std::chrono::milliseconds timeout = UI_DEADLINE);
std::optional<std::pair<int, int>> window_size(const std::string& display, unsigned long window);
// Sends WM_DELETE_WINDOW, as a window manager's close button does.
bool send_close_request(const std::string& display, unsigned long window);
// The window's pixels (RGBA).
std::optional<RgbaImage> capture_window(const std::string& display, unsigned long window);
bool write_png(const std::filesystem::path& file, const RgbaImage& image);
// Takes screenshots until one satisfies `wanted`; that one, or none when the deadline passes.
std::optional<RgbaImage> wait_for_picture(const std::string& display, unsigned long window,
                                          const std::function<bool(const RgbaImage&)>& wanted,
                                          std::chrono::milliseconds timeout = UI_DEADLINE);
// How many pixels differ between two pictures (all of them when the sizes differ).
size_t pixels_differing(const RgbaImage& a, const RgbaImage& b);
// What Tarn's idle mark (_TARN_IDLE) counts since it started: the times its loop went idle,
// woke from waiting, and ran a frame.
struct IdleCounts {
  unsigned long idle = 0;
  unsigned long wakeups = 0;
  unsigned long frames = 0;
};
std::optional<IdleCounts> idle_counts(const std::string& display, unsigned long window);
// The counts over a stretch of rest: from now until the loop has gone idle `marks` more times.
// What a resting window may do in it is told by the blinks of the caret, so tests compare
// counts, never times: on a loaded machine fewer blinks come, never more wake-ups per blink.
struct RestStretch {
  IdleCounts first, last;
  double seconds = 0.0;
  // The wake-ups, frames and idle marks the caret's blink (twice a second) allows in the
  // stretch: three times that, and a little for the start.
  double allowed() const { return 3.0 * (seconds / 0.5 + 2.0); }
};
std::optional<RestStretch> watch_rest(const std::string& display, unsigned long window, unsigned long marks);
// Tarn marks its window each time its loop goes idle (the _TARN_IDLE count). Waits until it has
// gone idle twice after the call: the second time is sure to follow everything sent before the
// call (keys, clicks, a close request) and the frames that drew it.
bool wait_until_idle(const std::string& display, unsigned long window, std::chrono::milliseconds timeout = UI_DEADLINE);
// The window's picture once it is idle.
std::optional<RgbaImage> idle_picture(const std::string& display, unsigned long window);
// Runs xdotool with these arguments on the display; true when it succeeded.
bool xdotool(const std::string& display, const std::vector<std::string>& args);
// Types with xdotool: a key chord ("ctrl+shift+p") or text, with `delay` between keys (0: the
// whole text at once, as fast as the server takes it).
bool xdotool_key(const std::string& display, unsigned long window, const std::string& chord);
bool xdotool_type(const std::string& display, unsigned long window, const std::string& text,
                  std::chrono::milliseconds delay = std::chrono::milliseconds(30));
// Holds a key down for `held` (xdotool's own pause between the press and the release, as a
// hand holds it; with autorepeat on, it repeats meanwhile), then lets go.
bool xdotool_hold(const std::string& display, unsigned long window, const std::string& key,
                  std::chrono::milliseconds held);
// Loads an X keyboard layout (setxkbmap) on the server, so xdotool finds every character it
// types on a key of its own and never has to remap one while typing (a remapped key can reach
// the program after the map changed back, without its character).
bool set_keyboard_layout(const std::string& display, const std::string& layout, const std::string& variant);

// Moves the pointer into the window at (x, y) and clicks a button there, the primary one unless
// said (ImGui reads the pointer's position when the frame starts, so the click lands where the
// pointer is).
bool xdotool_click(const std::string& display, unsigned long window, int x, int y, int button = 1);

// Moves the pointer to (x, y) in the window and turns the wheel `steps` notches (down when
// positive, up when negative).
bool xdotool_wheel(const std::string& display, unsigned long window, int x, int y, int steps);

// True when one of the lines of `text` (a terminal's screen) is `line`, its trailing spaces aside.
bool has_line(const std::string& text, const std::string& line);

// A test suite whose tests share one Xvfb server, started before the first test of the suite.
class SharedXvfbTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  static const std::string& display();

 private:
  static XvfbServer* server_;
};

// TARN_FRAME_CHECK's file: one verdict line per frame drawn (see app/frame_presenter.h).
std::vector<std::string> frame_verdicts(const std::filesystem::path& file);
// Whether one of the verdicts from `from` on is of a frame drawn at `width` x `height`.
bool has_frame_of_size(const std::vector<std::string>& verdicts, size_t from, int width, int height);
// Waits for a quiet moment (no frame drawn for a while before the capture nor during it) and
// tells how many of the window's pixels differ from the last frame drawn (file.rgba): zero as
// soon as one capture matches, a count only when several quiet moments in a row differ; none
// when no answer came before the deadline.
std::optional<size_t> window_differs_from_last_frame(const std::string& display, unsigned long window,
                                                     const std::filesystem::path& file);

// Where screenshots go (build/test-screenshots), created on demand.
std::filesystem::path screenshot_dir();

}  // namespace tarn::test
