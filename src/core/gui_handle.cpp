/*
 * Holds the earliest wanted frame time, the waker and the window size under one mutex;
 * take_deadline hands the time over and clears it.
 */
#include "core/gui_handle.h"

namespace tarn {

void GuiHandle::request_repaint() { request_repaint_after(std::chrono::milliseconds(0)); }

void GuiHandle::request_repaint_after(std::chrono::milliseconds delay) {
  std::function<void()> waker;
  {
    std::lock_guard lock(mutex_);
    auto when = std::chrono::steady_clock::now() + delay;
    if (!deadline_ || when < *deadline_) deadline_ = when;
    // Copied here and called once the lock is gone, so a waker that calls back into this handle
    // cannot deadlock on mutex_.
    waker = waker_;
  }
  ++requests_;
  if (waker && delay.count() == 0) waker();
}

std::optional<InnerSize> GuiHandle::inner_size() const {
  std::lock_guard lock(mutex_);
  return inner_size_;
}

void GuiHandle::set_inner_size(std::optional<InnerSize> size) {
  std::lock_guard lock(mutex_);
  inner_size_ = size;
}

void GuiHandle::set_waker(std::function<void()> waker) {
  std::lock_guard lock(mutex_);
  waker_ = std::move(waker);
}

std::optional<std::chrono::steady_clock::time_point> GuiHandle::take_deadline() {
  std::lock_guard lock(mutex_);
  auto d = deadline_;
  deadline_.reset();
  return d;
}

}  // namespace tarn
