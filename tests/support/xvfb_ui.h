// Real-window tests: an Xvfb server for the test, the tarn binary started on it, and what can
// be checked from outside (window title, screenshots, keys typed with xdotool, a window-manager
// close message).
#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/rgba_image.h"

namespace tarn::test {

class XvfbServer {
 public:
  XvfbServer(int width = 1600, int height = 1000);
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
  std::optional<unsigned long> wait_for_window(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Waits for the process to end; its exit status, or none on timeout (then it is killed).
  std::optional<int> wait_exit(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  pid_t pid() const { return pid_; }
  std::string stderr_text() const;

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::filesystem::path err_file_;
};

// Window properties read through Xlib.
std::optional<std::string> window_title(const std::string& display, unsigned long window);
std::optional<std::pair<int, int>> window_size(const std::string& display, unsigned long window);
// Sends WM_DELETE_WINDOW, as a window manager's close button does.
bool send_close_request(const std::string& display, unsigned long window);
// The window's pixels (RGBA).
std::optional<RgbaImage> capture_window(const std::string& display, unsigned long window);
bool write_png(const std::filesystem::path& file, const RgbaImage& image);
// Types with xdotool: a key chord ("ctrl+shift+p") or text.
bool xdotool_key(const std::string& display, unsigned long window, const std::string& chord);
bool xdotool_type(const std::string& display, unsigned long window, const std::string& text);

// Moves the pointer into the window at (x, y), waits a frame's worth for the hover to register,
// and clicks the primary button.
bool xdotool_click(const std::string& display, unsigned long window, int x, int y);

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

// Where screenshots go (build/test-screenshots), created on demand.
std::filesystem::path screenshot_dir();

}  // namespace tarn::test
