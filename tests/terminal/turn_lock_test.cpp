// The lock taken in turns: a holder that lets go and asks again at once comes after whoever
// already waited, and the holder can see that someone waits.
#include "terminal/turn_lock.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace tarn {
namespace {

TEST(TurnLock, WhoeverWaitsGoesBeforeAHolderThatAsksAgain) {
  TurnLock lock;
  std::string order;
  lock.lock();
  EXPECT_FALSE(lock.others_waiting());
  std::thread other([&] {
    std::lock_guard hold(lock);
    order += "other ";
  });
  ASSERT_TRUE(test::eventually([&] { return lock.others_waiting(); }));
  // Let go and ask again at once, as the terminal's reader does between two pieces.
  lock.unlock();
  lock.lock();
  order += "holder";
  EXPECT_FALSE(lock.others_waiting());
  lock.unlock();
  other.join();
  EXPECT_EQ(order, "other holder");
}

}  // namespace
}  // namespace tarn
