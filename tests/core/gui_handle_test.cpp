// GuiHandle: repaint requests, as background threads make them. (The window size it carries is
// a locked copy; what the editor does with it is tested where it is used: the saved session's
// window size, the centred modals.)
#include "core/gui_handle.h"

#include <thread>

#include <gtest/gtest.h>

namespace tarn {
namespace {

TEST(GuiHandleTest, ImmediateRequestsWakeTheLoopDelayedOnesOnlyScheduleIt) {
  GuiHandle gui;
  int wakes = 0;
  gui.set_waker([&] { ++wakes; });
  EXPECT_FALSE(gui.take_deadline().has_value());

  auto before = std::chrono::steady_clock::now();
  gui.request_repaint_after(std::chrono::milliseconds(5000));
  gui.request_repaint_after(std::chrono::milliseconds(500));
  gui.request_repaint_after(std::chrono::milliseconds(9000));
  EXPECT_EQ(wakes, 0);
  auto deadline = gui.take_deadline();
  ASSERT_TRUE(deadline.has_value());
  // The earliest request wins.
  EXPECT_LT(*deadline, before + std::chrono::milliseconds(5000));
  EXPECT_FALSE(gui.take_deadline().has_value());

  gui.request_repaint();
  EXPECT_EQ(wakes, 1);
  EXPECT_EQ(gui.repaint_requests(), 4u);
}

TEST(GuiHandleTest, RequestsFromOtherThreads) {
  auto gui = std::make_shared<GuiHandle>();
  std::atomic<int> wakes{0};
  gui->set_waker([&] { ++wakes; });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([gui] {
      for (int i = 0; i < 100; ++i) gui->request_repaint();
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(wakes.load(), 400);
  EXPECT_EQ(gui->repaint_requests(), 400u);
}

}  // namespace
}  // namespace tarn
