// GuiHandle: the slice of the GUI host that logic and background threads may hold. Thread-safe.
// The host fills in the window's inner size every frame and wakes its loop on a repaint
// request; in headless tests nothing wakes, the requests are only counted.
#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace tarn {

struct InnerSize {
  float width = 0.0f;
  float height = 0.0f;
};

class GuiHandle {
 public:
  // Asks for a frame as soon as possible (any thread).
  void request_repaint();
  // Asks for a frame after `delay` (any thread); the earliest pending deadline wins.
  void request_repaint_after(std::chrono::milliseconds delay);

  // The window's inner size in points as last reported; none before the first report.
  std::optional<InnerSize> inner_size() const;
  void set_inner_size(std::optional<InnerSize> size);

  // Host side: how the loop is woken, and when the next frame is wanted.
  void set_waker(std::function<void()> waker);
  // Takes the earliest pending deadline (none when nothing is scheduled).
  std::optional<std::chrono::steady_clock::time_point> take_deadline();
  uint64_t repaint_requests() const { return requests_.load(); }

 private:
  mutable std::mutex mutex_;
  std::function<void()> waker_;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  std::optional<InnerSize> inner_size_;
  std::atomic<uint64_t> requests_{0};
};

using GuiContextRef = std::shared_ptr<GuiHandle>;

}  // namespace tarn
