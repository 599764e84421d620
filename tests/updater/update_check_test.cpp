// The update check reports from its own thread and wakes the loop after every message.
#include "updater/update_check.h"

#include <gtest/gtest.h>

#include <atomic>

#include "support/temp_dir.h"

namespace tarn {
namespace {

TEST(UpdateCheck, EveryMessageWakesTheLoop) {
  auto gui = std::make_shared<GuiHandle>();
  std::atomic<int> wakes{0};
  gui->set_waker([&] { ++wakes; });
  UpdateManager updater = make_update_manager();
  updater.wake = gui;
  start_update_check(updater);
  EXPECT_TRUE(std::holds_alternative<UpdateChecking>(updater.status));

  std::vector<UpdateMessage> got;
  ASSERT_TRUE(test::eventually([&] {
    UpdateMessage m;
    while (updater.receiver.try_recv(m) == RecvStatus::Value) got.push_back(m);
    return got.size() == 2 && wakes.load() == 2;
  }, std::chrono::seconds(60)));
  EXPECT_TRUE(std::holds_alternative<UpdateChecking>(got[0]));
  EXPECT_TRUE(std::holds_alternative<UpdateError>(got[1]));
}

}  // namespace
}  // namespace tarn
